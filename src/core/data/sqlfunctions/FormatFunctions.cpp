// Format, FormatNumber, FormatCurrency, FormatPercent and FormatDateTime.
// Dates arrive as ISO text, so a text that reads as an ISO date is formatted
// as a date and one that reads as a number as a number, as VBA would format
// the variant the column held.
#include "core/base/JetDate.h"
#include "core/data/sqlfunctions/SqlCall.h"
#include "core/data/sqlfunctions/VbaFormat.h"

#include <cmath>

namespace tabulon::sqlfn {

namespace {

// Classifies the argument for vbaFormat. Integers and floats are numbers, and only integers set
// wholeNumber. Any other storage class is read as text: it becomes a date if it parses as ISO, a
// number if VBA reads it as one, and plain text otherwise. A text number counts as whole only
// without a point or exponent, so "12" is whole but "12.0" and "1E3" are not.
FormatSubject subjectOf(const Call& c, int i) {
    FormatSubject s;
    sqlite3_value* v = c.raw(i);
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
        s.kind = FormatSubject::Kind::Null;
        break;
    case SQLITE_INTEGER:
        s.kind = FormatSubject::Kind::Number;
        s.number = static_cast<double>(sqlite3_value_int64(v));
        s.wholeNumber = true;
        break;
    case SQLITE_FLOAT:
        s.kind = FormatSubject::Kind::Number;
        s.number = sqlite3_value_double(v);
        break;
    default: {
        s.text = c.text(i);
        double number = 0;
        if (auto date = parseIsoText(s.text)) {
            s.kind = FormatSubject::Kind::Date;
            s.date = *date;
        } else if (parseVbaNumber(s.text, number)) {
            s.kind = FormatSubject::Kind::Number;
            s.number = number;
            s.wholeNumber =
                number == std::trunc(number) && s.text.find_first_of(".eE") == std::string::npos;
        } else {
            s.kind = FormatSubject::Kind::Text;
        }
    }
    }
    return s;
}

void format(const Call& c) {
    // An absent or Null pattern becomes the empty pattern.
    const std::string pattern = c.has(1) && !c.isNull(1) ? c.text(1) : std::string();
    const std::int64_t firstDay = c.wholeOr(2, 1);
    const std::int64_t firstWeek = c.wholeOr(3, 1);
    // The options are checked before the subject is read, so a bad option raises even when the
    // value is Null.
    if (firstDay < 0 || firstDay > 7) mismatch("first day of week must be 0 to 7");
    if (firstWeek < 0 || firstWeek > 3) mismatch("first week of year must be 0 to 3");
    // 0 means the system's choice: Sunday, and the week of January 1.
    const auto out =
        vbaFormat(subjectOf(c, 0), pattern, firstDay == 0 ? 1 : static_cast<int>(firstDay),
                  firstWeek == 0 ? 1 : static_cast<int>(firstWeek));
    // When vbaFormat gives no result, the answer is Null.
    if (!out) return c.setNull();
    c.setText(*out);
}

// VBA's tristate arguments: -1 yes, 0 no, -2 (or left out) the default.
bool tristate(const Call& c, int i, bool fallback) {
    // An absent argument reads as -2, the default; any value other than -2, -1 or 0 raises.
    const std::int64_t v = c.wholeOr(i, -2);
    if (v == -2) return fallback;
    if (v != -1 && v != 0) mismatch("a tristate argument must be -1, 0 or -2");
    return v == -1;
}

// FormatNumber(x[, digits[, leading zero[, parentheses[, grouping]]]])
std::string numberPattern(const Call& c, bool defaultParens, const char* prefix,
                          const char* suffix) {
    // digits of -1, or a missing digits argument, means two places.
    const std::int64_t digits = c.wholeOr(1, -1);
    if (digits < -1 || digits > 20) mismatch("digits after the point must be -1 to 20");
    const bool leadingZero = tristate(c, 2, true);
    const bool parens = tristate(c, 3, defaultParens);
    const bool group = tristate(c, 4, true);
    // Grouping and leading zero choose the body: both on gives "#,##0" and both off gives "#".
    std::string body = group ? (leadingZero ? "#,##0" : "#,###") : (leadingZero ? "0" : "#");
    const std::int64_t places = digits == -1 ? 2 : digits;
    if (places > 0) body += "." + std::string(static_cast<std::size_t>(places), '0');
    const std::string positive = std::string(prefix) + body + suffix;
    // The second section formats negatives. FormatCurrency's pattern is "$#,##0.00;($#,##0.00)",
    // so it defaults to parentheses, while the other two default to a minus sign.
    return positive + ";" + (parens ? "(" + positive + ")" : "-" + positive);
}

template <int kind>
void formatNumeric(const Call& c) {
    // kind 0 is FormatNumber, 1 is FormatCurrency with a $ prefix and parentheses by default, and
    // 2 is FormatPercent with a % suffix.
    static const char* const kPrefix[] = {"", "$", ""};
    static const char* const kSuffix[] = {"", "", "%"};
    // The pattern is built before the Null test, so bad options raise even when the value is Null.
    const std::string pattern = numberPattern(c, kind == 1, kPrefix[kind], kSuffix[kind]);
    if (c.isNull(0)) return c.setNull();
    // FormatPercent's pattern ends in %, which multiplies by 100 itself.
    c.setText(formatNumberPattern(c.number(0), pattern));
}

void formatDateTime(const Call& c) {
    // Named formats are 0 for a general date, 1 for a long date, 2 for a short date, 3 for a long
    // time and 4 for 24-hour hours and minutes; anything else raises.
    const std::int64_t named = c.wholeOr(1, 0);
    if (named < 0 || named > 4) mismatch("the named format must be 0 to 4");
    if (c.isNull(0)) return c.setNull();
    const DateValue d = c.date(0);
    switch (named) {
    case 1:
        return c.setText(formatDatePattern(d, "dddd, mmmm d, yyyy"));
    case 2:
        return c.setText(toShortDateText(d));
    case 3:
        return c.setText(formatDate(d, dateFormats().longTime));
    case 4:
        return c.setText(formatDatePattern(d, "hh:nn"));
    default:
        return c.setText(toGeneralDateText(d));
    }
}

constexpr ScalarFunction kFormatFunctions[] = {
    {"jet_format", 1, 4, format},
    {"jet_formatnumber", 1, 5, formatNumeric<0>},
    {"jet_formatcurrency", 1, 5, formatNumeric<1>},
    {"jet_formatpercent", 1, 5, formatNumeric<2>},
    {"jet_formatdatetime", 1, 2, formatDateTime},
};

} // namespace

std::span<const ScalarFunction> formatFunctions() {
    return kFormatFunctions;
}

} // namespace tabulon::sqlfn
