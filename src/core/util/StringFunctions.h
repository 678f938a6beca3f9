// Small string and value helpers shared by several windows. Paths are split
// at the last separator; on this platform both "\" and "/" separate.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tabulon {

// 1-based position of the last character of text equal to ch, 0 when none; a
// ch of other than one character never matches. Positions are 16-bit: a text
// longer than 32,767 characters throws std::overflow_error.
std::int16_t LastPositionOf(std::string_view ch, std::string_view text);

// What follows the last separator ("\" or "/"); the whole path without one.
std::string FileNameOf(std::string_view path);
// What precedes the last separator, without a trailing separator; empty text
// for a path without one.
std::string FolderOf(std::string_view path);

// The name the criteria builder knows a column type by, from its DAO type
// code: 10 is "vbString", 7 and 8 are "vbDate" (the full table is in the .cpp).
std::string VarTypeName(std::int16_t typeCode);

} // namespace tabulon
