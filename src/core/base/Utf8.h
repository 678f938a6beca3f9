// Stepping through UTF-8 text by characters, with one rule for bytes that are
// not valid UTF-8 everywhere the system counts, cuts or decodes text: each
// such byte is one character of its own (a truncated sequence, an overlong
// form, an encoded surrogate, a code above U+10FFFF or a stray continuation
// byte are as many characters as they have bytes). Decoding gives U+FFFD for
// it, so a count, a place in characters and a decoded text always agree.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tabulon::utf8 {

inline constexpr char32_t kReplacement = 0xFFFD;

inline bool isContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

struct CodePoint {
    char32_t value;     // kReplacement when !valid
    std::size_t length; // bytes taken: 1 when !valid
    bool valid;
};

// The character at text[pos]; pos < text.size().
CodePoint decode(std::string_view text, std::size_t pos);

// The byte offset of the character after the one at pos.
inline std::size_t next(std::string_view text, std::size_t pos) {
    return pos + decode(text, pos).length;
}

std::size_t count(std::string_view text);

// The byte offset where character n (0-based) starts; text.size() when the
// text has n characters or fewer.
std::size_t byteOffset(std::string_view text, std::size_t n);

// The start of the character that holds byte pos (pos itself when it starts
// one, or when pos >= text.size()).
std::size_t characterStart(std::string_view text, std::size_t pos);

// Appends a code point; surrogates and codes above U+10FFFF, which UTF-8
// cannot carry, become U+FFFD.
void append(std::string& out, char32_t c);

} // namespace tabulon::utf8
