/*
 * Converts values both ways between what SQLite stores and the Jet column types. readColumnValue
 * checks a cell's storage class. When that storage can carry the declared DaoType, it builds the
 * matching Value; otherwise it falls back to storedKind, which mirrors the storage class.
 * daoTypeOfStorage gives that same mapping as a type. convertForColumn goes the other way: before
 * binding, it coerces a Value into the kind the column stores, parsing text through parseNumber,
 * parseBoolean and the date parsers. It throws through mismatch, or with FieldTooSmall, when the
 * value cannot fit. Null in either direction stays Null, and Empty written to a column becomes
 * Null.
 */
#include "core/data/engine/ValueConvert.h"

#include "core/base/JetDate.h"
#include "core/base/JetError.h"
#include "core/base/Utf8.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace tabulon::engine {

namespace {

// Stored integers that fit 32 bits become a Long; wider ones become a Double, so 3000000000 reads
// as the Double 3.0e9, which is exact only up to 2^53.
Value integerOrDouble(std::int64_t v) {
    if (v >= std::numeric_limits<std::int32_t>::min() &&
        v <= std::numeric_limits<std::int32_t>::max())
        return Value::longInt(static_cast<std::int32_t>(v));
    return Value::dbl(static_cast<double>(v));
}

// The text pointer is fetched before the byte count, so the count is for the UTF-8 form. The
// length comes from the count, not a terminator. A null pointer, as for a NULL cell, gives an
// empty view. The view points into SQLite's buffer and lasts only until the statement steps or the
// column is read another way.
std::string_view textAt(sqlite3_stmt* stmt, int col) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, col));
    if (!text) return {};
    return {text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, col))};
}

// Copies into an owned vector. For a cell holding text or a number, SQLite returns that value's
// text bytes, so binary columns always get bytes.
Value blobAt(sqlite3_stmt* stmt, int col) {
    const auto* data = static_cast<const std::uint8_t*>(sqlite3_column_blob(stmt, col));
    const int size = sqlite3_column_bytes(stmt, col);
    return Value::bytes(std::vector<std::uint8_t>(data, data + size));
}

// The fallback used when the declared type cannot take what is stored. The default branch covers
// text storage, because NULL is handled before this is reached.
Value storedKind(sqlite3_stmt* stmt, int col, int storage) {
    switch (storage) {
    case SQLITE_INTEGER:
        return integerOrDouble(sqlite3_column_int64(stmt, col));
    case SQLITE_FLOAT:
        return Value::dbl(sqlite3_column_double(stmt, col));
    case SQLITE_BLOB:
        return blobAt(stmt, col);
    default:
        return Value::text(std::string(textAt(stmt, col)));
    }
}

bool isNumericStorage(int storage) {
    return storage == SQLITE_INTEGER || storage == SQLITE_FLOAT;
}

} // namespace

// The same mapping storedKind uses, given as a type. Integers map to Long even though values wider
// than 32 bits read back as Double.
DaoType daoTypeOfStorage(int sqliteType) {
    switch (sqliteType) {
    case SQLITE_INTEGER:
        return DaoType::Long;
    case SQLITE_FLOAT:
        return DaoType::Double;
    case SQLITE_BLOB:
        return DaoType::LongBinary;
    default:
        return DaoType::Text;
    }
}

// Each case either returns the declared kind or breaks out to storedKind at the end.
Value readColumnValue(sqlite3_stmt* stmt, int col, DaoType type) {
    const int storage = sqlite3_column_type(stmt, col);
    if (storage == SQLITE_NULL) return Value::null();
    // A foreign file may hold anything in any column: a value that cannot take
    // the column's kind is shown as it is stored rather than altered.
    switch (type) {
    case DaoType::Boolean:
        if (!isNumericStorage(storage)) break;
        // Any nonzero number is true, so both -1 and 1 read as true; text storage falls back to
        // text.
        return Value::boolean(sqlite3_column_double(stmt, col) != 0.0);
    case DaoType::Byte: {
        if (storage != SQLITE_INTEGER) break;
        const auto v = sqlite3_column_int64(stmt, col);
        // An out-of-range integer is shown as stored instead of wrapped: 300 in a Byte column
        // reads as the Long 300.
        if (v < 0 || v > 255) return integerOrDouble(v);
        return Value::byte(static_cast<std::uint8_t>(v));
    }
    case DaoType::Integer: {
        if (storage != SQLITE_INTEGER) break;
        const auto v = sqlite3_column_int64(stmt, col);
        // Likewise, 40000 in an Integer column reads as the Long 40000 instead of wrapping to a
        // negative number.
        if (v < -32768 || v > 32767) return integerOrDouble(v);
        return Value::integer(static_cast<std::int16_t>(v));
    }
    case DaoType::Long:
    case DaoType::BigInt:
        if (storage != SQLITE_INTEGER) break;
        return integerOrDouble(sqlite3_column_int64(stmt, col));
    case DaoType::Currency:
        if (!isNumericStorage(storage)) break;
        return Value::currency(Currency::fromDouble(sqlite3_column_double(stmt, col)));
    case DaoType::Single:
        if (!isNumericStorage(storage)) break;
        // Narrowed to float, so digits beyond float precision are lost.
        return Value::single(static_cast<float>(sqlite3_column_double(stmt, col)));
    case DaoType::Double:
    case DaoType::Decimal:
        if (!isNumericStorage(storage)) break;
        return Value::dbl(sqlite3_column_double(stmt, col));
    case DaoType::Date:
        if (storage == SQLITE_TEXT) {
            // Text that parseIsoText rejects breaks out and is shown as the stored text.
            if (auto d = parseIsoText(textAt(stmt, col))) return Value::date(*d);
        } else if (isNumericStorage(storage)) {
            // A number is taken directly as the DateValue serial.
            return Value::date(DateValue{sqlite3_column_double(stmt, col)});
        }
        break;
    case DaoType::Text:
    case DaoType::Memo:
    case DaoType::Guid:
        // A blob in a text column is kept as bytes.
        if (storage == SQLITE_BLOB) break;
        return Value::text(std::string(textAt(stmt, col)));
    case DaoType::Binary:
    case DaoType::VarBinary:
    case DaoType::LongBinary:
        // Binary columns take bytes whatever the storage class, including text and numbers.
        return blobAt(stmt, col);
    case DaoType::Unknown:
        break;
    }
    return storedKind(stmt, col, storage);
}

namespace {

// Never returns. Callers rely on this and read the value unchecked on the lines after a call. Text
// values appear quoted in the message; other values are named by their variant type.
[[noreturn]] void mismatch(const Value& value, const ColumnType& type, std::string_view field,
                           std::string_view source) {
    std::string text = "the value ";
    if (value.isText())
        text += "'" + value.asText() + "'";
    else
        text += "of type " + std::string(varTypeLabel(value.type()));
    text += " does not fit field '" + std::string(field) + "' (" +
            std::string(daoTypeName(type.type)) + ")";
    throw JetError::make(JetErrorCode::DataTypeMismatch, text, std::string(source));
}

// Spaces and tabs around the number are dropped, and so is one leading '+', which from_chars would
// reject. The whole rest must parse, and from_chars ignores the locale: " +3.5 " gives 3.5, while
// "12abc" and "1,5" fail. Infinities, NaN and out-of-range input such as "1e400" give nullopt.
std::optional<double> parseNumber(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    double v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v))
        return std::nullopt;
    return v;
}

std::optional<bool> parseBoolean(std::string_view text) {
    // ASCII letters are lowercased and every space is removed, so " Y e S " matches "yes"; tabs
    // are kept.
    std::string lower;
    for (char c : text)
        if (c != ' ') lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (lower == "true" || lower == "yes" || lower == "on") return true;
    if (lower == "false" || lower == "no" || lower == "off") return false;
    // Otherwise the original text is read as a number: "0" is false, while " -1 " and "2.5" are
    // true.
    if (auto n = parseNumber(text)) return *n != 0.0;
    return std::nullopt;
}

// The number a value stands for, for a numeric column.
std::optional<double> numberOf(const Value& v) {
    // Text must parse completely. Byte arrays have no number. Other kinds go through asDouble.
    if (v.isText()) return parseNumber(v.asText());
    if (v.type() == VarType::ByteArray) return std::nullopt;
    return v.asDouble();
}

Value wholeNumber(double n, double lo, double hi, const Value& value, const ColumnType& type,
                  std::string_view field, std::string_view source) {
    // VBA rounds half to even when a fraction goes into a whole-number type.
    const double r = std::nearbyint(n);
    // The range check comes after rounding: 255.4 rounds to 255 and fits a Byte, but 255.5 rounds
    // to the even 256 and is rejected.
    if (r < lo || r > hi) mismatch(value, type, field, source);
    switch (type.type) {
    case DaoType::Byte:
        return Value::byte(static_cast<std::uint8_t>(r));
    case DaoType::Integer:
        return Value::integer(static_cast<std::int16_t>(r));
    // Long and BigInt both end up here as a 32-bit Long.
    default:
        return Value::longInt(static_cast<std::int32_t>(r));
    }
}

} // namespace

Value convertForColumn(const Value& value, const ColumnType& type, std::string_view field,
                       std::string_view source) {
    // Null and Empty both bind as SQL NULL, whatever the column type.
    if (value.isNull() || value.isEmpty()) return Value::null();
    if (value.type() == VarType::Object) mismatch(value, type, field, source);

    switch (type.type) {
    case DaoType::Text:
    case DaoType::Memo:
    case DaoType::Guid:
    case DaoType::Unknown: {
        // Byte arrays are refused for text columns and are never turned into text.
        if (value.type() == VarType::ByteArray) mismatch(value, type, field, source);
        // A date put in a text column reads as the user sees dates.
        std::string text = value.isDate() ? toGeneralDateText(value.asDate()) : value.toText();
        // Only Text has a limit: its declared size, or 255 when none is given. Memo, Guid and
        // Unknown use 0, meaning no limit. Length is measured with utf8::count, not in bytes.
        const std::size_t limit =
            type.type == DaoType::Text ? (type.size > 0 ? type.size : 255) : 0;
        if (limit && utf8::count(text) > limit)
            throw JetError::make(JetErrorCode::FieldTooSmall,
                                 "'" + std::string(field) + "' (the text has " +
                                     std::to_string(utf8::count(text)) +
                                     " characters; the field holds " + std::to_string(limit) + ")",
                                 std::string(source));
        return Value::text(std::move(text));
    }
    case DaoType::Boolean: {
        // Text must be a word or number that parseBoolean knows; it never reaches numberOf.
        if (value.isText()) {
            if (auto b = parseBoolean(value.asText())) return Value::boolean(*b);
            mismatch(value, type, field, source);
        }
        auto n = numberOf(value);
        if (!n) mismatch(value, type, field, source);
        return Value::boolean(*n != 0.0);
    }
    case DaoType::Byte:
    case DaoType::Integer:
    case DaoType::Long:
    case DaoType::BigInt: {
        auto n = numberOf(value);
        // A date is refused here even though it has a number.
        if (!n || value.type() == VarType::Date) mismatch(value, type, field, source);
        if (type.type == DaoType::Byte) return wholeNumber(*n, 0, 255, value, type, field, source);
        if (type.type == DaoType::Integer)
            return wholeNumber(*n, -32768, 32767, value, type, field, source);
        // Long and BigInt share the 32-bit range.
        return wholeNumber(*n, -2147483648.0, 2147483647.0, value, type, field, source);
    }
    case DaoType::Currency: {
        // A Currency value passes through unchanged, so no double round trip touches it.
        if (value.type() == VarType::Currency) return value;
        auto n = numberOf(value);
        // Magnitudes above this bound are refused before Currency::fromDouble sees them.
        if (!n || std::fabs(*n) > 922337203685477.0) mismatch(value, type, field, source);
        return Value::currency(Currency::fromDouble(*n));
    }
    case DaoType::Single: {
        auto n = numberOf(value);
        // Refuses values whose magnitude exceeds the largest float, which the cast would turn into
        // infinity.
        if (!n || std::fabs(*n) > std::numeric_limits<float>::max())
            mismatch(value, type, field, source);
        return Value::single(static_cast<float>(*n));
    }
    case DaoType::Double:
    case DaoType::Decimal: {
        auto n = numberOf(value);
        if (!n) mismatch(value, type, field, source);
        return Value::dbl(*n);
    }
    case DaoType::Date: {
        // Dates pass through unchanged; text goes through parseDateText.
        if (value.isDate()) return value;
        if (value.isText()) {
            if (auto d = parseDateText(value.asText())) return Value::date(*d);
            mismatch(value, type, field, source);
        }
        auto n = numberOf(value);
        if (!n) mismatch(value, type, field, source);
        // A number is taken as a date serial and kept only if toCivil gives a valid calendar date.
        const DateValue d{*n};
        if (!isValidCivil(toCivil(d))) mismatch(value, type, field, source);
        return Value::date(d);
    }
    case DaoType::Binary:
    case DaoType::VarBinary:
    case DaoType::LongBinary: {
        std::vector<std::uint8_t> bytes;
        // Byte arrays are used as they are, and text contributes its raw bytes. Binary and
        // VarBinary with a declared size are checked against it; LongBinary has no limit.
        if (value.type() == VarType::ByteArray)
            bytes = value.asBytes();
        else if (value.isText())
            bytes.assign(value.asText().begin(), value.asText().end());
        else
            mismatch(value, type, field, source);
        if (type.type != DaoType::LongBinary && type.size > 0 &&
            bytes.size() > static_cast<std::size_t>(type.size))
            throw JetError::make(JetErrorCode::FieldTooSmall,
                                 "'" + std::string(field) + "' (the data has " +
                                     std::to_string(bytes.size()) + " bytes; the field holds " +
                                     std::to_string(type.size) + ")",
                                 std::string(source));
        return Value::bytes(std::move(bytes));
    }
    }
    // Reached only when type.type holds a value outside the listed enumerators.
    mismatch(value, type, field, source);
}

} // namespace tabulon::engine
