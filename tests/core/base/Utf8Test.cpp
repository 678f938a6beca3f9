// One rule for bytes that are not UTF-8, shared by counting, stepping and
// decoding: each such byte is one character, decoded as U+FFFD.
#include "core/base/Utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tabulon::utf8 {
namespace {

// Each character's start and decoded value, walking by next().
std::vector<std::pair<std::size_t, char32_t>> walk(std::string_view text) {
    // The loop moves on only when next() returns an offset past i, so each pair records where a
    // character starts and the value decode() gives at that offset.
    std::vector<std::pair<std::size_t, char32_t>> out;
    for (std::size_t i = 0; i < text.size(); i = next(text, i))
        out.emplace_back(i, decode(text, i).value);
    return out;
}

// Each case lists every character's start and value, so one table checks walking, count() and
// byteOffset() against each other. For example, in "a\xF0\x9F\x98" a four-byte lead has only three
// bytes, so it yields 'a' at 0 and then three replacements at 1, 2 and 3, and count() is 4.
TEST(Utf8, EveryInvalidByteIsOneReplacementCharacter) {
    constexpr char32_t R = kReplacement;
    const struct {
        const char* shape;
        std::string text;
        std::vector<std::pair<std::size_t, char32_t>> characters;
    } cases[] = {
        {"ASCII and valid forms",
         "a\xC3\xA9\xE6\x97\xA5\xF0\x9F\x98\x80",
         {{0, 'a'}, {1, 0xE9}, {3, 0x65E5}, {6, 0x1F600}}},
        {"a sequence cut short", "\xE6\x97x", {{0, R}, {1, R}, {2, 'x'}}},
        {"cut short at the end", "a\xF0\x9F\x98", {{0, 'a'}, {1, R}, {2, R}, {3, R}}},
        {"an overlong slash", "\xC0\xAF", {{0, R}, {1, R}}},
        {"an overlong three-byte form", "\xE0\x80\xAF", {{0, R}, {1, R}, {2, R}}},
        {"a lone continuation byte", "\x80z", {{0, R}, {1, 'z'}}},
        {"an encoded surrogate", "\xED\xA0\x80", {{0, R}, {1, R}, {2, R}}},
        {"above U+10FFFF", "\xF4\x90\x80\x80", {{0, R}, {1, R}, {2, R}, {3, R}}},
        {"a lead byte that never starts UTF-8", "\xFF\xF5", {{0, R}, {1, R}}},
        {"the replacement character itself", "\xEF\xBF\xBD", {{0, R}}},
    };
    // The valid encoding of U+FFFD must decode as a single character at 0, so it cannot be
    // confused with three invalid bytes.
    for (const auto& c : cases) {
        EXPECT_EQ(walk(c.text), c.characters) << c.shape;
        EXPECT_EQ(count(c.text), c.characters.size()) << c.shape;
        for (std::size_t n = 0; n < c.characters.size(); ++n)
            EXPECT_EQ(byteOffset(c.text, n), c.characters[n].first) << c.shape << " #" << n;
        // Asking for the offset of the character one past the last must give the text's length, so
        // "a\xF0\x9F\x98" maps index 4 to byte 4.
        EXPECT_EQ(byteOffset(c.text, c.characters.size()), c.text.size()) << c.shape;
    }
}

// Each byte's characterStart must equal the start of the character whose next() step covers it. In
// "\xE6\x97x\x80\x80" every byte is its own character, so bytes 0 to 4 map to themselves.
TEST(Utf8, EveryByteBelongsToTheCharacterThatStepsOverIt) {
    for (const std::string text : {"a\xC3\xA9\xE6\x97\xA5\xF0\x9F\x98\x80", "\xE6\x97x\x80\x80",
                                   "\xC3\xA9\x80\xED\xA0\x80"}) {
        std::size_t start = 0;
        for (std::size_t pos = 0; pos < text.size(); ++pos) {
            // pos rises one byte at a time, so it lands exactly on the end of the current
            // character and then becomes the new start.
            if (pos == next(text, start)) start = pos;
            EXPECT_EQ(characterStart(text, pos), start) << "byte " << pos;
        }
    }
}

// A surrogate such as 0xD800, or a value above 0x10FFFF, is written as the three bytes of U+FFFD
// instead of its own encoding.
TEST(Utf8, AppendWritesOnlyWhatUtf8CanCarry) {
    const struct {
        char32_t code;
        const char* bytes;
    } cases[] = {
        {'A', "A"},
        {0xE9, "\xC3\xA9"},
        {0x65E5, "\xE6\x97\xA5"},
        {0x1F600, "\xF0\x9F\x98\x80"},
        {0xD800, "\xEF\xBF\xBD"},
        {0x110000, "\xEF\xBF\xBD"},
    };
    for (const auto& c : cases) {
        std::string out;
        append(out, c.code);
        EXPECT_EQ(out, c.bytes) << std::hex << static_cast<unsigned>(c.code);
    }
}

} // namespace
} // namespace tabulon::utf8
