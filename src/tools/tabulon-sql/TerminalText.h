// Text as a terminal shows it: how many columns a UTF-8 text takes, so that
// tables line up and a caret lands under the right character.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tabulon::tools {

// Columns the text takes: combining marks none, East Asian wide characters
// and emoji two, anything else one. Bytes that are not UTF-8 count one each.
std::size_t displayWidth(std::string_view text);

// Byte offset of the character with the given index (from 0), or text.size()
// when the text has fewer characters.
std::size_t byteOffsetOfCharacter(std::string_view text, std::size_t index);

// Number of characters (code points) in text.
std::size_t characterCount(std::string_view text);

} // namespace tabulon::tools
