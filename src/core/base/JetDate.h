// Conversions between Jet's day-count dates, the ISO 8601 text that native
// databases store, and the short date and long time forms the user sees.
//
// Jet counts days from 1899-12-30. Before that day the count is negative but
// the fraction still runs forward: -1.25 is 1899-12-29 06:00, not 18:00.
#pragma once

#include "core/base/Clock.h"
#include "core/base/Value.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tabulon {

struct CivilDateTime {
    int year = 1899, month = 12, day = 30;
    int hour = 0, minute = 0, second = 0;
};

DateValue toDateValue(const CivilDateTime& c);
DateValue toDateValue(LocalTime t); // to the millisecond
CivilDateTime toCivil(DateValue d); // rounded to the nearest second

bool isValidCivil(const CivilDateTime& c); // years 100..9999, real calendar day

// The whole Jet day number of a calendar day (proleptic Gregorian).
std::int64_t jetDayNumber(int year, int month, int day);
int daysInMonth(int year, int month);

// "YYYY-MM-DD HH:MM:SS", the stored form of every date in a native database.
std::string toIsoText(DateValue d);
// Reads the stored form; also "YYYY-MM-DD", "YYYY-MM-DDTHH:MM[:SS]" and
// "HH:MM[:SS]" (a time alone is on day 0).
std::optional<DateValue> parseIsoText(std::string_view text);

// Reads what a user or a #...# literal may hold: ISO forms, m/d/y (as Jet
// reads a date literal), d-Mon-y, month names, with an optional time
// "h:mm[:ss] [AM|PM]". Two-digit years 00-29 are 20xx, 30-99 are 19xx.
std::optional<DateValue> parseDateText(std::string_view text);

// The order of the numbers in an all-number date such as 3.4.2024.
enum class DateOrder { MonthDayYear, DayMonthYear, YearMonthDay };
// As parseDateText, with all-number dates read in the given order; ISO forms
// and month names read the same in every order.
std::optional<DateValue> parseDateText(std::string_view text, DateOrder order);

// The user's date and time forms. Patterns use d, dd, M, MM, yy, yyyy, h,
// hh, H, HH, mm, ss and AM/PM; anything else is copied.
struct DateFormats {
    std::string shortDate = "M/d/yyyy";
    std::string longTime = "h:mm:ss AM/PM";
};
const DateFormats& dateFormats();
void setDateFormats(DateFormats formats); // start-up only, before other threads

// The order of day, month and year in a short date pattern ("dd.MM.yyyy" is
// day first); month first when the pattern does not tell.
DateOrder dateOrderOf(std::string_view pattern);
// What the user typed, read in the order of their short date form.
std::optional<DateValue> parseUserDateText(std::string_view text);

std::string formatDate(DateValue d, std::string_view pattern);
// Short date, a space and the long time; the time is left out at midnight and
// the date on day 0, as VBA's general date form does.
std::string toGeneralDateText(DateValue d);
std::string toShortDateText(DateValue d);

} // namespace tabulon
