/*
 * Converts between Jet day-count dates, calendar fields, ISO text and the text the user sees.
 * Parsing runs a small Scanner through scanDate and scanTime, which fill a CivilDateTime that
 * isValidCivil checks before toDateValue turns it into a day count. Formatting goes the other way,
 * through toCivil and a pattern walk in formatDate. All calendar arithmetic goes through
 * std::chrono days counted from kDayZero, and negative values keep their fraction running forward
 * from midnight. The short date and long time patterns live in one process-wide DateFormats that
 * dateFormats reads and setDateFormats replaces, and the user-facing parse and format helpers
 * depend on it.
 */
#include "core/base/JetDate.h"

#include <array>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <utility>

namespace tabulon {
namespace {

// Day 0 of the Jet count; 1899-12-31 is day 1 and 1900-01-01 is day 2.
constexpr std::chrono::local_days kDayZero{std::chrono::year(1899) / 12 / 30};

// 0 for Sunday.
std::size_t weekdayIndex(const CivilDateTime& c) {
    const std::chrono::local_days day{std::chrono::year(c.year) / static_cast<unsigned>(c.month) /
                                      static_cast<unsigned>(c.day)};
    // c_encoding counts Sunday as 0 through Saturday as 6, the same order as kDayTitles, so the
    // result indexes it directly.
    return std::chrono::weekday(day).c_encoding();
}

// A function-local static built on first use, so every caller shares one DateFormats that starts
// from the header's defaults; dateFormats hands out a reference, so a reader sees a later
// setDateFormats.
DateFormats& formatsStorage() {
    static DateFormats formats;
    return formats;
}

// Lower case, because Scanner::word lowers what it reads and monthFromWord compares prefixes
// against these.
constexpr std::array<std::string_view, 12> kMonthNames = {
    "january", "february", "march",     "april",   "may",      "june",
    "july",    "august",   "september", "october", "november", "december"};
constexpr std::array<std::string_view, 12> kMonthTitles = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};
constexpr std::array<std::string_view, 7> kDayTitles = {
    "Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

// A tiny scanner over date text: numbers, words and separators.
struct Scanner {
    // The scanner holds only a view and an index, so callers save a position by copying it and
    // rewind by assigning the copy back.
    std::string_view s;
    size_t i = 0;
    void skipSpaces() {
        while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i])))
            ++i;
    }
    bool atEnd() {
        skipSpaces();
        return i >= s.size();
    }
    bool number(int& out, int& digits) {
        skipSpaces();
        size_t start = i;
        long long v = 0;
        // At most nine digits are read, so the value always fits in an int; a tenth digit stays
        // unread and makes the caller's next step fail.
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])) && i - start < 9)
            v = v * 10 + (s[i++] - '0');
        // The digit count lets callers tell "2024" from "24" for ISO detection and two-digit year
        // expansion.
        digits = static_cast<int>(i - start);
        out = static_cast<int>(v);
        return digits > 0;
    }
    bool word(std::string& out) {
        skipSpaces();
        out.clear();
        // Only letters are taken, lowered, so "Mar." yields "mar" and leaves the dot unread.
        while (i < s.size() && std::isalpha(static_cast<unsigned char>(s[i])))
            out += static_cast<char>(std::tolower(static_cast<unsigned char>(s[i++])));
        return !out.empty();
    }
    bool sep(char c) {
        skipSpaces();
        if (i < s.size() && s[i] == c) {
            ++i;
            return true;
        }
        return false;
    }
};

int monthFromWord(const std::string& w) {
    // A word needs at least three letters, and the first month whose name starts with it wins:
    // "mar" is 3, "sept" is 9, while "ma" gives 0, which callers treat as failure.
    if (w.size() < 3) return 0;
    for (size_t k = 0; k < kMonthNames.size(); ++k)
        if (kMonthNames[k].substr(0, w.size()) == w) return static_cast<int>(k + 1);
    return 0;
}

int expandYear(int y, int digits) {
    // Only years typed with one or two digits are moved: 29 becomes 2029, 30 becomes 1930 and "05"
    // becomes 2005; three or four digits are kept as written.
    if (digits <= 2) return y < 30 ? 2000 + y : 1900 + y;
    return y;
}

// "h:mm[:ss] [AM|PM]" at the scanner; false when there is no time.
bool scanTime(Scanner& sc, CivilDateTime& c) {
    // The copy lets text that does not start with "h:mm" be handed back untouched for another
    // reading.
    Scanner save = sc;
    int h = 0, mi = 0, se = 0, digits = 0;
    if (!sc.number(h, digits) || !sc.sep(':') || !sc.number(mi, digits)) {
        sc = save;
        return false;
    }
    if (sc.sep(':') && !sc.number(se, digits)) return false;
    std::string ampm;
    Scanner beforeWord = sc;
    // "1:05 pm" gives hour 13 and "12:30 am" gives 0; a word that is neither suffix is put back,
    // so the caller's end check rejects the text.
    if (sc.word(ampm)) {
        if (ampm == "am" || ampm == "a") {
            if (h == 12) h = 0;
        } else if (ampm == "pm" || ampm == "p") {
            if (h < 12) h += 12;
        } else {
            sc = beforeWord;
        }
    }
    c.hour = h;
    c.minute = mi;
    c.second = se;
    // The fields are stored before the range check, so a false return can still leave them
    // changed.
    return h < 24 && mi < 60 && se < 60;
}

bool scanDate(Scanner& sc, CivilDateTime& c, DateOrder order) {
    int a = 0, b = 0, y = 0, da = 0, db = 0, dy = 0;
    std::string w;
    Scanner save = sc;
    if (sc.number(a, da)) {
        // A four-digit first number followed by '-' is read as year-month-day whatever order is
        // asked; here the third number is the day.
        if (da == 4 && sc.sep('-')) { // ISO y-m-d
            if (!sc.number(b, db) || !sc.sep('-') || !sc.number(y, dy)) return false;
            c.year = a, c.month = b, c.day = y;
            // A 'T' right after the day is skipped, so "2024-03-04T10:15" carries on into the
            // time.
            if (sc.i < sc.s.size() && (sc.s[sc.i] == 'T' || sc.s[sc.i] == 't')) ++sc.i;
            return true;
        }
        if (da == 4 && sc.sep('/')) { // y/m/d
            if (!sc.number(b, db) || !sc.sep('/') || !sc.number(y, dy)) return false;
            c.year = a, c.month = b, c.day = y;
            return true;
        }
        char sepChar = 0;
        // The first of '/', '-' or '.' found after the first number becomes the separator the rest
        // of the date must repeat.
        for (char ch : {'/', '-', '.'})
            if (sc.sep(ch)) {
                sepChar = ch;
                break;
            }
        if (!sepChar) {
            // Rewound so that text such as "10:15" can still be read as a time alone.
            sc = save;
            return false;
        }
        // For example "4-Mar-24" gives day 4, month 3, year 2024.
        if (sc.word(w)) { // d-Mon-y
            int m = monthFromWord(w);
            if (!m) return false;
            c.day = a, c.month = m;
            if (sc.sep(sepChar) && sc.number(y, dy))
                c.year = expandYear(y, dy);
            else
                return false;
            return true;
        }
        if (!sc.number(b, db)) return false;
        // A year is required; "1/2" alone is ambiguous with a time.
        if (!sc.sep(sepChar) || !sc.number(y, dy)) return false;
        // "3.4.2024" is March 4 under MonthDayYear and April 3 under DayMonthYear; YearMonthDay
        // reads "24.4.3" as 2024-04-03.
        switch (order) {
        case DateOrder::MonthDayYear: // as Jet reads literals
            c.month = a, c.day = b, c.year = expandYear(y, dy);
            break;
        case DateOrder::DayMonthYear:
            c.day = a, c.month = b, c.year = expandYear(y, dy);
            break;
        case DateOrder::YearMonthDay:
            c.year = expandYear(a, da), c.month = b, c.day = y;
            break;
        }
        return true;
    }
    // For example "March 4, 2024"; the comma is optional.
    if (sc.word(w)) { // Month d, y
        int m = monthFromWord(w);
        if (!m || !sc.number(a, da)) return false;
        sc.sep(',');
        if (!sc.number(y, dy)) return false;
        c.month = m, c.day = a, c.year = expandYear(y, dy);
        return true;
    }
    return false;
}

void appendPadded(std::string& out, int v, int width) {
    char buf[16];
    // The '*' passes width as the minimum field width, padded with zeros; a wider value prints in
    // full.
    std::snprintf(buf, sizeof buf, "%0*d", width, v);
    out += buf;
}

} // namespace

bool isValidCivil(const CivilDateTime& c) {
    // The day limit comes from daysInMonth, so February 29 passes only in leap years.
    return c.year >= 100 && c.year <= 9999 && c.month >= 1 && c.month <= 12 && c.day >= 1 &&
           c.day <= daysInMonth(c.year, c.month) && c.hour >= 0 && c.hour < 24 && c.minute >= 0 &&
           c.minute < 60 && c.second >= 0 && c.second < 60;
}

std::int64_t jetDayNumber(int year, int month, int day) {
    using namespace std::chrono;
    const local_days date{std::chrono::year(year) / static_cast<unsigned>(month) /
                          static_cast<unsigned>(day)};
    // 1900-01-01 gives 2 and 1899-12-29 gives -1, in the proleptic Gregorian calendar.
    return (date - kDayZero).count();
}

int daysInMonth(int year, int month) {
    using namespace std::chrono;
    // (2024, 2) gives 29 and (2023, 2) gives 28.
    return static_cast<int>(static_cast<unsigned>(
        (std::chrono::year(year) / static_cast<unsigned>(month) / last).day()));
}

namespace {

// Before day 0 the fraction still counts forward from midnight.
DateValue fromDayAndFraction(std::int64_t day, double fraction) {
    // Day -1 with a quarter day gives -1.25, which reads as 1899-12-29 06:00; from day 0 onward
    // the fraction is simply added.
    return DateValue{day >= 0 ? static_cast<double>(day) + fraction
                              : static_cast<double>(day) - fraction};
}

} // namespace

DateValue toDateValue(const CivilDateTime& c) {
    return fromDayAndFraction(jetDayNumber(c.year, c.month, c.day),
                              (c.hour * 3600 + c.minute * 60 + c.second) / 86400.0);
}

DateValue toDateValue(LocalTime t) {
    using namespace std::chrono;
    // floor rather than truncation, so a time before 1899-12-30 still lands on its own calendar
    // day with a fraction in [0, 1).
    const local_days day = floor<days>(t);
    const duration<double, days::period> fraction = t - day;
    return fromDayAndFraction((day - kDayZero).count(), fraction.count());
}

CivilDateTime toCivil(DateValue d) {
    // Splitting with trunc and fabs undoes fromDayAndFraction: -1.25 gives day -1 and 21600
    // seconds, that is 06:00.
    double whole = std::trunc(d.days);
    double frac = std::fabs(d.days - whole);
    // Rounding to the nearest second can reach 86400, for example from 2.9999999, which the next
    // step carries into day 3 at 00:00.
    long long seconds = std::llround(frac * 86400.0);
    long long day = static_cast<long long>(whole);
    if (seconds >= 86400) {
        seconds -= 86400;
        day += 1; // 24:00 is the next day, whichever side of day 0
    }
    // -0.5 is day 0 at noon: a negative value above -1 still falls on day 0.
    const std::chrono::year_month_day date{kDayZero + std::chrono::days(day)};
    CivilDateTime c;
    c.year = static_cast<int>(date.year());
    c.month = static_cast<int>(static_cast<unsigned>(date.month()));
    c.day = static_cast<int>(static_cast<unsigned>(date.day()));
    c.hour = static_cast<int>(seconds / 3600);
    c.minute = static_cast<int>(seconds / 60 % 60);
    c.second = static_cast<int>(seconds % 60);
    return c;
}

std::string toIsoText(DateValue d) {
    const CivilDateTime c = toCivil(d);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", c.year, c.month, c.day, c.hour,
                  c.minute, c.second);
    return buf;
}

std::optional<DateValue> parseIsoText(std::string_view text) {
    Scanner sc{text};
    CivilDateTime c;
    int y = 0, digits = 0;
    // A probe copy looks ahead for a four-digit year and '-', so the real scanner still starts at
    // the beginning for whichever branch is taken.
    Scanner probe = sc;
    if (probe.number(y, digits) && digits == 4 && probe.sep('-')) {
        // The order does not matter here: the probe ensures scanDate takes its ISO branch.
        if (!scanDate(sc, c, DateOrder::MonthDayYear)) return std::nullopt;
        if (!sc.atEnd() && !scanTime(sc, c)) return std::nullopt;
    } else {
        // A time alone leaves the CivilDateTime defaults of 1899-12-30, so the result is just the
        // fraction of day 0.
        if (!scanTime(sc, c)) return std::nullopt;
    }
    // Trailing text or an impossible date such as 2023-02-29 makes the whole text fail.
    if (!sc.atEnd() || !isValidCivil(c)) return std::nullopt;
    return toDateValue(c);
}

std::optional<DateValue> parseDateText(std::string_view text) {
    return parseDateText(text, DateOrder::MonthDayYear);
}

std::optional<DateValue> parseDateText(std::string_view text, DateOrder order) {
    Scanner sc{text};
    CivilDateTime c;
    if (scanDate(sc, c, order)) {
        if (!sc.atEnd() && !scanTime(sc, c)) return std::nullopt;
    } else {
        // A failed date scan may have moved the scanner and set fields, so both are reset before
        // trying a time alone.
        sc = Scanner{text};
        c = CivilDateTime{};
        if (!scanTime(sc, c)) return std::nullopt;
    }
    if (!sc.atEnd() || !isValidCivil(c)) return std::nullopt;
    return toDateValue(c);
}

DateOrder dateOrderOf(std::string_view pattern) {
    // find gives npos for a missing letter, which is greater than any position: "yyyy-MM-dd" is
    // year first, "dd.MM.yyyy" day first, "M/d/yyyy" and "MM/yyyy" month first.
    const size_t day = pattern.find('d');
    const size_t month = pattern.find('M');
    const size_t year = pattern.find('y');
    if (year != std::string_view::npos && year < day && year < month)
        return DateOrder::YearMonthDay;
    if (day != std::string_view::npos && (month == std::string_view::npos || day < month))
        return DateOrder::DayMonthYear;
    return DateOrder::MonthDayYear;
}

std::optional<DateValue> parseUserDateText(std::string_view text) {
    return parseDateText(text, dateOrderOf(dateFormats().shortDate));
}

const DateFormats& dateFormats() {
    return formatsStorage();
}
void setDateFormats(DateFormats formats) {
    formatsStorage() = std::move(formats);
}

std::string formatDate(DateValue d, std::string_view p) {
    const CivilDateTime c = toCivil(d);
    std::string out;
    // Counts how often the letter at i repeats, so "dddd" is one token of length 4.
    auto run = [&](size_t i) {
        size_t n = 1;
        while (i + n < p.size() && p[i + n] == p[i])
            ++n;
        return n;
    };
    // AM/PM anywhere in the pattern puts every 'h' on a 12-hour clock: 0 becomes 12 and 13 becomes
    // 1.
    const bool twelveHour =
        p.find("AM/PM") != std::string_view::npos || p.find("am/pm") != std::string_view::npos;
    for (size_t i = 0; i < p.size();) {
        const char ch = p[i];
        // Checked before letter runs, or the 'M' in "AM/PM" would print a month.
        if (p.substr(i, 5) == "AM/PM" || p.substr(i, 5) == "am/pm") {
            const bool upperCase = ch == 'A';
            out += c.hour < 12 ? (upperCase ? "AM" : "am") : (upperCase ? "PM" : "pm");
            i += 5;
            continue;
        }
        const size_t n = run(i);
        switch (ch) {
        case 'd':
            // Four or more 'd' give the weekday name, three its first three letters, one or two
            // the day number padded to that width.
            if (n >= 4)
                out += kDayTitles[weekdayIndex(c)];
            else if (n == 3)
                out += kDayTitles[weekdayIndex(c)].substr(0, 3);
            else
                appendPadded(out, c.day, static_cast<int>(n));
            break;
        case 'M':
            if (n >= 4)
                out += kMonthTitles[static_cast<size_t>(c.month - 1)];
            else if (n == 3)
                out += kMonthTitles[static_cast<size_t>(c.month - 1)].substr(0, 3);
            else
                appendPadded(out, c.month, static_cast<int>(n));
            break;
        case 'y':
            // Any 'y' run shorter than four prints two digits: 2005 becomes "05".
            if (n >= 4)
                appendPadded(out, c.year, 4);
            else
                appendPadded(out, c.year % 100, 2);
            break;
        case 'h': {
            int h = c.hour;
            if (twelveHour) h = h % 12 == 0 ? 12 : h % 12;
            // Hour, minute and second widths are capped at two, so "hhh" prints like "hh".
            appendPadded(out, h, static_cast<int>(std::min<size_t>(n, 2)));
            break;
        }
        case 'H':
            appendPadded(out, c.hour, static_cast<int>(std::min<size_t>(n, 2)));
            break;
        case 'm':
            appendPadded(out, c.minute, static_cast<int>(std::min<size_t>(n, 2)));
            break;
        case 's':
            appendPadded(out, c.second, static_cast<int>(std::min<size_t>(n, 2)));
            break;
        default:
            // Any other character is copied as a whole run, separators and spaces included.
            out.append(p.substr(i, n));
        }
        i += n;
    }
    return out;
}

std::string toShortDateText(DateValue d) {
    return formatDate(d, dateFormats().shortDate);
}

std::string toGeneralDateText(DateValue d) {
    const CivilDateTime c = toCivil(d);
    // 0.25 prints only the long time, 2.0 only the short date and 2.25 both, joined by a space;
    // day 0 at midnight counts as midnight and prints as a date.
    const bool midnight = c.hour == 0 && c.minute == 0 && c.second == 0;
    const bool dayZero = c.year == 1899 && c.month == 12 && c.day == 30;
    if (dayZero && !midnight) return formatDate(d, dateFormats().longTime);
    if (midnight) return formatDate(d, dateFormats().shortDate);
    return formatDate(d, dateFormats().shortDate) + " " + formatDate(d, dateFormats().longTime);
}

} // namespace tabulon
