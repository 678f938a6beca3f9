// The only places where names and user text enter generated Jet SQL. Names are
// bracketed by one helper; text is written inside a quoted literal with its
// apostrophes doubled, the Jet way, so O'Brien finds O'Brien.
#pragma once

#include <string>
#include <string_view>

namespace tabulon {

// The text with every apostrophe doubled, for the inside of a '...' literal.
std::string escapeApostrophes(std::string_view text);
// A complete '...' literal.
std::string sqlTextLiteral(std::string_view text);

// "[name]". Throws JetError (3001) for a name holding "]", which Jet cannot
// bracket, and for an empty name.
std::string bracketName(std::string_view name);

// True for a name Jet reads unbracketed: an ASCII letter or "_" first, then
// letters, digits or "_", and not a reserved word.
bool isPlainName(std::string_view name);
bool isReservedWord(std::string_view word); // letter case ignored

// A table name as it stands in a From list: plain names as written, any other
// name bracketed ("Order Details" -> "[Order Details]").
std::string fromListName(std::string_view table);

// "Select * From " + table + ";", the statement that shows a whole table.
std::string tableSelectSql(std::string_view table);

// The statement that removes a path from the recent-database list; the path
// is matched as text, whatever it holds.
std::string recentListDeleteSql(std::string_view path);

} // namespace tabulon
