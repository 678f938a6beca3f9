/*
 * Checks that decodeJet4Text turns a byte buffer and its length into UTF-8 text. The table covers
 * empty input, plain and compressed runs, a switch between them, surrogate pairs, a lone
 * surrogate, and an odd final byte. Each case carries its own label for failure messages.
 */
#include "core/data/jetfile/JetText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using tabulon::jetfile::decodeJet4Text;

TEST(JetText, DecodesPlainAndCompressedText) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        std::string utf8;
    };
    const std::vector<Case> cases = {
        {"empty", {}, ""},
        {"UTF-16LE", {'A', 0, 0xE9, 0, 0x20, 0x20}, "A\xC3\xA9\xE2\x80\xA0"},
        {"compressed", {0xFF, 0xFE, 'a', 'b', 'c'}, "abc"},
        {"compressed, then a UTF-16 run, then compressed again",
         {0xFF, 0xFE, 'a', 0, 0xAC, 0x20, 0, 'b'},
         "a\xE2\x82\xAC"
         "b"},
        {"surrogate pair outside the BMP", {0x3D, 0xD8, 0x00, 0xDE}, "\xF0\x9F\x98\x80"},
        {"lone surrogate", {0x3D, 0xD8, 'x', 0}, "\xEF\xBF\xBDx"},
        {"odd trailing byte dropped", {'a', 0, 'b'}, "a"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(decodeJet4Text(c.bytes.data(), c.bytes.size()), c.utf8) << c.what;
}
