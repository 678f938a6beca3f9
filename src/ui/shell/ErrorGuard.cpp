/*
 * Subclasses QApplication so that an exception escaping any event handler is reported instead of
 * ending the program. Engine errors are reported as they are; anything else becomes an internal
 * error carrying its text.
 */
#include "ui/shell/ErrorGuard.h"

#include "core/base/JetError.h"
#include "ui/shell/ErrorReport.h"

#include <exception>
#include <string>

namespace tabulon::ui {

namespace {

void reportEscapedFailure(const std::exception* failure) {
    // Engine errors keep their number and words; anything else says what the
    // user can do about it.
    if (const auto* jet = dynamic_cast<const JetError*>(failure)) {
        ReportDataError(*jet);
        return;
    }
    // A null failure comes from catch(...), which has no message, so generic words are used.
    const std::string what = failure ? failure->what() : "an unknown failure";
    ReportDataError(static_cast<int>(JetErrorCode::InternalError),
                    what + ". The command was stopped; the window can be used again.", "Tabulon");
}

} // namespace

ErrorGuardApplication::ErrorGuardApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool ErrorGuardApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& failure) {
        reportEscapedFailure(&failure);
    } catch (...) {
        reportEscapedFailure(nullptr);
    }
    // After a report, the event counts as not handled.
    return false;
}

} // namespace tabulon::ui
