// Argument reading shared by every registered function.
#include "core/data/sqlfunctions/SqlCall.h"

#include "core/base/JetDate.h"
#include "core/data/sqlfunctions/FunctionError.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace tabulon::sqlfn {

// Every argument reader reports bad input through this throw. runScalar catches the ArgumentError
// and turns it into the Jet data type mismatch error, prefixed with the function's name.
void mismatch(const std::string& message) {
    throw ArgumentError(message);
}

// Goes through the shared Value type, so a double reads the same here as anywhere else the program
// turns one into text.
std::string doubleText(double d) {
    return Value::dbl(d).toText();
}

// Returns false on anything it cannot read whole, and then out is left untouched. Spaces and tabs
// at either end are dropped first.
bool parseVbaNumber(std::string_view text, double& out) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    if (text.empty()) return false;
    if (text.size() > 2 && text[0] == '&') {
        // OR-ing 0x20 lowercases an ASCII letter, so "&H" and "&h" both select base 16 and "&O"
        // and "&o" base 8. Any other character after '&' fails.
        const char kind = static_cast<char>(text[1] | 0x20);
        const int base = kind == 'h' ? 16 : kind == 'o' ? 8 : 0;
        if (base == 0) return false;
        std::uint64_t v = 0;
        auto [end, ec] = std::from_chars(text.data() + 2, text.data() + text.size(), v, base);
        // The digits must fill the rest of the text and fit in 32 bits, and from_chars into an
        // unsigned type rejects a sign, so "&H-1" fails. The 16-bit reading needs hex and at most
        // four digits: "&H8000" gives -32768, while "&H0FFFF" (seven characters) gives 65535, and
        // octal never takes that reading.
        if (ec != std::errc() || end != text.data() + text.size() || v > 0xFFFFFFFFu) return false;
        // Like VBA, &HFFFF and &HFFFFFFFF are negative: the Integer and Long readings.
        if (text.size() <= 6 && base == 16 && v > 0x7FFF && v <= 0xFFFF)
            out = static_cast<double>(static_cast<std::int16_t>(v));
        else if (v > 0x7FFFFFFF)
            out = static_cast<double>(static_cast<std::int32_t>(static_cast<std::uint32_t>(v)));
        else
            out = static_cast<double>(v);
        return true;
    }
    // The sign is taken off by hand because from_chars accepts '-' but not '+'. The digit-or-point
    // test that follows also stops from_chars from accepting "inf", "nan" or a second sign.
    bool negative = false;
    if (text.front() == '+' || text.front() == '-') {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty() ||
        !(std::isdigit(static_cast<unsigned char>(text.front())) || text.front() == '.'))
        return false;
    double v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // from_chars must reach the end, so "12abc" fails rather than giving 12.
    if (ec != std::errc() || end != text.data() + text.size()) return false;
    out = negative ? -v : v;
    return true;
}

bool Call::isNull(int i) const {
    return sqlite3_value_type(raw(i)) == SQLITE_NULL;
}

// Stops at the first Null; a call with no arguments gives false.
bool Call::anyNull() const {
    for (int i = 0; i < count(); ++i)
        if (isNull(i)) return true;
    return false;
}

std::string Call::text(int i) const {
    sqlite3_value* v = raw(i);
    switch (sqlite3_value_type(v)) {
    // Integers print exactly through to_string rather than through a double, so 9007199254740993
    // keeps its last digit.
    case SQLITE_INTEGER:
        return std::to_string(sqlite3_value_int64(v));
    case SQLITE_FLOAT:
        return doubleText(sqlite3_value_double(v));
    // Null reads as empty text, so callers that must tell Null apart check isNull first.
    case SQLITE_NULL:
        return {};
    default: {
        const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
        // The byte count is taken after sqlite3_value_text, so it is the length of the UTF-8 form;
        // the explicit length also keeps any embedded zero bytes.
        return p ? std::string(p, static_cast<std::size_t>(sqlite3_value_bytes(v))) : std::string();
    }
    }
}

double Call::number(int i) const {
    sqlite3_value* v = raw(i);
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        return static_cast<double>(sqlite3_value_int64(v));
    case SQLITE_FLOAT:
        return sqlite3_value_double(v);
    case SQLITE_NULL:
        // mismatch never returns, so no case falls through into the next one.
        mismatch("Null where a number is needed");
    case SQLITE_TEXT: {
        // Text is tried in order as a VBA number, then the words True and False, then an ISO
        // date's day count. So "&H10" gives 16 and "True" gives -1.
        const std::string t = text(i);
        double d = 0;
        if (parseVbaNumber(t, d)) return d;
        if (t == "True") return -1; // as VBA reads a boolean's text
        if (t == "False") return 0;
        if (auto date = parseIsoText(t)) return date->days;
        mismatch("'" + t + "' is not a number");
    }
    default:
        mismatch("binary data where a number is needed");
    }
}

// Integers pass through untouched. Everything else rounds through nearbyint, which in the default
// rounding mode takes 2.5 to 2 and 3.5 to 4.
std::int64_t Call::whole(int i) const {
    if (isInteger(i)) return sqlite3_value_int64(raw(i));
    const double d = std::nearbyint(number(i));
    // The bounds sit just inside the int64 range so the cast is defined. NaN fails both
    // comparisons and is rejected too.
    if (!(d >= -9.2e18 && d <= 9.2e18)) mismatch("number out of range");
    return static_cast<std::int64_t>(d);
}

// A missing argument (i past the count) and a Null one both give fallback. Any other value goes
// through whole and may throw.
std::int64_t Call::wholeOr(int i, std::int64_t fallback) const {
    return has(i) && !isNull(i) ? whole(i) : fallback;
}

DateValue Call::date(int i) const {
    sqlite3_value* v = raw(i);
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT: {
        // sqlite3_value_double also converts an integer, so both numeric kinds are read as a day
        // count.
        const double d = sqlite3_value_double(v);
        // Years 100 to 9999, as Jet allows.
        if (!(d >= -657434.0 && d < 2958466.0)) mismatch(doubleText(d) + " is not a valid date");
        return DateValue{d};
    }
    case SQLITE_TEXT: {
        const std::string t = text(i);
        // ISO text is tried before the forms users type.
        if (auto d = parseIsoText(t)) return *d;
        if (auto d = parseDateText(t)) return *d;
        mismatch("'" + t + "' is not a date");
    }
    case SQLITE_NULL:
        mismatch("Null where a date is needed");
    default:
        mismatch("binary data where a date is needed");
    }
}

void Call::setText(const std::string& s) const {
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so s may go away once this returns.
    sqlite3_result_text64(m_ctx, s.data(), s.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

void Call::setDouble(double v) const {
    // NaN and infinities become an argument error instead of a stored result.
    if (!std::isfinite(v)) mismatch("the result is not a finite number");
    sqlite3_result_double(m_ctx, v);
}

void Call::setDate(DateValue d) const {
    // The same range date() accepts, so any date written here reads back through date().
    if (!(d.days >= -657434.0 && d.days < 2958466.0)) mismatch("the date is out of range");
    setText(toIsoText(d));
}

// The ScalarFunction comes back as the function's user data. Each call wraps argc and argv in a
// Call for the body.
void runScalar(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    const auto* fn = static_cast<const ScalarFunction*>(sqlite3_user_data(ctx));
    try {
        fn->body(Call(ctx, argc, argv));
    } catch (const ArgumentError& e) {
        raiseJetError(ctx, JetErrorCode::DataTypeMismatch, std::string(fn->name) + ": " + e.what());
    } catch (const std::bad_alloc&) {
        sqlite3_result_error_nomem(ctx);
    } catch (const std::exception& e) {
        // Any other failure becomes a plain SQLite error; -1 lets SQLite read the message up to
        // its terminating zero.
        const std::string message = std::string(fn->name) + ": " + e.what();
        sqlite3_result_error(ctx, message.c_str(), -1);
    }
}

} // namespace tabulon::sqlfn
