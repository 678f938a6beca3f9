// VBA's date functions over Jet's day counts. Calendar arithmetic works on a
// whole day number and seconds within the day, so adding hours near day 0
// (where Jet's negative fractions run backwards) stays exact.
#include "core/base/JetDate.h"
#include "core/data/sqlfunctions/CalendarWeeks.h"
#include "core/data/sqlfunctions/SqlCall.h"

#include <cctype>
#include <cmath>

namespace tabulon::sqlfn {

namespace {

constexpr std::int64_t kSecondsPerDay = 86400;

// Divides rounding toward minus infinity instead of toward zero. floorDiv(-1, 86400) is -1, not 0,
// so a negative second count borrows a whole day.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

// A date split into a whole day number and the seconds within that day, kept alongside its
// calendar fields.
struct Moment {
    std::int64_t day = 0; // Jet day number of the date part
    std::int64_t second = 0;
    CivilDateTime civil;
};

// day is rebuilt from the calendar fields instead of being taken from d.days. A time on a negative
// Jet date therefore still lands on the day its calendar date names.
Moment momentOf(DateValue d) {
    Moment m;
    m.civil = toCivil(d);
    m.day = jetDayNumber(m.civil.year, m.civil.month, m.civil.day);
    m.second = m.civil.hour * 3600 + m.civil.minute * 60 + m.civil.second;
    return m;
}

// Moves whole days out of seconds, so seconds ends in 0..86399. Example: day 5 with -3600 seconds
// becomes day 4 at 23:00. The value is then rebuilt through the calendar fields.
DateValue fromDaySeconds(std::int64_t day, std::int64_t seconds) {
    day += floorDiv(seconds, kSecondsPerDay);
    seconds -= floorDiv(seconds, kSecondsPerDay) * kSecondsPerDay;
    // A day number outside -657434..2958465 raises a type mismatch instead of producing a date.
    if (day < -657434 || day > 2958465) mismatch("the date is out of range");
    CivilDateTime c = toCivil(DateValue{static_cast<double>(day)});
    c.hour = static_cast<int>(seconds / 3600);
    c.minute = static_cast<int>(seconds / 60 % 60);
    c.second = static_cast<int>(seconds % 60);
    return toDateValue(c);
}

// Reads the optional first-day argument, which is 1 when left out; a value outside 0..7 raises a
// mismatch.
int firstDayArg(const Call& c, int i) {
    const std::int64_t f = c.wholeOr(i, 1);
    if (f < 0 || f > 7) mismatch("first day of week must be 0 to 7");
    return f == 0 ? 1 : static_cast<int>(f); // 0: the system's, Sunday
}

// Reads the optional first-week argument the same way: left out or 0 gives 1, and a value outside
// 0..3 raises.
int firstWeekArg(const Call& c, int i) {
    const std::int64_t f = c.wholeOr(i, 1);
    if (f < 0 || f > 3) mismatch("first week of year must be 0 to 3");
    return f == 0 ? 1 : static_cast<int>(f);
}

enum class Interval { Year, Quarter, Month, DayOfYear, Day, Weekday, Week, Hour, Minute, Second };

// Matching ignores case, so "YYYY" means years. Any other code, "yy" included, raises a mismatch
// that lists the accepted codes.
Interval intervalArg(const Call& c, int i) {
    if (c.isNull(i)) mismatch("Null interval");
    std::string s = c.text(i);
    for (auto& ch : s)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if (s == "yyyy") return Interval::Year;
    if (s == "q") return Interval::Quarter;
    if (s == "m") return Interval::Month;
    if (s == "y") return Interval::DayOfYear;
    if (s == "d") return Interval::Day;
    if (s == "w") return Interval::Weekday;
    if (s == "ww") return Interval::Week;
    if (s == "h") return Interval::Hour;
    if (s == "n") return Interval::Minute;
    if (s == "s") return Interval::Second;
    mismatch("'" + c.text(i) + "' is not an interval (yyyy q m y d w ww h n s)");
}

// Now() is whole seconds.
DateValue nowValue() {
    return toDateValue(std::chrono::floor<std::chrono::seconds>(wallClock().now()));
}

void now(const Call& c) {
    c.setDate(nowValue());
}
void today(const Call& c) {
    c.setDate(DateValue{std::floor(nowValue().days)});
}
void timeNow(const Call& c) {
    const Moment m = momentOf(nowValue());
    // Day 0 with the current seconds keeps only the time of day.
    c.setDate(fromDaySeconds(0, m.second));
}

void datevalue(const Call& c) {
    if (c.isNull(0)) return c.setNull();
    // Keeps the day number and sets seconds to zero, which drops the time.
    c.setDate(fromDaySeconds(momentOf(c.date(0)).day, 0));
}

void timevalue(const Call& c) {
    if (c.isNull(0)) return c.setNull();
    // Keeps only the seconds, placed on day 0.
    c.setDate(fromDaySeconds(0, momentOf(c.date(0)).second));
}

// DateSerial rolls over: month 13 is January of the next year, day 0 the
// last day of the month before.
void dateserial(const Call& c) {
    if (c.anyNull()) return c.setNull();
    std::int64_t year = c.whole(0);
    const std::int64_t month = c.whole(1);
    // Bounds year and month before they are multiplied, so year * 12 + month cannot overflow.
    if (std::llabs(year) > 100000 || std::llabs(month) > 1200000)
        mismatch("the date is out of range");
    // Two-digit years are read as 0..29 giving 2000..2029 and 30..99 giving 1930..1999.
    if (year >= 0 && year <= 29)
        year += 2000;
    else if (year >= 30 && year <= 99)
        year += 1900;
    // Months roll over through floorDiv. Year 2020 with month 13 gives months 24252, so y is 2021
    // and m is 1; month 0 gives December 2019.
    const std::int64_t months = year * 12 + (month - 1);
    const std::int64_t y = floorDiv(months, 12);
    const int m = static_cast<int>(months - y * 12) + 1;
    if (y < 100 || y > 9999) mismatch("the year is out of range");
    const std::int64_t day = c.whole(2);
    if (day < -4000000 || day > 4000000) mismatch("the day is out of range");
    // The day counts from the first of the month, so day 0 is the last day of the month before and
    // day 32 runs into the next month.
    c.setDate(fromDaySeconds(jetDayNumber(static_cast<int>(y), m, 1) + day - 1, 0));
}

void timeserial(const Call& c) {
    if (c.anyNull()) return c.setNull();
    const std::int64_t h = c.whole(0), n = c.whole(1), s = c.whole(2);
    if (std::llabs(h) > 100000000 || std::llabs(n) > 100000000 || std::llabs(s) > 100000000)
        mismatch("the time is out of range");
    // Hours, minutes and seconds are summed as seconds, and fromDaySeconds carries any excess into
    // days. TimeSerial(25, 0, 0) is day 1 at 01:00.
    c.setDate(fromDaySeconds(0, h * 3600 + n * 60 + s));
}

template <int field>
void part(const Call& c) {
    if (c.isNull(0)) return c.setNull();
    const CivilDateTime t = toCivil(c.date(0));
    // field 0..5 picks year, month, day, hour, minute or second, in that order.
    const int values[] = {t.year, t.month, t.day, t.hour, t.minute, t.second};
    c.setInt(values[field]);
}

void weekday(const Call& c) {
    // The first-day argument is checked before the Null test, so a bad value raises even when the
    // date is Null.
    const int firstDay = firstDayArg(c, 1);
    if (c.isNull(0)) return c.setNull();
    c.setInt(weekdayOf(momentOf(c.date(0)).day, firstDay));
}

void weekdayname(const Call& c) {
    if (c.isNull(0)) return c.setNull();
    const std::int64_t n = c.whole(0);
    if (n < 1 || n > 7) mismatch("weekday must be 1 to 7");
    const bool abbreviate = c.has(1) && !c.isNull(1) && c.number(1) != 0;
    const int firstDay = firstDayArg(c, 2);
    // Weekday n counts from firstDay. With firstDay 2, n 1 gives (0+1)%7+1 = 2, which is Monday.
    const std::string name = dayName(static_cast<int>((n - 1 + firstDay - 1) % 7) + 1);
    c.setText(abbreviate ? name.substr(0, 3) : name);
}

void monthname(const Call& c) {
    if (c.isNull(0)) return c.setNull();
    const std::int64_t n = c.whole(0);
    if (n < 1 || n > 12) mismatch("month must be 1 to 12");
    const bool abbreviate = c.has(1) && !c.isNull(1) && c.number(1) != 0;
    const std::string name = monthName(static_cast<int>(n));
    c.setText(abbreviate ? name.substr(0, 3) : name);
}

// Shifts by whole months, keeps the time of day and clamps the day to the target month's length.
// January 31 plus one month is the last day of February.
DateValue addMonths(const Moment& m, std::int64_t count) {
    const std::int64_t months = m.civil.year * 12LL + (m.civil.month - 1) + count;
    const std::int64_t y = floorDiv(months, 12);
    if (y < 100 || y > 9999) mismatch("the date is out of range");
    CivilDateTime t = m.civil;
    t.year = static_cast<int>(y);
    t.month = static_cast<int>(months - y * 12) + 1;
    t.day = std::min(t.day, daysInMonth(t.year, t.month));
    return toDateValue(t);
}

void dateadd(const Call& c) {
    const Interval interval = intervalArg(c, 0);
    if (c.isNull(1) || c.isNull(2)) return c.setNull();
    const std::int64_t n = c.whole(1);
    // Bounds n so that the multiplications by 12, 7 or 3600 below stay within 64 bits.
    if (std::llabs(n) > 4'000'000'000'000LL) mismatch("the date is out of range");
    const Moment m = momentOf(c.date(2));
    switch (interval) {
    case Interval::Year:
        return c.setDate(addMonths(m, n * 12));
    case Interval::Quarter:
        return c.setDate(addMonths(m, n * 3));
    case Interval::Month:
        return c.setDate(addMonths(m, n));
    case Interval::DayOfYear:
    // Day of year, day and weekday all add n calendar days.
    case Interval::Day:
    case Interval::Weekday:
        return c.setDate(fromDaySeconds(m.day + n, m.second));
    case Interval::Week:
        return c.setDate(fromDaySeconds(m.day + 7 * n, m.second));
    case Interval::Hour:
        // Hours, minutes and seconds are added to the seconds, and fromDaySeconds carries any
        // overflow into days.
        return c.setDate(fromDaySeconds(m.day, m.second + 3600 * n));
    case Interval::Minute:
        return c.setDate(fromDaySeconds(m.day, m.second + 60 * n));
    case Interval::Second:
        return c.setDate(fromDaySeconds(m.day, m.second + n));
    }
}

// DateDiff counts the boundaries crossed between the two dates: years
// between Dec 31 and Jan 1 is 1.
void datediff(const Call& c) {
    const Interval interval = intervalArg(c, 0);
    const int firstDay = firstDayArg(c, 3);
    // Both option arguments are validated before the Null test; the first-week value is read only
    // for that check.
    firstWeekArg(c, 4);
    if (c.isNull(1) || c.isNull(2)) return c.setNull();
    const Moment a = momentOf(c.date(1));
    const Moment b = momentOf(c.date(2));
    const auto totalSeconds = [](const Moment& m) { return m.day * kSecondsPerDay + m.second; };
    switch (interval) {
    case Interval::Year:
        // Year, quarter and month compare calendar fields only. Dec 31 to Jan 1 is 1 year, while
        // Jan 1 to Dec 31 of the same year is 0.
        return c.setInt(b.civil.year - a.civil.year);
    case Interval::Quarter:
        return c.setInt((b.civil.year * 4 + (b.civil.month - 1) / 3) -
                        (a.civil.year * 4 + (a.civil.month - 1) / 3));
    case Interval::Month:
        return c.setInt((b.civil.year * 12 + b.civil.month) - (a.civil.year * 12 + a.civil.month));
    case Interval::DayOfYear:
    case Interval::Day:
        return c.setInt(b.day - a.day);
    case Interval::Weekday:
        // Weekday counts whole weeks between the two days, truncated toward zero, so 13 days give
        // 1.
        return c.setInt((b.day - a.day) / 7);
    case Interval::Week:
        // Counts the firstDay boundaries crossed. Subtracting firstDay and flooring by 7 puts
        // every day into the week that begins on that weekday.
        return c.setInt(floorDiv(b.day - firstDay, 7) - floorDiv(a.day - firstDay, 7));
    case Interval::Hour:
        // Hours, like minutes, count boundaries crossed, so 10:59 to 11:00 is 1 hour.
        return c.setInt(floorDiv(totalSeconds(b), 3600) - floorDiv(totalSeconds(a), 3600));
    case Interval::Minute:
        return c.setInt(floorDiv(totalSeconds(b), 60) - floorDiv(totalSeconds(a), 60));
    case Interval::Second:
        return c.setInt(totalSeconds(b) - totalSeconds(a));
    }
}

void datepart(const Call& c) {
    const Interval interval = intervalArg(c, 0);
    const int firstDay = firstDayArg(c, 2);
    const int firstWeek = firstWeekArg(c, 3);
    if (c.isNull(1)) return c.setNull();
    const Moment m = momentOf(c.date(1));
    switch (interval) {
    case Interval::Year:
        return c.setInt(m.civil.year);
    case Interval::Quarter:
        return c.setInt((m.civil.month - 1) / 3 + 1);
    case Interval::Month:
        return c.setInt(m.civil.month);
    case Interval::DayOfYear:
        // Days since January 1 plus one, so January 1 is day 1.
        return c.setInt(m.day - jetDayNumber(m.civil.year, 1, 1) + 1);
    case Interval::Day:
        return c.setInt(m.civil.day);
    case Interval::Weekday:
        return c.setInt(weekdayOf(m.day, firstDay));
    case Interval::Week:
        return c.setInt(weekOfYear(m.day, m.civil.year, firstDay, firstWeek));
    case Interval::Hour:
        return c.setInt(m.civil.hour);
    case Interval::Minute:
        return c.setInt(m.civil.minute);
    case Interval::Second:
        return c.setInt(m.civil.second);
    }
}

void isdate(const Call& c) {
    // Only texts can be dates here, so a number or Null gives False. Either an ISO text or another
    // date text counts.
    if (c.isNull(0) || !c.isText(0)) return c.setBool(false);
    const std::string t = c.text(0);
    c.setBool(parseIsoText(t).has_value() || parseDateText(t).has_value());
}

void isnumeric(const Call& c) {
    if (c.isNull(0)) return c.setBool(false);
    // Any stored non-text value except a blob counts as numeric; a text must parse as a VBA
    // number.
    if (!c.isText(0)) return c.setBool(sqlite3_value_type(c.raw(0)) != SQLITE_BLOB);
    double ignored = 0;
    c.setBool(parseVbaNumber(c.text(0), ignored));
}

// The two numbers bound the argument count. jet_datediff, for example, takes 3 to 5, matching the
// optional first-day and first-week arguments it reads.
constexpr ScalarFunction kDateFunctions[] = {
    // Deterministic, so SQLite reads the clock once per statement: every row
    // of one answer sees the same Now(), as in Jet.
    {"jet_now", 0, 0, now},
    {"jet_date", 0, 0, today},
    {"jet_time", 0, 0, timeNow},
    {"jet_datevalue", 1, 1, datevalue},
    {"jet_timevalue", 1, 1, timevalue},
    {"jet_dateserial", 3, 3, dateserial},
    {"jet_timeserial", 3, 3, timeserial},
    {"jet_year", 1, 1, part<0>},
    {"jet_month", 1, 1, part<1>},
    {"jet_day", 1, 1, part<2>},
    {"jet_hour", 1, 1, part<3>},
    {"jet_minute", 1, 1, part<4>},
    {"jet_second", 1, 1, part<5>},
    {"jet_weekday", 1, 2, weekday},
    {"jet_weekdayname", 1, 3, weekdayname},
    {"jet_monthname", 1, 2, monthname},
    {"jet_dateadd", 3, 3, dateadd},
    {"jet_datediff", 3, 5, datediff},
    {"jet_datepart", 2, 4, datepart},
    {"jet_isnumeric", 1, 1, isnumeric},
    {"jet_isdate", 1, 1, isdate},
};

} // namespace

std::span<const ScalarFunction> dateFunctions() {
    return kDateFunctions;
}

} // namespace tabulon::sqlfn
