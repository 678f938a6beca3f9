/*
 * Trims, upper-cases and compares text byte by byte, changing only the ASCII letters a-z. Bytes of
 * 0x80 and above are never treated as letters or space, so the bytes of UTF-8 characters pass
 * through unchanged and unequal.
 */
#include "core/base/AsciiText.h"

namespace tabulon {

namespace {

bool isAsciiSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

char asciiUpper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

} // namespace

std::string_view trimAsciiSpace(std::string_view text) {
    while (!text.empty() && isAsciiSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isAsciiSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

std::string upperAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = asciiUpper(c);
    return out;
}

bool equalsAsciiNoCase(std::string_view a, std::string_view b) {
    // The case mapping keeps one byte per byte, so texts of different byte lengths cannot match.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (asciiUpper(a[i]) != asciiUpper(b[i])) return false;
    return true;
}

} // namespace tabulon
