#include "core/data/jetsql/Keywords.h"

#include "core/base/AsciiText.h"

#include <array>

namespace tabulon::jetsql {
namespace {

// Every word here ends a name or an expression somewhere: "FROM People p
// WHERE" needs WHERE reserved so that it is not read as the alias, and
// "Select * From Order Details" must fail rather than read "Details" as an
// alias of a table called Order. LEFT and RIGHT are also functions; the
// expression parser takes them as calls when "(" follows. ASC and DESC stay
// names ("ORDER BY Desc DESC" sorts a field called Desc) because the grammar
// only looks for them after a complete sort term.
constexpr std::array<std::string_view, 49> kReserved = {
    "ALL",        "ALTER",      "AND",    "AS",       "BETWEEN",     "BY",    "COLUMN",
    "CONSTRAINT", "CREATE",     "DELETE", "DISTINCT", "DISTINCTROW", "DROP",  "EQV",
    "EXISTS",     "FALSE",      "FROM",   "GROUP",    "HAVING",      "IMP",   "IN",
    "INDEX",      "INNER",      "INSERT", "INTO",     "IS",          "JOIN",  "LEFT",
    "LIKE",       "MOD",        "NOT",    "NULL",     "ON",          "OR",    "ORDER",
    "OUTER",      "PARAMETERS", "PIVOT",  "RIGHT",    "SELECT",      "SET",   "TABLE",
    "TOP",        "TRANSFORM",  "TRUE",   "UNION",    "UPDATE",      "WHERE", "XOR",
};

} // namespace

bool isReservedWord(std::string_view word) {
    for (auto k : kReserved)
        if (equalsAsciiNoCase(word, k)) return true;
    return false;
}

} // namespace tabulon::jetsql
