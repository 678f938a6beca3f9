// The variant value that fields, search values and generator results carry.
// It mirrors the VBA variant closely enough that the Jet meaning of a value
// survives: Null is not Empty, a date is a day count, currency is exact to
// four decimals and True is -1.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tabulon {

// VarType codes as VBA reports them.
enum class VarType : int {
    Empty = 0,
    Null = 1,
    Integer = 2, // 16-bit
    Long = 3,    // 32-bit
    Single = 4,
    Double = 5,
    Currency = 6,
    Date = 7,
    String = 8,
    Object = 9,
    Boolean = 11,
    Byte = 17,
    ByteArray = 8209, // vbArray + vbByte: binary and OLE data
};

// Exact money: the amount times 10,000, as Jet stores it.
struct Currency {
    std::int64_t scaled = 0;
    static Currency fromDouble(double amount);
    double toDouble() const { return static_cast<double>(scaled) / 10000.0; }
    bool operator==(const Currency&) const = default;
};

// A point in time as Jet keeps it: days since 1899-12-30, the fraction being
// the time of day (see JetDate.h for conversions).
struct DateValue {
    double days = 0.0;
    bool operator==(const DateValue&) const = default;
};

// Anything a value can refer to (an open recordset, for instance).
class ValueObject {
public:
    virtual ~ValueObject() = default;
};

class Value {
public:
    Value() = default; // Empty
    static Value null();
    static Value integer(std::int16_t v);
    static Value longInt(std::int32_t v);
    static Value byte(std::uint8_t v);
    static Value single(float v);
    static Value dbl(double v);
    static Value currency(Currency v);
    static Value date(DateValue v);
    static Value text(std::string v);
    static Value boolean(bool v);
    static Value bytes(std::vector<std::uint8_t> v);
    static Value object(std::shared_ptr<ValueObject> v);

    VarType type() const { return m_type; }
    bool isEmpty() const { return m_type == VarType::Empty; }
    bool isNull() const { return m_type == VarType::Null; }
    bool isText() const { return m_type == VarType::String; }
    bool isDate() const { return m_type == VarType::Date; }
    bool isNumeric() const; // integer, long, byte, single, double, currency

    // Typed access; each throws std::logic_error when the type differs.
    std::int64_t asInteger() const; // integer, long, byte, boolean
    double asDouble() const;        // any numeric kind, boolean, date
    Currency asCurrency() const;
    DateValue asDate() const;
    const std::string& asText() const;
    bool asBoolean() const;
    const std::vector<std::uint8_t>& asBytes() const;
    std::shared_ptr<ValueObject> asObject() const;

    // The text VBA's CStr would give; Empty and Null give empty text.
    // Dates use the configured short date and long time (JetDate.h).
    std::string toText() const;

    // Same kind and same content. Single and Double do not compare equal.
    bool operator==(const Value& other) const;

private:
    VarType m_type = VarType::Empty;
    std::int64_t m_int = 0;
    double m_double = 0.0;
    std::string m_text;
    std::shared_ptr<std::vector<std::uint8_t>> m_bytes;
    std::shared_ptr<ValueObject> m_object;
};

// Short VBA type name of a value, for messages ("String", "Date", ...).
std::string_view varTypeLabel(VarType t);

} // namespace tabulon
