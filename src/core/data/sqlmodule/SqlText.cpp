#include "core/data/sqlmodule/SqlText.h"

#include "core/base/AsciiText.h"
#include "core/base/JetError.h"
#include "core/data/jetsql/Keywords.h"

#include <algorithm>
#include <array>

namespace tabulon {

namespace {

// Words Jet will not read as a bare name beyond those the translator
// reserves. A table called "Select" or "Order" must be bracketed: "Select *
// From Order;" fails where "[Order]" works.
constexpr std::array<std::string_view, 25> kJetOnlyReservedWords = {
    "ADD",     "ANY",       "ASC",        "DATABASE", "DESC",   "DISALLOW",    "FOREIGN",
    "FULL",    "IGNORE",    "KEY",        "NO",       "OFF",    "OWNERACCESS", "PERCENT",
    "PRIMARY", "PROCEDURE", "REFERENCES", "SOME",     "UNIQUE", "VALUE",       "VALUES",
    "WITH",    "YES",       "LEVEL",      "USER"};

bool isAsciiLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool isAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

std::string escapeApostrophes(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        out += c;
        if (c == '\'') out += '\'';
    }
    return out;
}

std::string sqlTextLiteral(std::string_view text) {
    return "'" + escapeApostrophes(text) + "'";
}

std::string bracketName(std::string_view name) {
    if (name.empty())
        throw JetError::make(JetErrorCode::InvalidArgument,
                             "a table or field name is missing; choose a table and a field first.",
                             "SQLmodule");
    if (name.find(']') != std::string_view::npos)
        throw JetError::make(JetErrorCode::InvalidArgument,
                             "the name '" + std::string(name) +
                                 "' contains ']', which a Jet name cannot hold; rename it to "
                                 "use it in a query.",
                             "SQLmodule");
    return "[" + std::string(name) + "]";
}

bool isReservedWord(std::string_view word) {
    // The translator's own list decides what this engine refuses; ours adds
    // the words Jet itself refuses, so a statement also reads well in Access.
    return jetsql::isReservedWord(word) ||
           std::any_of(kJetOnlyReservedWords.begin(), kJetOnlyReservedWords.end(),
                       [word](std::string_view w) { return equalsAsciiNoCase(word, w); });
}

bool isPlainName(std::string_view name) {
    if (name.empty() || !(isAsciiLetter(name[0]) || name[0] == '_')) return false;
    for (char c : name)
        if (!(isAsciiLetter(c) || isAsciiDigit(c) || c == '_')) return false;
    return !isReservedWord(name);
}

std::string fromListName(std::string_view table) {
    return isPlainName(table) ? std::string(table) : bracketName(table);
}

std::string tableSelectSql(std::string_view table) {
    return "Select * From " + fromListName(table) + ";";
}

std::string recentListDeleteSql(std::string_view path) {
    return "DELETE * From Lists Where item = '" + escapeApostrophes(path) + "' ;";
}

} // namespace tabulon
