/*
 * Measures UTF-8 text in terminal columns by decoding each code point and checking it against two
 * fixed range tables, one for zero-width marks and one for double-width characters. The character
 * count and the byte offset pass straight to the utf8 helpers.
 */
#include "tools/tabulon-sql/TerminalText.h"

#include "core/base/Utf8.h"

namespace tabulon::tools {

namespace {

struct Range {
    char32_t first, last;
};

constexpr Range kZeroWidth[] = {{0x0300, 0x036F}, {0x1AB0, 0x1AFF}, {0x1DC0, 0x1DFF},
                                {0x200B, 0x200F}, {0x20D0, 0x20FF}, {0xFE00, 0xFE0F},
                                {0xFE20, 0xFE2F}};
constexpr Range kWide[] = {{0x1100, 0x115F},   {0x2E80, 0x303E},   {0x3041, 0x33FF},
                           {0x3400, 0x4DBF},   {0x4E00, 0x9FFF},   {0xA000, 0xA4CF},
                           {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},   {0xFE30, 0xFE4F},
                           {0xFF00, 0xFF60},   {0xFFE0, 0xFFE6},   {0x1F300, 0x1F64F},
                           {0x1F900, 0x1F9FF}, {0x20000, 0x2FFFD}, {0x30000, 0x3FFFD}};

// A linear scan over the table; a code point in neither table counts as one column.
template <std::size_t N>
bool inRanges(char32_t cp, const Range (&ranges)[N]) {
    for (const auto& r : ranges)
        if (cp >= r.first && cp <= r.last) return true;
    return false;
}

} // namespace

std::size_t displayWidth(std::string_view text) {
    std::size_t width = 0;
    for (std::size_t i = 0; i < text.size();) {
        const utf8::CodePoint c = utf8::decode(text, i);
        i += c.length;
        const char32_t cp = c.value;
        // Zero width is checked first, so no code point counts twice: 'e' followed by U+0301 is 1
        // column, and two Hangul syllables are 4.
        if (inRanges(cp, kZeroWidth)) continue;
        width += inRanges(cp, kWide) ? 2 : 1;
    }
    return width;
}

std::size_t byteOffsetOfCharacter(std::string_view text, std::size_t index) {
    return utf8::byteOffset(text, index);
}

std::size_t characterCount(std::string_view text) {
    return utf8::count(text);
}

} // namespace tabulon::tools
