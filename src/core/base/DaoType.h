// Column types. A native database keeps each column's Jet identity in its
// SQLite declared type, so that Field.Type answers with the DAO code Jet
// would give. The names are chosen with SQLite's affinity rules in mind:
// MEMO is declared as LONGTEXT (Jet's own synonym) because a declared type
// without TEXT in it would turn "0123" typed into a memo into the number 123.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tabulon {

// DAO field type codes.
enum class DaoType : std::int16_t {
    Unknown = 0,
    Boolean = 1,
    Byte = 2,
    Integer = 3, // 16-bit
    Long = 4,    // 32-bit; AutoNumber columns are Long too
    Currency = 5,
    Single = 6,
    Double = 7,
    Date = 8,
    Binary = 9,
    Text = 10,
    LongBinary = 11, // OLE object
    Memo = 12,
    Guid = 15,
    BigInt = 16,
    VarBinary = 17,
    Decimal = 20,
};

// The number types, Yes/No not counted.
constexpr bool isNumericType(DaoType type) {
    switch (type) {
    case DaoType::Byte:
    case DaoType::Integer:
    case DaoType::Long:
    case DaoType::Currency:
    case DaoType::Single:
    case DaoType::Double:
    case DaoType::BigInt:
    case DaoType::Decimal:
        return true;
    default:
        return false;
    }
}

struct ColumnType {
    DaoType type = DaoType::Text;
    int size = 0;            // characters for Text, bytes for Binary/VarBinary; 0 = default
    int precision = 0;       // Decimal only
    int scale = 0;           // Decimal only
    bool autoNumber = false; // Long counter, numbered by the engine
};

// The SQLite declared type written for a column of this type, for example
// "TEXT(50)", "LONGTEXT", "DATETIME". An AutoNumber gives "COUNTER".
std::string declaredTypeFor(const ColumnType& t);

// The column type behind a declared type. Understands what Tabulon writes and
// what other SQLite tools commonly write (INTEGER, REAL, VARCHAR(n), BLOB,
// BOOLEAN, ...); an empty or unknown declaration is a Memo-sized Text.
ColumnType columnTypeFromDeclared(std::string_view declared);

// The type named in Jet DDL (CREATE TABLE, PARAMETERS): TEXT, VARCHAR, CHAR,
// MEMO, LONGTEXT, BYTE, SHORT, SMALLINT, LONG, INT, INTEGER, COUNTER,
// AUTOINCREMENT, SINGLE, REAL, DOUBLE, FLOAT, CURRENCY, MONEY, DATETIME, DATE,
// YESNO, BIT, LOGICAL, BINARY, VARBINARY, LONGBINARY, OLEOBJECT, IMAGE, GUID,
// DECIMAL, NUMERIC. Case does not matter. nullopt for anything else.
std::optional<ColumnType> columnTypeFromJetName(std::string_view name, int size = 0,
                                                int precision = 0, int scale = 0);

// The engine's name of a type, for messages and the database summary.
std::string_view daoTypeName(DaoType t);

} // namespace tabulon
