// The last-resort guard around event dispatch. Every command catches its own
// engine failures; whatever still escapes an event handler is reported
// through ReportDataError here instead of ending the program, and the window
// that raised it stays usable.
#pragma once

#include <QApplication>

namespace tabulon::ui {

class ErrorGuardApplication : public QApplication {
    Q_OBJECT
public:
    ErrorGuardApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace tabulon::ui
