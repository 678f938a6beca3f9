// The Format engine. Patterns are read in one pass into sections; numbers
// are rounded on their 15-digit decimal form, half away from zero, so that
// Format(1.005, "0.00") gives "1.01" as VBA does, not "1.00" from binary.
#include "core/data/sqlfunctions/VbaFormat.h"

#include "core/base/CaseFold.h"
#include "core/base/JetDate.h"
#include "core/data/sqlfunctions/CalendarWeeks.h"
#include "core/data/sqlfunctions/SqlCall.h"
#include "core/data/sqlfunctions/Utf8Text.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace tabulon::sqlfn {

namespace {

// Splits on ';' outside quotes and escapes.
std::vector<std::string_view> sections(std::string_view pattern) {
    // "0;(0);\"zero;\"" gives three sections, because the ';' inside quotes stays put. Inside
    // quotes a backslash escapes nothing. Even an empty pattern gives one empty section, so
    // parts[0] always exists.
    std::vector<std::string_view> out;
    std::size_t start = 0;
    bool quoted = false;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char ch = pattern[i];
        if (ch == '"')
            quoted = !quoted;
        else if (ch == '\\' && !quoted)
            ++i;
        else if (ch == ';' && !quoted) {
            out.push_back(pattern.substr(start, i - start));
            start = i + 1;
        }
    }
    out.push_back(pattern.substr(start));
    return out;
}

// Calls visit(ch, literal) for every character of a pattern; literal is
// true for quoted and escaped text.
template <typename Visit>
void scanPattern(std::string_view pattern, Visit visit) {
    // The quote marks themselves are never visited, and an unclosed quote runs to the end. A
    // backslash at the very end has nothing to escape and is visited as an ordinary character.
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char ch = pattern[i];
        if (ch == '"') {
            std::size_t end = pattern.find('"', i + 1);
            if (end == std::string_view::npos) end = pattern.size();
            for (std::size_t k = i + 1; k < end; ++k)
                visit(k, true);
            i = end;
        } else if (ch == '\\' && i + 1 < pattern.size()) {
            visit(++i, true);
        } else {
            visit(i, false);
        }
    }
}

bool hasUnquoted(std::string_view pattern, std::string_view chars) {
    bool found = false;
    scanPattern(pattern, [&](std::size_t i, bool literal) {
        if (!literal && chars.find(pattern[i]) != std::string_view::npos) found = true;
    });
    return found;
}

// Any unquoted date letter makes a date pattern unless a digit placeholder is there too: "yyyy-mm"
// is one, "0.00 d" is not.
bool isDatePattern(std::string_view pattern) {
    return hasUnquoted(pattern, "dmyhnswqctDMYHNSWQCT") && !hasUnquoted(pattern, "0#");
}

// ---- numbers ----------------------------------------------------------

struct Digits {
    std::string whole;    // without leading zeros; empty for zero
    std::string fraction; // exactly the requested count
};

// "%.14e" prints 15 significant digits (one before the point, fourteen after), so digits past a
// double's precision never take part in rounding. The sign is dropped, and callers pass
// magnitudes.
Digits roundedDigits(double value, int decimals) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(value));
    std::string mantissa;
    mantissa.push_back(buf[0]);
    const char* p = buf + 2;
    while (*p >= '0' && *p <= '9')
        mantissa.push_back(*p++);
    // p sits on the 'e', so atoi reads the signed exponent after it, such as "+00" or "-02".
    const int exponent = std::atoi(p + 1);
    std::string all;
    // When point <= 0, zeros are prefixed so the digit string starts at the decimal point. For
    // 0.045: mantissa "450000000000000", exponent -2, all becomes "0450000000000000" and point 0.
    int point = exponent + 1; // digits before the decimal point
    if (point <= 0) {
        all = std::string(static_cast<std::size_t>(-point), '0') + mantissa;
        point = 0;
    } else {
        all = mantissa;
        if (static_cast<std::size_t>(point) > all.size())
            all.append(static_cast<std::size_t>(point) - all.size(), '0');
    }
    // keep is how many digits survive. For 0.045 to two places, keep is 2 and the next digit '5'
    // rounds up, so all becomes "05", giving an empty whole and fraction "05".
    const long keep = static_cast<long>(point) + decimals;
    if (keep < 0) return Digits{"", std::string(static_cast<std::size_t>(decimals), '0')};
    if (static_cast<std::size_t>(keep) < all.size()) {
        const bool up = all[static_cast<std::size_t>(keep)] >= '5';
        all.resize(static_cast<std::size_t>(keep));
        // A carry through all nines adds a leading digit. 9.996 to two places keeps "999", which
        // rounds to "000" and becomes "1000" with point 2: whole "10", fraction "00".
        if (up) {
            std::size_t k = all.size();
            while (k > 0 && all[k - 1] == '9')
                all[--k] = '0';
            if (k == 0) {
                all.insert(all.begin(), '1');
                ++point;
            } else {
                ++all[k - 1];
            }
        }
    } else {
        // Too few digits are padded with zeros, so fraction always holds exactly decimals digits.
        all.append(static_cast<std::size_t>(keep) - all.size(), '0');
    }
    Digits d;
    d.whole = all.substr(0, static_cast<std::size_t>(point));
    d.fraction = all.substr(static_cast<std::size_t>(point));
    const std::size_t nonZero = d.whole.find_first_not_of('0');
    // Leading zeros are removed, so zero gives an empty whole and padding is left to the pattern's
    // '0' placeholders.
    d.whole = nonZero == std::string::npos ? std::string() : d.whole.substr(nonZero);
    return d;
}

std::string groupThousands(const std::string& digits) {
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes before each digit whose distance to the end is a multiple of three:
        // "1234567" gives "1,234,567".
        if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back(',');
        out.push_back(digits[i]);
    }
    return out;
}

// One piece of a number pattern, kept in pattern order; renderNumber walks these pieces to build
// its output.
struct NumberElement {
    enum Kind { Literal, WholeDigit, FractionDigit, Point, Exponent } kind;
    char placeholder = 0; // '0' or '#'
    std::string text;     // Literal; Exponent: "E+", "e-", ...
    // exponentDigits counts the placeholders after E+ or E-. exponentZeros is set if any of them
    // is '0', which makes the exponent zero-padded.
    int exponentDigits = 0;
    bool exponentZeros = false;
};

// Counts gathered by the scan: each '%' in percent multiplies by 100, and each comma in
// scaleThousands divides by 1000. wholeDigits and fractionDigits count the placeholders on each
// side of the point.
struct NumberPattern {
    std::vector<NumberElement> elements;
    int fractionDigits = 0;
    bool thousands = false;
    int percent = 0;
    int scaleThousands = 0;
    bool exponent = false;
    int wholeDigits = 0;
};

NumberPattern parseNumberPattern(std::string_view pattern) {
    NumberPattern np;
    bool afterPoint = false;
    // scanPattern's visits are collected first so the loop can look ahead and skip characters.
    std::vector<std::pair<std::size_t, bool>> chars; // index, literal
    scanPattern(pattern, [&](std::size_t i, bool literal) { chars.emplace_back(i, literal); });
    const auto literalAt = [&](std::size_t k) { return chars[k].second; };
    const auto charAt = [&](std::size_t k) { return pattern[chars[k].first]; };
    const auto isPlaceholder = [&](std::size_t k) {
        return k < chars.size() && !literalAt(k) && (charAt(k) == '0' || charAt(k) == '#');
    };
    for (std::size_t k = 0; k < chars.size(); ++k) {
        const char ch = charAt(k);
        if (literalAt(k)) {
            np.elements.push_back({NumberElement::Literal, 0, std::string(1, ch)});
            continue;
        }
        if (ch == '0' || ch == '#') {
            if (afterPoint) {
                np.elements.push_back({NumberElement::FractionDigit, ch, {}});
                ++np.fractionDigits;
            } else {
                np.elements.push_back({NumberElement::WholeDigit, ch, {}});
                ++np.wholeDigits;
            }
        } else if (ch == '.' && !afterPoint && !np.exponent) {
            afterPoint = true;
            np.elements.push_back({NumberElement::Point, 0, {}});
        } else if (ch == ',' && !afterPoint) {
            // Between digit placeholders: thousands; before the point or the
            // end of the digits: divide by 1000.
            std::size_t next = k + 1;
            while (next < chars.size() && !literalAt(next) && charAt(next) == ',')
                ++next;
            // "#,##0" sets thousands. "0," divides by 1000 and "0,," by a million, and the run of
            // commas is skipped. A comma before any whole placeholder adds nothing at all, and one
            // after the point becomes a literal.
            if (isPlaceholder(next)) {
                np.thousands = np.thousands || np.wholeDigits > 0;
            } else if (np.wholeDigits > 0) {
                np.scaleThousands += static_cast<int>(next - k);
                k = next - 1;
            }
        } else if (ch == '%') {
            ++np.percent;
            np.elements.push_back({NumberElement::Literal, 0, "%"});
        } else if ((ch == 'E' || ch == 'e') && k + 1 < chars.size() && !literalAt(k + 1) &&
                   (charAt(k + 1) == '+' || charAt(k + 1) == '-') && !np.exponent) {
            // "0.00E+00" gives text "E+", two exponent digits and exponentZeros. An E with no sign
            // after it stays literal, as does a second exponent.
            NumberElement e{NumberElement::Exponent, 0, std::string{ch, charAt(k + 1)}};
            // Steps past E and its sign, then takes placeholders. The --k undoes the extra step,
            // because the for loop adds one.
            k += 2;
            while (isPlaceholder(k)) {
                ++e.exponentDigits;
                e.exponentZeros = e.exponentZeros || charAt(k) == '0';
                ++k;
            }
            --k;
            np.exponent = true;
            np.elements.push_back(e);
        } else {
            np.elements.push_back({NumberElement::Literal, 0, std::string(1, ch)});
        }
    }
    return np;
}

std::string renderNumber(double value, const NumberPattern& np) {
    // Percent and comma scaling happen before anything else: "0%" multiplies by 100 and "0,"
    // divides by 1000.
    value *= std::pow(100.0, np.percent) / std::pow(1000.0, np.scaleThousands);
    int exponent = 0;
    if (np.exponent && value != 0) {
        const int wholePlaces = std::max(np.wholeDigits, 1);
        // The exponent is chosen so that wholePlaces digits come before the point. 12345 with
        // "0.00E+00" gives exponent 4 and 1.2345, printed "1.23E+04".
        exponent = static_cast<int>(std::floor(std::log10(std::fabs(value)))) - (wholePlaces - 1);
        value /= std::pow(10.0, exponent);
        const Digits check = roundedDigits(value, np.fractionDigits);
        // Rounding can add a digit. 9.999 with "0.00E+00" rounds to 10.00, so the value shifts
        // once more and prints "1.00E+01".
        if (check.whole.size() > static_cast<std::size_t>(wholePlaces)) {
            value /= 10;
            ++exponent;
        }
    }
    Digits d = roundedDigits(value, np.fractionDigits);

    // Whole digits: the rightmost placeholders take one digit each, the
    // leftmost takes whatever is left over; '0' pads, '#' does not.
    std::string whole = d.whole;
    // zeroPad counts the placeholders from the first '0' to the last. "#00" gives 2, so 5 prints
    // "05" and 0 prints "00".
    int zeroPad = 0;
    {
        int seen = 0;
        for (const auto& e : np.elements) {
            if (e.kind != NumberElement::WholeDigit) continue;
            ++seen;
            if (e.placeholder == '0') {
                zeroPad = np.wholeDigits - seen + 1;
                break;
            }
        }
    }
    if (whole.size() < static_cast<std::size_t>(zeroPad))
        whole.insert(0, static_cast<std::size_t>(zeroPad) - whole.size(), '0');
    if (np.thousands) whole = groupThousands(whole);

    // Trailing '#' fraction places drop their zeros.
    std::string fraction = d.fraction;
    {
        // Walks fraction placeholders from the right, blanking zeros under '#' until it meets a
        // '0' placeholder or a non-zero digit. With "0.0#", 1.5 has fraction "50", which becomes
        // "5 " and prints "1.5".
        std::size_t k = np.elements.size();
        std::size_t place = fraction.size();
        while (k-- > 0 && place > 0) {
            const auto& e = np.elements[k];
            if (e.kind != NumberElement::FractionDigit) continue;
            if (e.placeholder != '#' || fraction[place - 1] != '0') break;
            fraction[--place] = ' ';
        }
    }

    std::string out;
    int wholeSeen = 0;
    std::size_t fractionPlace = 0;
    for (const auto& e : np.elements) {
        switch (e.kind) {
        case NumberElement::Literal:
            out += e.text;
            break;
        case NumberElement::WholeDigit: {
            ++wholeSeen;
            const int fromRight = np.wholeDigits - wholeSeen; // 0 for the last placeholder
            // Grouped digits cannot be spread across placeholders, so with grouping the first
            // placeholder writes all of whole and later ones add nothing.
            if (np.thousands) {
                if (wholeSeen == 1) out += whole; // grouped digits go in one piece
                break;
            }
            // Without grouping, the first placeholder takes every digit beyond what the later ones
            // hold, and each later one takes the digit at its distance from the right. "#-##" with
            // 12345 gives "123-45".
            if (wholeSeen == 1) {
                const std::size_t rest = whole.size() > static_cast<std::size_t>(fromRight)
                                             ? whole.size() - static_cast<std::size_t>(fromRight)
                                             : 0;
                out += whole.substr(0, rest);
            } else if (whole.size() > static_cast<std::size_t>(fromRight)) {
                out.push_back(whole[whole.size() - 1 - static_cast<std::size_t>(fromRight)]);
            }
            break;
        }
        case NumberElement::Point:
            out.push_back('.');
            break;
        case NumberElement::FractionDigit:
            // fraction has exactly one place per FractionDigit element, so fractionPlace stays in
            // range. A blanked place writes nothing.
            if (fraction[fractionPlace] != ' ') out.push_back(fraction[fractionPlace]);
            ++fractionPlace;
            break;
        case NumberElement::Exponent: {
            std::string digits = std::to_string(std::abs(exponent));
            // Exponent digits are zero-padded only when a '0' placeholder asked for it. A minus
            // always shows; a plus shows only for "E+".
            if (e.exponentZeros && digits.size() < static_cast<std::size_t>(e.exponentDigits))
                digits.insert(0, static_cast<std::size_t>(e.exponentDigits) - digits.size(), '0');
            out.push_back(e.text[0]);
            if (exponent < 0)
                out.push_back('-');
            else if (e.text[1] == '+')
                out.push_back('+');
            out += digits;
            break;
        }
        }
    }
    return out;
}

// ---- dates ------------------------------------------------------------

struct DateToken {
    enum Kind {
        Literal,
        Day,
        Weekday,
        Week,
        Month,
        Minute,
        Quarter,
        DayOfYear,
        Year,
        Hour,
        Second,
        AmPm,
        General,
        LongTime
    } kind;
    // count is the run length of the letter, so "dddd" is a Day token with count 4. text holds
    // literal characters.
    int count = 1;
    std::string text; // Literal; AmPm: the pattern's spelling
};

std::vector<DateToken> parseDatePattern(std::string_view p) {
    std::vector<DateToken> tokens;
    // seen marks the positions scanPattern visits. Quote marks are never visited, and the loop
    // below skips them.
    std::vector<bool> literal(p.size(), false);
    std::vector<bool> seen(p.size(), false);
    scanPattern(p, [&](std::size_t i, bool lit) {
        seen[i] = true;
        literal[i] = lit;
    });
    const auto lower = [&](std::size_t i) {
        return static_cast<char>(std::tolower(static_cast<unsigned char>(p[i])));
    };
    for (std::size_t i = 0; i < p.size();) {
        if (!seen[i]) {
            ++i;
            continue;
        }
        if (literal[i]) {
            tokens.push_back({DateToken::Literal, 1, std::string(1, p[i])});
            ++i;
            continue;
        }
        const std::string_view rest = p.substr(i);
        const auto startsNoCase = [&](std::string_view word) {
            return rest.size() >= word.size() && equalsNoCase(rest.substr(0, word.size()), word);
        };
        // AM/PM and A/P are matched before single letters so their 'a', 'm' and 'p' are not read
        // as tokens. The text keeps the pattern's spelling, which sets the case of the output.
        if (startsNoCase("am/pm") || startsNoCase("a/p")) {
            const std::size_t n = startsNoCase("am/pm") ? 5 : 3;
            tokens.push_back({DateToken::AmPm, 1, std::string(rest.substr(0, n))});
            i += n;
            continue;
        }
        // "AMPM" is stored as upper-case AM/PM.
        if (startsNoCase("ampm")) {
            tokens.push_back({DateToken::AmPm, 1, "AM/PM"});
            i += 4;
            continue;
        }
        const char ch = lower(i);
        std::size_t n = 1;
        // A run is the same letter in either case and unquoted: "ddDD" is one Day token of count
        // 4.
        while (i + n < p.size() && seen[i + n] && !literal[i + n] && lower(i + n) == ch)
            ++n;
        DateToken t{DateToken::Literal, static_cast<int>(n), {}};
        switch (ch) {
        case 'd':
            t.kind = DateToken::Day;
            break;
        case 'w':
            // "w" is the weekday number and "ww" or longer the week of the year. Likewise "y"
            // alone is the day of the year and "yy" or longer the year.
            t.kind = n >= 2 ? DateToken::Week : DateToken::Weekday;
            break;
        case 'm':
            t.kind = DateToken::Month;
            break;
        case 'n':
            t.kind = DateToken::Minute;
            break;
        case 'q':
            t.kind = DateToken::Quarter;
            break;
        case 'y':
            t.kind = n == 1 ? DateToken::DayOfYear : DateToken::Year;
            break;
        case 'h':
            t.kind = DateToken::Hour;
            break;
        case 's':
            t.kind = DateToken::Second;
            break;
        case 'c':
            t.kind = DateToken::General;
            break;
        case 't':
            // Five or more t's are the long time. Shorter runs, and any character not handled
            // above, stay literal with their whole run as text.
            if (n >= 5) {
                t.kind = DateToken::LongTime;
                break;
            }
            [[fallthrough]];
        default:
            t.text = std::string(p.substr(i, n));
        }
        tokens.push_back(t);
        i += n;
    }
    // m or mm right after an hour, or right before seconds, is minutes.
    for (std::size_t k = 0; k < tokens.size(); ++k) {
        if (tokens[k].kind != DateToken::Month || tokens[k].count > 2) continue;
        // Skips literals to reach the nearest real token. Stepping back past index 0 wraps the
        // unsigned index to a huge value, which ends the loop.
        auto neighbour = [&](std::size_t from, int step) -> DateToken::Kind {
            for (std::size_t j = from; j < tokens.size(); j += static_cast<std::size_t>(step))
                if (tokens[j].kind != DateToken::Literal) return tokens[j].kind;
            return DateToken::Literal;
        };
        const bool afterHour = k > 0 && neighbour(k - 1, -1) == DateToken::Hour;
        const bool beforeSecond = neighbour(k + 1, 1) == DateToken::Second;
        // In "hh:mm:ss" both tests make mm a Minute. "mmm" and longer always stay months.
        if (afterHour || beforeSecond) tokens[k].kind = DateToken::Minute;
    }
    return tokens;
}

void appendNumber(std::string& out, long value, int width) {
    std::string s = std::to_string(value);
    // Width 1 adds nothing, so "d" prints 5 and "dd" prints 05.
    if (s.size() < static_cast<std::size_t>(width)) s.insert(0, width - s.size(), '0');
    out += s;
}

// The day count of the date at midnight. llround rather than a cast means a count that comes back
// just under a whole number still names that day.
std::int64_t dayNumberOf(const CivilDateTime& c) {
    CivilDateTime midnight = c;
    midnight.hour = midnight.minute = midnight.second = 0;
    return std::llround(toDateValue(midnight).days);
}

// ---- text -------------------------------------------------------------

} // namespace

std::string numberText(double value, bool whole) {
    // The bound keeps the int64 cast in range. Larger values, and those not flagged whole, go
    // through doubleText.
    if (whole && std::fabs(value) < 9.2e18) return std::to_string(static_cast<std::int64_t>(value));
    return doubleText(value);
}

std::string formatNumberPattern(double value, std::string_view pattern) {
    // Infinities and NaN are not run through a pattern.
    if (!std::isfinite(value)) return doubleText(value);
    const auto parts = sections(pattern);
    std::string_view chosen = parts[0];
    // A second section handles negatives with its own signs, so no minus is added: -5 with "0;(0)"
    // gives "(5)". An empty second section falls back to the first with a minus. A third section
    // is used only for exactly zero.
    bool sign = value < 0;
    if (value < 0 && parts.size() > 1 && !parts[1].empty()) {
        chosen = parts[1];
        sign = false;
    } else if (value == 0 && parts.size() > 2 && !parts[2].empty()) {
        chosen = parts[2];
    }
    const NumberPattern np = parseNumberPattern(chosen);
    // renderNumber always gets the magnitude; the sign is decided here.
    std::string out = renderNumber(std::fabs(value), np);
    // The minus is added only when a non-zero digit shows, so -0.001 with "0.00" gives "0.00", not
    // "-0.00".
    if (sign && out.find_first_of("123456789") != std::string::npos) out = "-" + out;
    return out;
}

std::string formatDatePattern(DateValue date, std::string_view pattern, int firstDay,
                              int firstWeek) {
    const auto tokens = parseDatePattern(pattern);
    // Any AM/PM or A/P token anywhere in the pattern switches every hour to the twelve-hour clock.
    bool twelveHour = false;
    for (const auto& t : tokens)
        twelveHour = twelveHour || t.kind == DateToken::AmPm;
    const CivilDateTime c = toCivil(date);
    const std::int64_t day = dayNumberOf(c);
    const int weekday = weekdayOf(day, 1) - 1; // 0 = Sunday
    std::string out;
    for (const auto& t : tokens) {
        switch (t.kind) {
        case DateToken::Literal:
            out += t.text;
            break;
        case DateToken::Day:
            // d and dd give the day number, and ddd and dddd the weekday name, as three letters or
            // in full. ddddd gives the short date, and six or more the long date.
            if (t.count <= 2)
                appendNumber(out, c.day, t.count);
            else if (t.count == 3)
                out += std::string(dayName(weekday + 1)).substr(0, 3);
            else if (t.count == 4)
                out += dayName(weekday + 1);
            else if (t.count == 5)
                out += toShortDateText(DateValue{static_cast<double>(day)});
            else
                out += formatDatePattern(date, "dddd, mmmm d, yyyy");
            break;
        case DateToken::Weekday:
            // The weekday number counts from firstDay. The week of the year uses both firstDay and
            // firstWeek.
            appendNumber(out, weekdayOf(day, firstDay), 1);
            break;
        case DateToken::Week:
            appendNumber(out, weekOfYear(day, c.year, firstDay, firstWeek), 1);
            break;
        case DateToken::Month:
            // m and mm give the month number, mmm the name as three letters, and mmmm or more the
            // full name.
            if (t.count <= 2)
                appendNumber(out, c.month, t.count);
            else if (t.count == 3)
                out += std::string(monthName(c.month)).substr(0, 3);
            else
                out += monthName(c.month);
            break;
        case DateToken::Minute:
            appendNumber(out, c.minute, std::min(t.count, 2));
            break;
        case DateToken::Quarter:
            appendNumber(out, (c.month - 1) / 3 + 1, 1);
            break;
        case DateToken::DayOfYear: {
            // The day of the year counts from 1 January of the same year, plus one, so 1 February
            // gives 32.
            CivilDateTime jan1 = c;
            jan1.month = jan1.day = 1;
            appendNumber(out, static_cast<long>(day - dayNumberOf(jan1) + 1), 1);
            break;
        }
        case DateToken::Year:
            // "y" alone never reaches here. "yy" gives the last two digits and "yyy" or more all
            // four.
            if (t.count <= 2)
                appendNumber(out, c.year % 100, 2);
            else
                appendNumber(out, c.year, 4);
            break;
        case DateToken::Hour: {
            int h = c.hour;
            // On the twelve-hour clock, hours 0 and 12 both show as 12 and 13 shows as 1.
            if (twelveHour) h = h % 12 == 0 ? 12 : h % 12;
            appendNumber(out, h, std::min(t.count, 2));
            break;
        }
        case DateToken::Second:
            appendNumber(out, c.second, std::min(t.count, 2));
            break;
        case DateToken::AmPm: {
            const bool pm = c.hour >= 12;
            // For A/P the output takes the pattern's own letter, so "a/p" writes "a" or "p". For
            // AM/PM, the case of the first letter decides.
            if (t.text.size() == 3) { // A/P or a/p
                out.push_back(pm ? t.text[2] : t.text[0]);
            } else {
                const bool lowerCase = t.text[0] == 'a';
                out += pm ? (lowerCase ? "pm" : "PM") : (lowerCase ? "am" : "AM");
            }
            break;
        }
        case DateToken::General:
            out += toGeneralDateText(date);
            break;
        case DateToken::LongTime:
            out += formatDate(date, dateFormats().longTime);
            break;
        }
    }
    return out;
}

// @ is a character or a space, & a character or nothing; characters fill
// from the right unless the pattern starts with '!'. < and > change case.
std::string formatTextPattern(std::string_view text, std::string_view pattern) {
    // placeholder is set for '@' and '&'; otherwise ch is a literal to copy.
    struct Element {
        bool placeholder;
        char ch;
    };
    std::vector<Element> elements;
    // '!' and the case markers set flags and produce no output. The last of '<' and '>' wins.
    bool leftToRight = false;
    int caseChange = 0;
    scanPattern(pattern, [&](std::size_t i, bool literal) {
        const char ch = pattern[i];
        if (!literal && (ch == '@' || ch == '&'))
            elements.push_back({true, ch});
        else if (!literal && ch == '!')
            leftToRight = true;
        else if (!literal && ch == '<')
            caseChange = -1;
        else if (!literal && ch == '>')
            caseChange = 1;
        else
            elements.push_back({false, ch});
    });
    // The case change is applied before the text is split into characters.
    const std::string changed = caseChange < 0   ? lowerCase(text)
                                : caseChange > 0 ? upperCase(text)
                                                 : std::string(text);
    const auto starts = characterStarts(changed);
    const std::size_t chars = starts.size() - 1;
    std::size_t placeholders = 0;
    for (const auto& e : elements)
        placeholders += e.placeholder ? 1 : 0;
    // With no placeholders, the literals come first and the whole text follows them, so ">" alone
    // just upper-cases the text.
    if (placeholders == 0) {
        std::string out;
        for (const auto& e : elements)
            out.push_back(e.ch);
        return out + changed;
    }
    const auto charAt = [&](std::size_t k) {
        return changed.substr(starts[k], starts[k + 1] - starts[k]);
    };
    std::string out;
    std::size_t slot = 0;
    for (const auto& e : elements) {
        if (!e.placeholder) {
            out.push_back(e.ch);
            continue;
        }
        // Which characters of the text this slot shows.
        std::size_t first = 0, last = 0; // [first, last)
        // Filling from the left, each slot takes one character and the last slot takes whatever
        // remains. Filling from the right, each slot takes the character at its distance from the
        // end, and the first slot takes everything further left.
        if (leftToRight) {
            first = std::min(slot, chars);
            last = slot + 1 == placeholders ? chars : std::min(slot + 1, chars);
        } else {
            const std::size_t fromRight = placeholders - 1 - slot;
            // "(@@@)" with "ab" fills from the right to "( ab)", and with '!' to "(ab )". "@@"
            // with "abcd" gives "abcd", the first slot taking "abc".
            if (chars > fromRight) {
                last = chars - fromRight;
                first = slot == 0 ? 0 : last - 1;
            }
        }
        if (first < last) {
            for (std::size_t k = first; k < last; ++k)
                out += charAt(k);
        } else if (e.ch == '@') {
            out.push_back(' ');
        }
        ++slot;
    }
    return out;
}

std::optional<std::string> vbaFormat(const FormatSubject& subject, std::string_view pattern,
                                     int firstDay, int firstWeek) {
    using Kind = FormatSubject::Kind;
    // A Null is formatted with the fourth section, with empty text as its input. With fewer
    // sections, std::nullopt is returned.
    if (subject.kind == Kind::Null) {
        const auto parts = sections(pattern);
        if (parts.size() >= 4) return formatTextPattern("", parts[3]);
        return std::nullopt;
    }
    // Named formats match regardless of case, so "Fixed" and "FIXED" are the same.
    const std::string name = foldCase(pattern);
    const bool isDate = subject.kind == Kind::Date;
    // A number stands in as a day count whenever a date format is applied to it.
    const DateValue date = isDate ? subject.date : DateValue{subject.number};

    // With an empty pattern, dates give general date text, numbers go through numberText, and text
    // is returned unchanged.
    if (pattern.empty()) {
        if (isDate) return toGeneralDateText(date);
        if (subject.kind == Kind::Number) return numberText(subject.number, subject.wholeNumber);
        return subject.text;
    }
    // Named formats apply only to numbers and dates; a date's day count feeds the numeric ones.
    if (subject.kind != Kind::Text) {
        const double number = isDate ? subject.date.days : subject.number;
        if (name == "general number") return numberText(number, subject.wholeNumber);
        // The second section of the currency pattern puts negatives in parentheses without a
        // minus.
        if (name == "currency") return formatNumberPattern(number, "$#,##0.00;($#,##0.00)");
        if (name == "fixed") return formatNumberPattern(number, "0.00");
        if (name == "standard") return formatNumberPattern(number, "#,##0.00");
        if (name == "percent") return formatNumberPattern(number, "0.00%");
        if (name == "scientific") return formatNumberPattern(number, "0.00E+00");
        // Any non-zero value counts as Yes, True or On.
        if (name == "yes/no") return number != 0 ? "Yes" : "No";
        if (name == "true/false") return number != 0 ? "True" : "False";
        if (name == "on/off") return number != 0 ? "On" : "Off";
        if (name == "general date") return toGeneralDateText(date);
        if (name == "long date") return formatDatePattern(date, "dddd, mmmm d, yyyy");
        if (name == "medium date") return formatDatePattern(date, "dd-mmm-yy");
        if (name == "short date") return toShortDateText(date);
        if (name == "long time") return formatDate(date, dateFormats().longTime);
        if (name == "medium time") return formatDatePattern(date, "hh:nn AM/PM");
        if (name == "short time") return formatDatePattern(date, "hh:nn");
    }
    // Any text placeholder or flag makes this a text format. Numbers and dates are turned into
    // their plain text first, and only the first section is used.
    if (hasUnquoted(pattern, "@&<>!")) {
        const std::string text = subject.kind == Kind::Text ? subject.text
                                 : isDate                   ? toGeneralDateText(date)
                                          : numberText(subject.number, subject.wholeNumber);
        const auto parts = sections(pattern);
        return formatTextPattern(text, parts[0]);
    }
    if (subject.kind == Kind::Text) return subject.text; // VBA leaves such text alone
    if (isDate || isDatePattern(pattern)) {
        // A date subject goes to the date formatter unless the pattern holds a digit placeholder,
        // in which case its day count is formatted as a number. A number that meets a date pattern
        // is read as a day count.
        if (!hasUnquoted(pattern, "0#") || !isDate)
            return formatDatePattern(date, sections(pattern)[0], firstDay, firstWeek);
        // The whole pattern is passed so formatNumberPattern picks the section itself; the date
        // branch above uses only the first section.
        return formatNumberPattern(subject.date.days, pattern);
    }
    return formatNumberPattern(subject.number, pattern);
}

} // namespace tabulon::sqlfn
