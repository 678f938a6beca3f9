/*
 * Maps between DaoType column types and the text of declared column types. declaredTypeFor writes
 * one name per DaoType, with sizes. columnTypeFromDeclared reads such a name back, and also names
 * written by other tools. It splits the text with splitDeclared, settles a few SQLite names
 * itself, then asks columnTypeFromJetName, and ends in SQLite-style substring guesses.
 * columnTypeFromJetName looks the name up in kJetNames and fills default sizes. daoTypeName gives
 * the names shown to a user.
 */
#include "core/base/DaoType.h"

#include "core/base/AsciiText.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace tabulon {
namespace {

// One accepted type name; autoNumber is set only for COUNTER, AUTOINCREMENT and IDENTITY, all of
// which give Long.
struct JetName {
    std::string_view name;
    DaoType type;
    bool autoNumber;
};

// Searched front to back by exact match on the upper-cased name, so synonyms share a DaoType: INT,
// INTEGER and INTEGER4 all give Long.
constexpr std::array kJetNames = {
    JetName{"TEXT", DaoType::Text, false},
    JetName{"VARCHAR", DaoType::Text, false},
    JetName{"CHAR", DaoType::Text, false},
    JetName{"CHARACTER", DaoType::Text, false},
    JetName{"STRING", DaoType::Text, false},
    JetName{"NVARCHAR", DaoType::Text, false},
    JetName{"NCHAR", DaoType::Text, false},
    JetName{"ALPHANUMERIC", DaoType::Text, false},
    JetName{"MEMO", DaoType::Memo, false},
    JetName{"LONGTEXT", DaoType::Memo, false},
    JetName{"LONGCHAR", DaoType::Memo, false},
    JetName{"NOTE", DaoType::Memo, false},
    JetName{"NTEXT", DaoType::Memo, false},
    JetName{"BYTE", DaoType::Byte, false},
    JetName{"TINYINT", DaoType::Byte, false},
    JetName{"INTEGER1", DaoType::Byte, false},
    JetName{"SHORT", DaoType::Integer, false},
    JetName{"SMALLINT", DaoType::Integer, false},
    JetName{"INTEGER2", DaoType::Integer, false},
    JetName{"LONG", DaoType::Long, false},
    JetName{"INT", DaoType::Long, false},
    JetName{"INTEGER", DaoType::Long, false},
    JetName{"INTEGER4", DaoType::Long, false},
    JetName{"COUNTER", DaoType::Long, true},
    JetName{"AUTOINCREMENT", DaoType::Long, true},
    JetName{"IDENTITY", DaoType::Long, true},
    JetName{"SINGLE", DaoType::Single, false},
    JetName{"REAL", DaoType::Single, false},
    JetName{"FLOAT4", DaoType::Single, false},
    JetName{"IEEESINGLE", DaoType::Single, false},
    JetName{"DOUBLE", DaoType::Double, false},
    JetName{"FLOAT", DaoType::Double, false},
    JetName{"FLOAT8", DaoType::Double, false},
    JetName{"IEEEDOUBLE", DaoType::Double, false},
    JetName{"NUMBER", DaoType::Double, false},
    JetName{"CURRENCY", DaoType::Currency, false},
    JetName{"MONEY", DaoType::Currency, false},
    JetName{"DATETIME", DaoType::Date, false},
    JetName{"DATE", DaoType::Date, false},
    JetName{"TIME", DaoType::Date, false},
    JetName{"TIMESTAMP", DaoType::Date, false},
    JetName{"YESNO", DaoType::Boolean, false},
    JetName{"BIT", DaoType::Boolean, false},
    JetName{"LOGICAL", DaoType::Boolean, false},
    JetName{"LOGICAL1", DaoType::Boolean, false},
    JetName{"BOOLEAN", DaoType::Boolean, false},
    JetName{"BINARY", DaoType::Binary, false},
    JetName{"VARBINARY", DaoType::VarBinary, false},
    JetName{"LONGBINARY", DaoType::LongBinary, false},
    JetName{"OLEOBJECT", DaoType::LongBinary, false},
    JetName{"GENERAL", DaoType::LongBinary, false},
    JetName{"IMAGE", DaoType::LongBinary, false},
    JetName{"GUID", DaoType::Guid, false},
    JetName{"UNIQUEIDENTIFIER", DaoType::Guid, false},
    JetName{"DECIMAL", DaoType::Decimal, false},
    JetName{"NUMERIC", DaoType::Decimal, false},
    JetName{"DEC", DaoType::Decimal, false},
    JetName{"BIGINT", DaoType::BigInt, false},
};

// Splits "NAME(a,b)" into NAME and up to two numbers.
void splitDeclared(std::string_view text, std::string& name, int& a, int& b) {
    // Numbers that are absent or don't parse stay 0, since from_chars leaves its output untouched
    // on failure; "TEXT(abc)" gives TEXT, 0, 0.
    a = b = 0;
    auto open = text.find('(');
    // Without '(' the whole text is the name; " decimal ( 10 , 2 ) " gives DECIMAL, 10, 2.
    name = upperAscii(trimAsciiSpace(text.substr(0, open)));
    if (open == std::string_view::npos) return;
    auto close = text.find(')', open);
    // A missing ')' takes the arguments to the end of the text.
    std::string_view args = text.substr(
        open + 1, close == std::string_view::npos ? std::string_view::npos : close - open - 1);
    auto comma = args.find(',');
    auto parse = [](std::string_view s, int& out) {
        const std::string_view t = trimAsciiSpace(s);
        std::from_chars(t.data(), t.data() + t.size(), out);
    };
    parse(args.substr(0, comma), a);
    if (comma != std::string_view::npos) parse(args.substr(comma + 1), b);
}

} // namespace

std::string declaredTypeFor(const ColumnType& t) {
    // The counter flag wins over the type, so an autonumber column is written COUNTER whatever its
    // DaoType.
    if (t.autoNumber) return "COUNTER";
    switch (t.type) {
    case DaoType::Boolean:
        return "YESNO";
    case DaoType::Byte:
        return "BYTE";
    case DaoType::Integer:
        return "SHORT";
    case DaoType::Long:
        return "LONG";
    case DaoType::Currency:
        return "CURRENCY";
    case DaoType::Single:
        return "SINGLE";
    case DaoType::Double:
        return "DOUBLE";
    case DaoType::Date:
        return "DATETIME";
    case DaoType::Binary:
        // A size of zero or less is written as 255, the same default columnTypeFromJetName fills
        // in.
        return "BINARY(" + std::to_string(t.size > 0 ? t.size : 255) + ")";
    case DaoType::VarBinary:
        return "VARBINARY(" + std::to_string(t.size > 0 ? t.size : 255) + ")";
    case DaoType::Text:
        return "TEXT(" + std::to_string(t.size > 0 ? t.size : 255) + ")";
    case DaoType::LongBinary:
        return "LONGBINARY";
    case DaoType::Memo:
        return "LONGTEXT";
    case DaoType::Guid:
        return "GUID";
    case DaoType::BigInt:
        return "BIGINT";
    case DaoType::Decimal:
        // Precision defaults to 18 and scale is written as stored, so precision 0 with scale 2
        // gives DECIMAL(18,2).
        return "DECIMAL(" + std::to_string(t.precision > 0 ? t.precision : 18) + "," +
               std::to_string(t.scale) + ")";
    case DaoType::Unknown:
        break;
    }
    // Unknown falls out to LONGTEXT, which reads back as Memo.
    return "LONGTEXT";
}

ColumnType columnTypeFromDeclared(std::string_view declared) {
    std::string name;
    int a = 0, b = 0;
    splitDeclared(declared, name, a, b);
    // Only the first word names the type ("INTEGER PRIMARY KEY" is not stored
    // as declared type, but other tools write "INT NOT NULL" and the like).
    if (auto sp = name.find_first_of(" \t"); sp != std::string::npos) name.resize(sp);
    // An empty name, as from "" or "(10)", reads as Memo.
    if (name.empty()) return ColumnType{DaoType::Memo};
    if (name == "TEXT") {
        // Plain SQLite TEXT has no length: a memo. Tabulon always writes TEXT(n).
        if (a <= 0) return ColumnType{DaoType::Memo};
        return ColumnType{DaoType::Text, a};
    }
    // INTEGER and REAL are settled before the Jet table. INTEGER gives a Long without autoNumber,
    // and REAL gives a Double where the table would give Single.
    if (name == "INTEGER") return ColumnType{DaoType::Long};
    if (name == "REAL") return ColumnType{DaoType::Double}; // SQLite's REAL is 8 bytes
    if (name == "BLOB") return ColumnType{DaoType::LongBinary};
    if (name == "CLOB") return ColumnType{DaoType::Memo};
    // The one parsed first number serves as both size and precision. So TEXT(40) gets size 40, and
    // DECIMAL(10,2) gets precision 10 and scale 2.
    if (auto t = columnTypeFromJetName(name, a, a, b)) {
        if (t->type == DaoType::Text && t->size <= 0) t->size = 255;
        return *t;
    }
    // SQLite's own affinity rules for what other tools wrote.
    if (name.find("INT") != std::string::npos) return ColumnType{DaoType::Long};
    if (name.find("CHAR") != std::string::npos || name.find("TEXT") != std::string::npos)
        return ColumnType{DaoType::Memo};
    if (name.find("FLOA") != std::string::npos || name.find("DOUB") != std::string::npos)
        return ColumnType{DaoType::Double};
    // Any other name, known to neither the table nor the substring tests, reads as Memo.
    return ColumnType{DaoType::Memo};
}

std::optional<ColumnType> columnTypeFromJetName(std::string_view jetName, int size, int precision,
                                                int scale) {
    // Matching ignores ASCII letter case and surrounding white space; a name not in kJetNames
    // gives nullopt rather than a guess.
    const std::string name = upperAscii(trimAsciiSpace(jetName));
    for (const auto& n : kJetNames) {
        if (n.name != name) continue;
        ColumnType t{n.type};
        t.autoNumber = n.autoNumber;
        // Size is kept only for Text, Binary and VarBinary, each getting 255 when size is not
        // positive; other types ignore it.
        if (n.type == DaoType::Text) t.size = size > 0 ? size : 255;
        if (n.type == DaoType::Binary || n.type == DaoType::VarBinary)
            t.size = size > 0 ? size : 255;
        if (n.type == DaoType::Decimal) {
            t.precision = precision > 0 ? precision : 18;
            // Scale is taken as given, with no default or range check.
            t.scale = scale;
        }
        return t;
    }
    return std::nullopt;
}

// The type names shown to a user; Unknown, and any value the switch does not list, give "Unknown".
std::string_view daoTypeName(DaoType t) {
    switch (t) {
    case DaoType::Boolean:
        return "Yes/No";
    case DaoType::Byte:
        return "Byte";
    case DaoType::Integer:
        return "Integer";
    case DaoType::Long:
        return "Long Integer";
    case DaoType::Currency:
        return "Currency";
    case DaoType::Single:
        return "Single";
    case DaoType::Double:
        return "Double";
    case DaoType::Date:
        return "Date/Time";
    case DaoType::Binary:
        return "Binary";
    case DaoType::Text:
        return "Text";
    case DaoType::LongBinary:
        return "OLE Object";
    case DaoType::Memo:
        return "Memo";
    case DaoType::Guid:
        return "Replication ID";
    case DaoType::BigInt:
        return "Large Number";
    case DaoType::VarBinary:
        return "VarBinary";
    case DaoType::Decimal:
        return "Decimal";
    case DaoType::Unknown:
        break;
    }
    return "Unknown";
}

} // namespace tabulon
