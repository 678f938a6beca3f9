/*
 * Implements the UTF-8 stepping declared in the header. decode is the one place that judges a
 * sequence, and next, count, byteOffset and characterStart all advance by the length it returns,
 * so a bad byte counts as one character everywhere. append goes the other way and writes each code
 * point in its shortest form.
 */
#include "core/base/Utf8.h"

namespace tabulon::utf8 {

namespace {

// Every rejected sequence decodes as one replacement character that covers only its first byte, so
// the bytes after it are then judged on their own.
constexpr CodePoint kInvalid{kReplacement, 1, false};

} // namespace

CodePoint decode(std::string_view text, std::size_t pos) {
    const auto byteAt = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char b0 = byteAt(pos);
    if (b0 < 0x80) return {b0, 1, true};
    std::size_t need = 0;
    char32_t c = 0;
    char32_t min = 0;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        need = 1, c = b0 & 0x1F, min = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        need = 2, c = b0 & 0x0F, min = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        need = 3, c = b0 & 0x07, min = 0x10000;
    } else {
        return kInvalid; // a continuation byte, C0, C1 or F5..FF
    }
    // The sequence needs need+1 bytes from pos. With fewer left, the lead byte alone is invalid,
    // so a returned length never reaches past the end.
    if (text.size() - pos <= need) return kInvalid;
    for (std::size_t k = 1; k <= need; ++k) {
        const unsigned char b = byteAt(pos + k);
        if (!isContinuation(b)) return kInvalid;
        c = (c << 6) | (b & 0x3F);
    }
    // Rejects overlong forms, such as E0 80 80 giving 0, which is below min 0x800. Values past
    // U+10FFFF and surrogates are rejected too.
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return kInvalid;
    return {c, need + 1, true};
}

std::size_t count(std::string_view text) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < text.size(); ++n)
        i = static_cast<unsigned char>(text[i]) < 0x80 ? i + 1 : next(text, i);
    return n;
}

std::size_t byteOffset(std::string_view text, std::size_t n) {
    std::size_t i = 0;
    for (std::size_t k = 0; k < n && i < text.size(); ++k)
        i = next(text, i);
    return i;
}

std::size_t characterStart(std::string_view text, std::size_t pos) {
    if (pos >= text.size() || !isContinuation(static_cast<unsigned char>(text[pos]))) return pos;
    // A continuation byte belongs to the valid sequence that starts at most
    // three bytes before it and reaches it; otherwise it stands alone.
    for (std::size_t back = 1; back <= 3 && back <= pos; ++back) {
        const std::size_t start = pos - back;
        if (isContinuation(static_cast<unsigned char>(text[start]))) continue;
        // The nearest lead byte owns pos only when its decoded length reaches past pos. For E2 82
        // AC and pos 2, the lead at 0 has length 3 > 2, so 0 is returned. For 'A' 82, the lead 'A'
        // has length 1, so pos stays.
        return decode(text, start).length > back ? start : pos;
    }
    return pos;
}

void append(std::string& out, char32_t c) {
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = kReplacement;
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

} // namespace tabulon::utf8
