// VBA's conversion functions, and the helpers the translator writes for the
// operators whose VBA meaning SQLite lacks (&, + on texts, \).
//
// Where VBA raises "Invalid use of Null" (CStr(Null), Val(Null)), a query
// gets Null instead: Jet shows such a cell as an error, but one Null must
// not fail a whole answer.
#include "core/base/JetDate.h"
#include "core/data/sqlfunctions/SqlCall.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

namespace tabulon::sqlfn {

namespace {

double rangeChecked(double v, double lo, double hi, const char* type) {
    const double r = std::nearbyint(v); // half to even, as VBA's CInt and CLng
    if (!(r >= lo && r <= hi)) mismatch(doubleText(v) + " does not fit in " + type);
    return r;
}

void cstr(const Call& c) {
    if (c.isNull(0)) return c.setNull();
    c.setText(c.text(0));
}

template <int kind>
void cwhole(const Call& c) {
    if (c.isNull(0)) return c.setNull();
    const double v = c.number(0);
    double r = 0;
    if (kind == 0) r = rangeChecked(v, -32768, 32767, "an Integer");
    if (kind == 1) r = rangeChecked(v, -2147483648.0, 2147483647.0, "a Long");
    if (kind == 2) r = rangeChecked(v, 0, 255, "a Byte");
    c.setInt(static_cast<std::int64_t>(r));
}

void cdbl(const Call& c) {
    if (c.isNull(0)) return c.setNull();
    c.setDouble(c.number(0));
}

void ccur(const Call& c) {
    if (c.isNull(0)) return c.setNull();
    const double v = c.number(0);
    if (!(std::fabs(v) <= 922337203685477.0)) mismatch(doubleText(v) + " does not fit in Currency");
    c.setDouble(std::nearbyint(v * 10000.0) / 10000.0);
}

void cdate(const Call& c) {
    if (c.isNull(0)) return c.setNull();
    c.setDate(c.date(0));
}

void cbool(const Call& c) {
    if (c.isNull(0)) return c.setNull();
    if (c.isText(0)) {
        std::string t = c.text(0);
        for (auto& ch : t)
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        if (t == "true") return c.setBool(true);
        if (t == "false") return c.setBool(false);
    }
    c.setBool(c.number(0) != 0);
}

void cvar(const Call& c) {
    c.setValue(c.raw(0));
}

// Val reads the longest number at the start of a text, skipping blanks
// anywhere ("1 2 3" is 123) and stopping at the first other character.
double valOf(std::string_view text) {
    std::string kept;
    for (char ch : text)
        if (ch != ' ' && ch != '\t' && ch != '\n' && ch != '\r') kept.push_back(ch);
    if (kept.size() > 1 && kept[0] == '&') {
        const char kind = static_cast<char>(std::tolower(static_cast<unsigned char>(kept[1])));
        const int base = kind == 'h' ? 16 : kind == 'o' ? 8 : 0;
        std::uint64_t v = 0;
        if (base == 0) return 0;
        std::from_chars(kept.data() + 2, kept.data() + kept.size(), v, base);
        if (v > 0xFFFFFFFFu) return static_cast<double>(v);
        return static_cast<double>(static_cast<std::int32_t>(static_cast<std::uint32_t>(v)));
    }
    std::size_t i = 0;
    std::string number;
    if (i < kept.size() && (kept[i] == '+' || kept[i] == '-')) number.push_back(kept[i++]);
    bool digits = false;
    while (i < kept.size() && std::isdigit(static_cast<unsigned char>(kept[i]))) {
        number.push_back(kept[i++]);
        digits = true;
    }
    if (i < kept.size() && kept[i] == '.') {
        number.push_back(kept[i++]);
        while (i < kept.size() && std::isdigit(static_cast<unsigned char>(kept[i]))) {
            number.push_back(kept[i++]);
            digits = true;
        }
    }
    if (!digits) return 0;
    if (i < kept.size() && (kept[i] == 'e' || kept[i] == 'E' || kept[i] == 'd' || kept[i] == 'D')) {
        std::string exponent = "e";
        std::size_t j = i + 1;
        if (j < kept.size() && (kept[j] == '+' || kept[j] == '-')) exponent.push_back(kept[j++]);
        const std::size_t firstDigit = j;
        while (j < kept.size() && std::isdigit(static_cast<unsigned char>(kept[j])))
            exponent.push_back(kept[j++]);
        if (j > firstDigit) number += exponent;
    }
    double v = 0;
    const char* begin = number.data() + (number[0] == '+' ? 1 : 0);
    std::from_chars(begin, number.data() + number.size(), v);
    return v;
}

void val(const Call& c) {
    if (c.isNull(0)) return c.setNull();
    if (!c.isText(0)) return c.setDouble(c.number(0));
    c.setDouble(valOf(c.text(0)));
}

// Str leaves room for the sign: " 12", "-12".
void str(const Call& c) {
    if (c.isNull(0)) return c.setNull();
    const double v = c.number(0);
    const std::string t = c.isInteger(0) ? c.text(0) : doubleText(v);
    c.setText(v >= 0 ? " " + t : t);
}

template <int base>
void radix(const Call& c) {
    if (c.isNull(0)) return c.setNull();
    const double r = rangeChecked(c.number(0), -2147483648.0, 2147483647.0, "a Long");
    const auto bits = static_cast<std::uint32_t>(static_cast<std::int32_t>(r));
    char buf[16];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, bits, base);
    std::string s(buf, end);
    for (auto& ch : s)
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    c.setText(s);
}

// VBA &: Null counts as an empty text unless both sides are Null.
void concat(const Call& c) {
    if (c.isNull(0) && c.isNull(1)) return c.setNull();
    c.setText(c.text(0) + c.text(1));
}

bool isNumberText(const Call& c, int i) {
    double ignored = 0;
    return parseVbaNumber(c.text(i), ignored);
}

// VBA +: two texts join; a date and a number give a date; else a sum.
void add(const Call& c) {
    if (c.anyNull()) return c.setNull();
    if (c.isText(0) && c.isText(1)) return c.setText(c.text(0) + c.text(1));
    for (int i = 0; i < 2; ++i) {
        if (c.isText(i) && !isNumberText(c, i) && !c.isText(1 - i)) {
            if (auto d = parseIsoText(c.text(i)))
                return c.setDate(DateValue{d->days + c.number(1 - i)});
        }
    }
    if (c.isInteger(0) && c.isInteger(1)) {
        std::int64_t sum = 0;
        if (!__builtin_add_overflow(sqlite3_value_int64(c.raw(0)), sqlite3_value_int64(c.raw(1)),
                                    &sum))
            return c.setInt(sum);
    }
    c.setDouble(c.number(0) + c.number(1));
}

// VBA \: both sides rounded to whole numbers, then divided and truncated.
void intdiv(const Call& c) {
    if (c.anyNull()) return c.setNull();
    const std::int64_t a = c.whole(0);
    const std::int64_t b = c.whole(1);
    if (b == 0) return c.setNull();
    if (b == -1)
        return a == std::numeric_limits<std::int64_t>::min() ? c.setDouble(-static_cast<double>(a))
                                                             : c.setInt(-a);
    c.setInt(a / b);
}

// VBA Mod: both sides rounded to whole numbers first, so 5.5 Mod 2 is 0, not
// the 1 that SQLite's % gives by truncating; the sign is the dividend's.
void mod(const Call& c) {
    if (c.anyNull()) return c.setNull();
    const std::int64_t a = c.whole(0);
    const std::int64_t b = c.whole(1);
    if (b == 0) return c.setNull();
    c.setInt(b == -1 ? 0 : a % b);
}

void cstrDate(const Call& c) {
    if (c.isNull(0)) return c.setNull();
    c.setText(toGeneralDateText(c.date(0)));
}

constexpr ScalarFunction kConversionFunctions[] = {
    {"jet_cstr", 1, 1, cstr},       {"jet_cint", 1, 1, cwhole<0>}, {"jet_clng", 1, 1, cwhole<1>},
    {"jet_cbyte", 1, 1, cwhole<2>}, {"jet_cdbl", 1, 1, cdbl},      {"jet_ccur", 1, 1, ccur},
    {"jet_cdate", 1, 1, cdate},     {"jet_cbool", 1, 1, cbool},    {"jet_cvar", 1, 1, cvar},
    {"jet_val", 1, 1, val},         {"jet_str", 1, 1, str},        {"jet_hex", 1, 1, radix<16>},
    {"jet_oct", 1, 1, radix<8>},
};

constexpr ScalarFunction kOperatorFunctions[] = {
    {"jet_concat", 2, 2, concat},      {"jet_add", 2, 2, add},
    {"jet_intdiv", 2, 2, intdiv},      {"jet_mod", 2, 2, mod},
    {"jet_cstr_date", 1, 1, cstrDate},
};

} // namespace

std::span<const ScalarFunction> conversionFunctions() {
    return kConversionFunctions;
}
std::span<const ScalarFunction> operatorFunctions() {
    return kOperatorFunctions;
}

} // namespace tabulon::sqlfn
