// The one place that writes names and values into SQLite text.
#pragma once

#include <string>
#include <string_view>

namespace tabulon::jetsql {

// "name", with any double quote doubled.
std::string quoteIdentifier(std::string_view name);
// 'text', with any single quote doubled.
std::string quoteText(std::string_view text);

// SQLite numbers only an INTEGER PRIMARY KEY; an AutoNumber that is not the
// key gets this trigger: a new row that leaves it Null takes one more than
// the highest number so far.
std::string counterNumberingSql(std::string_view table, std::string_view column);

// The text as one operand: wrapped in parentheses unless it already is one.
std::string operand(const std::string& sql);

} // namespace tabulon::jetsql
