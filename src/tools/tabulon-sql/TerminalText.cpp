#include "tools/tabulon-sql/TerminalText.h"

namespace tabulon::tools {

namespace {

bool isContinuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Decodes the code point at text[i] and moves i past it; a stray byte is
// taken as itself.
char32_t next(std::string_view text, std::size_t& i) {
    const auto lead = static_cast<unsigned char>(text[i++]);
    int more = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    char32_t cp = more == 3   ? lead & 0x07
                  : more == 2 ? lead & 0x0F
                  : more == 1 ? lead & 0x1F
                              : lead;
    while (more-- > 0 && i < text.size() && isContinuation(text[i]))
        cp = (cp << 6) | (static_cast<unsigned char>(text[i++]) & 0x3F);
    return cp;
}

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
        const char32_t cp = next(text, i);
        if (inRanges(cp, kZeroWidth)) continue;
        width += inRanges(cp, kWide) ? 2 : 1;
    }
    return width;
}

std::size_t byteOffsetOfCharacter(std::string_view text, std::size_t index) {
    std::size_t i = 0;
    for (std::size_t n = 0; n < index && i < text.size(); ++n)
        next(text, i);
    return i;
}

std::size_t characterCount(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++count)
        next(text, i);
    return count;
}

} // namespace tabulon::tools
