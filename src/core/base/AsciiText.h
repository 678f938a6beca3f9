// Small ASCII text helpers for keywords, type names and typed values, where
// Unicode folding (CaseFold.h) would be wrong or wasted.
#pragma once

#include <string>
#include <string_view>

namespace tabulon {

// Without leading and trailing ASCII white space.
std::string_view trimAsciiSpace(std::string_view text);

// A-Z for a-z; other bytes kept.
std::string upperAscii(std::string_view text);

// Equal but for the letter case of A-Z.
bool equalsAsciiNoCase(std::string_view a, std::string_view b);

} // namespace tabulon
