// The one message box for data errors, and the guard that keeps a table
// without read permission from reporting its error twice in a row.
#pragma once

#include "ui/shell/Services.h"

#include <chrono>
#include <exception>
#include <functional>
#include <string>

namespace tabulon {
class JetError;
}

namespace tabulon::ui {

struct DataErrorMessage {
    QString text;
    MessageIcon icon = MessageIcon::None;
};

// The text and icon for an error number, description and source.
DataErrorMessage composeDataErrorMessage(int number, const QString& description,
                                         const QString& source);

// Records the error in g_lastErrorNumber / g_lastErrorTime and shows it.
void ReportDataError(int number, const std::string& description, const std::string& source);
void ReportDataError(const JetError& error);
// Any failure a window caught: engine errors keep their number, anything else
// is reported as an internal error.
void ReportDataError(const std::exception& error);

// True while the last reported error is 3112 and at most 0.000025 day old,
// measured on the monotonic clock.
bool readDeniedJustReported();
// Replaces that clock (tests); an empty function restores the steady clock.
void setGuardClock(std::function<std::chrono::steady_clock::time_point()> clock);

// The present local moment in Jet's day count.
double localNowInDays();

} // namespace tabulon::ui
