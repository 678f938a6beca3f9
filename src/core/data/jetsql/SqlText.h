// The one place that writes names and values into SQLite text.
#pragma once

#include <string>
#include <string_view>

namespace tabulon::jetsql {

// "name", with any double quote doubled.
std::string quoteIdentifier(std::string_view name);
// 'text', with any single quote doubled.
std::string quoteText(std::string_view text);

// The text as one operand: wrapped in parentheses unless it already is one.
std::string operand(const std::string& sql);

} // namespace tabulon::jetsql
