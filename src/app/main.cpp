// Tabulon: an Access query generator, table viewer and user edit form.
#include "ui/shell/ErrorGuard.h"
#include "ui/shell/Startup.h"

int main(int argc, char* argv[]) {
    tabulon::ui::ErrorGuardApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tabulon"));
    return tabulon::ui::runTabulon();
}
