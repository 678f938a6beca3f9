// Tabulon: an Access query generator, table viewer and user edit form.
#include "ui/shell/Startup.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tabulon"));
    return tabulon::ui::runTabulon();
}
