/*
 * Maps Jet day numbers onto VBA's weekday and week-of-year counts, and gives English month and day
 * names by a 1-based index. The index must already be 1..12 or 1..7, because it is not checked.
 * weekOfYear finds where week 1 starts through firstWeekStart, which uses weekdayOf, and counts
 * whole weeks from there.
 */
#include "core/data/sqlfunctions/CalendarWeeks.h"

#include "core/base/JetDate.h"

#include <cmath>

namespace tabulon::sqlfn {

namespace {

const char* const kMonthNames[] = {"January",   "February", "March",    "April",
                                   "May",       "June",     "July",     "August",
                                   "September", "October",  "November", "December"};
const char* const kDayNames[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                 "Thursday", "Friday", "Saturday"};

// The day that week 1 of year starts on.
std::int64_t firstWeekStart(int year, int firstDay, int firstWeek) {
    const std::int64_t jan1 = jetDayNumber(year, 1, 1);
    // Backs up from January 1 to the firstDay weekday on or before it. daysInYear is how many of
    // that week's seven days fall in the new year.
    const std::int64_t start = jan1 - (weekdayOf(jan1, firstDay) - 1);
    const std::int64_t daysInYear = 7 - (jan1 - start);
    // Options 2 and 3 push week 1 a week later, when the opening week has fewer than four new-year
    // days or begins in December.
    if (firstWeek == 2 && daysInYear < 4) return start + 7;
    if (firstWeek == 3 && start != jan1) return start + 7;
    return start;
}

} // namespace

const char* monthName(int month) {
    return kMonthNames[month - 1];
}
const char* dayName(int weekday) {
    return kDayNames[weekday - 1];
}

int weekdayOf(std::int64_t day, int firstDay) {
    // The double modulo keeps the result in 1..7 even when day - firstDay is negative. Example:
    // day 3 with firstDay 2 gives (1%7+7)%7+1 = 2.
    return static_cast<int>(((day - firstDay) % 7 + 7) % 7) + 1;
}

int weekOfYear(std::int64_t day, int year, int firstDay, int firstWeek) {
    std::int64_t start = firstWeekStart(year, firstDay, firstWeek);
    // A day before this year's week 1 counts from the previous year's week 1, but only for years
    // above 100.
    if (day < start && year > 100) start = firstWeekStart(year - 1, firstDay, firstWeek);
    return static_cast<int>((day - start) / 7) + 1;
}

} // namespace tabulon::sqlfn
