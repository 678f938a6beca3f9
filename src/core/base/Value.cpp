/*
 * Builds and reads the variant value. Each factory sets the type tag and fills one storage slot:
 * m_int holds the integer kinds, currency's scaled amount and booleans; m_double holds single,
 * double and date; the remaining kinds use the text, byte or object members. The typed readers
 * check the tag, widen where allowed and otherwise throw through wrongType. toText and operator==
 * read the same slot the factory filled.
 */
#include "core/base/Value.h"

#include "core/base/JetDate.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace tabulon {

Currency Currency::fromDouble(double amount) {
    // Rounds to the nearest scaled unit: 1.23456 gives 12345.6, which is stored as 12346.
    return Currency{static_cast<std::int64_t>(std::llround(amount * 10000.0))};
}

Value Value::null() {
    Value v;
    v.m_type = VarType::Null;
    return v;
}

Value Value::integer(std::int16_t x) {
    Value v;
    v.m_type = VarType::Integer;
    v.m_int = x;
    return v;
}

Value Value::longInt(std::int32_t x) {
    Value v;
    v.m_type = VarType::Long;
    v.m_int = x;
    return v;
}

Value Value::byte(std::uint8_t x) {
    Value v;
    v.m_type = VarType::Byte;
    v.m_int = x;
    return v;
}

Value Value::single(float x) {
    Value v;
    v.m_type = VarType::Single;
    v.m_double = x;
    return v;
}

Value Value::dbl(double x) {
    Value v;
    v.m_type = VarType::Double;
    v.m_double = x;
    return v;
}

Value Value::currency(Currency x) {
    Value v;
    v.m_type = VarType::Currency;
    v.m_int = x.scaled;
    return v;
}

Value Value::date(DateValue x) {
    Value v;
    v.m_type = VarType::Date;
    v.m_double = x.days;
    return v;
}

Value Value::text(std::string x) {
    Value v;
    v.m_type = VarType::String;
    v.m_text = std::move(x);
    return v;
}

Value Value::boolean(bool x) {
    Value v;
    v.m_type = VarType::Boolean;
    // True is stored as -1, so asInteger on True gives -1.
    v.m_int = x ? -1 : 0;
    return v;
}

Value Value::bytes(std::vector<std::uint8_t> x) {
    Value v;
    v.m_type = VarType::ByteArray;
    // The vector is held through a shared pointer, so copies of this Value share one vector.
    v.m_bytes = std::make_shared<std::vector<std::uint8_t>>(std::move(x));
    return v;
}

Value Value::object(std::shared_ptr<ValueObject> x) {
    Value v;
    v.m_type = VarType::Object;
    v.m_object = std::move(x);
    return v;
}

bool Value::isNumeric() const {
    switch (m_type) {
    case VarType::Integer:
    case VarType::Long:
    case VarType::Byte:
    case VarType::Single:
    case VarType::Double:
    case VarType::Currency:
        return true;
    default:
        return false;
    }
}

namespace {
// Marked noreturn so that the readers below may end their switch on it without a return statement.
[[noreturn]] void wrongType(VarType have, const char* want) {
    throw std::logic_error(std::string("value of type ") + std::string(varTypeLabel(have)) +
                           " read as " + want);
}
} // namespace

std::int64_t Value::asInteger() const {
    switch (m_type) {
    case VarType::Integer:
    case VarType::Long:
    case VarType::Byte:
    case VarType::Boolean:
        // Boolean is accepted here even though isNumeric excludes it, so True reads as -1.
        return m_int;
    default:
        wrongType(m_type, "an integer");
    }
}

double Value::asDouble() const {
    switch (m_type) {
    case VarType::Integer:
    case VarType::Long:
    case VarType::Byte:
    case VarType::Boolean:
        return static_cast<double>(m_int);
    case VarType::Currency:
        return Currency{m_int}.toDouble();
    case VarType::Single:
    case VarType::Double:
    // A date reads as its day count, with the time of day as the fraction.
    case VarType::Date:
        return m_double;
    default:
        wrongType(m_type, "a number");
    }
}

Currency Value::asCurrency() const {
    if (m_type == VarType::Currency) return Currency{m_int};
    // The other numeric kinds go through double and are rounded to four decimals. A boolean is not
    // numeric, so it throws.
    if (isNumeric()) return Currency::fromDouble(asDouble());
    wrongType(m_type, "currency");
}

DateValue Value::asDate() const {
    if (m_type != VarType::Date) wrongType(m_type, "a date");
    return DateValue{m_double};
}

const std::string& Value::asText() const {
    if (m_type != VarType::String) wrongType(m_type, "text");
    return m_text;
}

bool Value::asBoolean() const {
    if (m_type == VarType::Boolean) return m_int != 0;
    // Any nonzero number is true, including currency with scaled 1 (0.0001).
    if (isNumeric()) return asDouble() != 0.0;
    wrongType(m_type, "a boolean");
}

const std::vector<std::uint8_t>& Value::asBytes() const {
    if (m_type != VarType::ByteArray) wrongType(m_type, "bytes");
    return *m_bytes;
}

std::shared_ptr<ValueObject> Value::asObject() const {
    if (m_type != VarType::Object) wrongType(m_type, "an object");
    return m_object;
}

namespace {
// VBA writes doubles with up to 15 significant digits and no trailing zeros.
std::string formatDouble(double d, int digits) {
    if (std::isnan(d)) return "NaN";
    if (std::isinf(d)) return d > 0 ? "Infinity" : "-Infinity";
    char buf[64];
    // %g with a precision drops trailing zeros and switches to exponent form for very large or
    // very small magnitudes, so 1e20 comes out as 1e+20 before the case change.
    std::snprintf(buf, sizeof buf, "%.*g", digits, d);
    std::string s = buf;
    // VBA writes 1E+20 rather than 1e+20.
    for (auto& c : s)
        if (c == 'e') c = 'E';
    return s;
}

std::string formatCurrency(std::int64_t scaled) {
    const bool negative = scaled < 0;
    // Work in unsigned to survive INT64_MIN.
    std::uint64_t magnitude =
        negative ? 0 - static_cast<std::uint64_t>(scaled) : static_cast<std::uint64_t>(scaled);
    std::string s = std::to_string(magnitude / 10000);
    std::uint64_t frac = magnitude % 10000;
    if (frac != 0) {
        char buf[8];
        // Four digits keep the leading zeros. Scaled 50 gives "0050", which trims to "005" and
        // prints "0.005". Scaled -12500 gives "1" and "25", which prints "-1.25".
        std::snprintf(buf, sizeof buf, "%04llu", static_cast<unsigned long long>(frac));
        std::string f = buf;
        while (!f.empty() && f.back() == '0')
            f.pop_back();
        s += "." + f;
    }
    return negative ? "-" + s : s;
}
} // namespace

std::string Value::toText() const {
    switch (m_type) {
    case VarType::Empty:
    case VarType::Null:
        return {};
    case VarType::Integer:
    case VarType::Long:
    case VarType::Byte:
        return std::to_string(m_int);
    case VarType::Boolean:
        return m_int ? "True" : "False";
    case VarType::Single:
        // Single keeps 7 significant digits, so 0.1f, widened to 0.100000001490116, prints as 0.1.
        return formatDouble(m_double, 7);
    case VarType::Double:
        return formatDouble(m_double, 15);
    case VarType::Currency:
        return formatCurrency(m_int);
    case VarType::Date:
        return toGeneralDateText(DateValue{m_double});
    case VarType::String:
        return m_text;
    case VarType::ByteArray:
        // The bytes are copied as raw characters, without any decoding.
        return std::string(m_bytes->begin(), m_bytes->end());
    case VarType::Object:
        return {};
    }
    // Reached only by a VarType value outside the enumerators.
    return {};
}

bool Value::operator==(const Value& o) const {
    if (m_type != o.m_type) return false;
    switch (m_type) {
    case VarType::Empty:
    case VarType::Null:
        return true;
    case VarType::Single:
    case VarType::Double:
    case VarType::Date:
        // This is a plain double comparison, so a NaN never equals itself.
        return m_double == o.m_double;
    case VarType::String:
        return m_text == o.m_text;
    case VarType::ByteArray:
        return *m_bytes == *o.m_bytes;
    case VarType::Object:
        // Objects are equal only when both point to the same instance.
        return m_object == o.m_object;
    default:
        // Integer kinds, currency and boolean compare their m_int. Because the types must match
        // first, Integer 1 and Long 1 are unequal.
        return m_int == o.m_int;
    }
}

std::string_view varTypeLabel(VarType t) {
    switch (t) {
    case VarType::Empty:
        return "Empty";
    case VarType::Null:
        return "Null";
    case VarType::Integer:
        return "Integer";
    case VarType::Long:
        return "Long";
    case VarType::Single:
        return "Single";
    case VarType::Double:
        return "Double";
    case VarType::Currency:
        return "Currency";
    case VarType::Date:
        return "Date";
    case VarType::String:
        return "String";
    case VarType::Object:
        return "Object";
    case VarType::Boolean:
        return "Boolean";
    case VarType::Byte:
        return "Byte";
    case VarType::ByteArray:
        return "Byte()";
    }
    // Returned for a value outside the named enumerators.
    return "Unknown";
}

} // namespace tabulon
