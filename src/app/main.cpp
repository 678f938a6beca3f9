// Tabulon: an Access query generator, table viewer and user edit form.
#include "ui/shell/ErrorGuard.h"
#include "ui/shell/Startup.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char* argv[]) {
    tabulon::ui::ErrorGuardApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tabulon"));
    // Ties the windows to the installed desktop entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("tabulon"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("tabulon")));
    return tabulon::ui::runTabulon();
}
