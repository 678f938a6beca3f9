/*
 * Shows data errors in one message box and remembers the last one. ReportDataError stores the
 * number in g_lastErrorNumber, the local day count in g_lastErrorTime and a monotonic timestamp in
 * g_reportedAt, then builds the text with composeDataErrorMessage and passes it to services().
 * readDeniedJustReported reads those three values back to tell whether a 3112 error was shown
 * within kGuard. setGuardClock lets a test replace the monotonic source that both the timestamp
 * and the check use.
 */
#include "ui/shell/ErrorReport.h"

#include "core/base/JetDate.h"
#include "core/base/JetError.h"
#include "core/data/sqlmodule/Globals.h"

#include <chrono>
#include <functional>
#include <limits>
#include <optional>

namespace tabulon::ui {

namespace {

// 0.000025 day. Timed on the monotonic clock: a wall clock set back (by the
// user or a time service) must not hold the guard for minutes.
constexpr std::chrono::milliseconds kGuard{2160};
// Empty unless a test installed a clock; guardNow then falls back to the steady clock.
std::function<std::chrono::steady_clock::time_point()> g_guardClock;
// Empty until the first report, so readDeniedJustReported answers false before any error has been
// shown.
std::optional<std::chrono::steady_clock::time_point> g_reportedAt;

std::chrono::steady_clock::time_point guardNow() {
    return g_guardClock ? g_guardClock() : std::chrono::steady_clock::now();
}

// Example: 70000 is above 32767, so it is stored as 0 rather than the 4464 that a plain cast would
// give.
std::int16_t toStoredNumber(int number) {
    // Numbers the windows test for all fit; anything wider is kept recognisably
    // out of their way instead of wrapping onto one of them.
    if (number < std::numeric_limits<std::int16_t>::min() ||
        number > std::numeric_limits<std::int16_t>::max())
        return 0;
    return static_cast<std::int16_t>(number);
}

} // namespace

DataErrorMessage composeDataErrorMessage(int number, const QString& description,
                                         const QString& source) {
    const QString crlf = QStringLiteral("\r\n");
    const QString n = QString::number(number);
    // Only 3022 and the default case include the description, and only the default case shows the
    // source; 3021 and 3112 are shown without an icon.
    switch (number) {
    case 3021:
        return {"Error " + n + crlf + "Empty Reocrdset", MessageIcon::None};
    case 3022:
        return {"Duplicate record error " + crlf + crlf + n + "  " + description,
                MessageIcon::Warning};
    case 3112:
        return {"Error " + n + crlf + "You dont have permission to read this table",
                MessageIcon::None};
    default:
        return {"Error " + crlf + crlf + n + "  " + description + crlf + source,
                MessageIcon::Warning};
    }
}

double localNowInDays() {
    return toDateValue(wallClock().now()).days;
}

// The number, day count and timestamp are all set before the message call, so any code that runs
// during or after the box sees this error as the last one.
void ReportDataError(int number, const std::string& description, const std::string& source) {
    g_lastErrorNumber = toStoredNumber(number);
    g_lastErrorTime = DateValue{localNowInDays()};
    g_reportedAt = guardNow();
    const DataErrorMessage message = composeDataErrorMessage(
        number, QString::fromStdString(description), QString::fromStdString(source));
    services().message(message.text, programTitle(), message.icon, MessageButtons::Ok);
}

void ReportDataError(const JetError& error) {
    ReportDataError(error.number(), error.description(), error.source());
}

void ReportDataError(const std::exception& error) {
    if (const auto* jet = dynamic_cast<const JetError*>(&error)) {
        ReportDataError(*jet);
        return;
    }
    // A failure that is not an engine error keeps its what() text as the description and gets
    // "Tabulon" as its source.
    ReportDataError(static_cast<int>(JetErrorCode::InternalError), error.what(), "Tabulon");
}

bool readDeniedJustReported() {
    // All three values must be set. g_reportedAt is only set by ReportDataError, so a 3112 stored
    // by other code without a report never counts.
    if (g_lastErrorNumber != 3112 || !g_lastErrorTime || !g_reportedAt) return false;
    // The test is inclusive: an error reported exactly 2160 ms ago still counts, and one reported
    // 2161 ms ago does not.
    return guardNow() - *g_reportedAt <= kGuard;
}

void setGuardClock(std::function<std::chrono::steady_clock::time_point()> clock) {
    g_guardClock = std::move(clock);
}

} // namespace tabulon::ui
