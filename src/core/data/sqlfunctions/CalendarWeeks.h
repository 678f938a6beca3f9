// Weekdays and weeks of the year as VBA counts them, for DatePart and
// Format's w and ww. Days are Jet day numbers (day 1 was a Sunday).
#pragma once

#include <cstdint>

namespace tabulon::sqlfn {

// English names, as VBA gives them on a US system: month 1..12, weekday
// 1..7 from Sunday.
const char* monthName(int month);
const char* dayName(int weekday);

// 1..7 counted from firstDay (1 = Sunday ... 7 = Saturday).
int weekdayOf(std::int64_t day, int firstDay);

// firstWeek: 1 the week of January 1, 2 the first with four days of the
// new year, 3 the first whole week. A day before week 1 belongs to the
// last week of the year before.
int weekOfYear(std::int64_t day, int year, int firstDay, int firstWeek);

} // namespace tabulon::sqlfn
