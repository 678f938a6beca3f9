#include "core/base/CaseFold.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace tabulon;

namespace {

struct MapCase {
    const char* input;
    const char* folded;
    const char* upper;
    const char* lower;
};

} // namespace

TEST(CaseFold, MapsLettersOfManyScripts) {
    const MapCase cases[] = {
        {"Ann", "ann", "ANN", "ann"},
        {"Émile", "émile", "ÉMILE", "émile"},
        {"ΣΊΣΥΦΟΣ", "σίσυφοσ", "ΣΊΣΥΦΟΣ", "σίσυφοσ"},
        {"ς", "σ", "Σ", "ς"},                                     // final sigma folds to sigma
        {"Москва", "москва", "МОСКВА", "москва"},                 // Cyrillic
        {"Straße", "straße", "STRAßE", "straße"},                 // no one-letter upper case of ß
        {"\u1E9E", "ß", "\u1E9E", "ß"},                           // capital sharp s folds simply
        {"\u212A", "k", "\u212A", "k"},                           // Kelvin sign
        {"\U00010400", "\U00010428", "\U00010400", "\U00010428"}, // Deseret, beyond the BMP
        {"\u0130", "\u0130", "\u0130", "i"},                      // dotted I has no simple fold
        {"ꭰ", "Ꭰ", "Ꭰ", "ꭰ"},                                 // Cherokee folds to upper case
        {"Ǆ", "ǆ", "Ǆ", "ǆ"},
        {"ǅ", "ǆ", "Ǆ", "ǆ"}, // title case digraph
        {"ā", "ā", "Ā", "ā"}, // Latin Extended-A pairs
        {"12 ?*#[]", "12 ?*#[]", "12 ?*#[]", "12 ?*#[]"},
        {"", "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(foldCase(c.input), c.folded);
        EXPECT_EQ(upperCase(c.input), c.upper);
        EXPECT_EQ(lowerCase(c.input), c.lower);
    }
}

TEST(CaseFold, KeepsInvalidBytes) {
    const std::string inputs[] = {
        std::string("A\xFF"
                    "B",
                    3),
        std::string("\xC3", 1), // truncated sequence
        std::string("\xC0\xAF"
                    "Z",
                    3),                     // overlong slash
        std::string("\xED\xA0\x80", 3),     // a surrogate
        std::string("\xF4\x90\x80\x80", 4), // past U+10FFFF
        std::string("a\0B", 3),
    };
    const std::string folded[] = {
        std::string("a\xFF"
                    "b",
                    3),
        std::string("\xC3", 1),
        std::string("\xC0\xAF"
                    "z",
                    3),
        std::string("\xED\xA0\x80", 3),
        std::string("\xF4\x90\x80\x80", 4),
        std::string("a\0b", 3),
    };
    for (std::size_t i = 0; i < std::size(inputs); ++i) {
        EXPECT_EQ(foldCase(inputs[i]), folded[i]) << i;
        EXPECT_TRUE(equalsNoCase(inputs[i], folded[i])) << i;
    }
}

TEST(CaseFold, ComparesIgnoringCase) {
    EXPECT_TRUE(equalsNoCase("ÉMILE", "émile"));
    EXPECT_TRUE(equalsNoCase("Σίσυφος", "ΣΊΣΥΦΟΣ"));
    EXPECT_FALSE(equalsNoCase("Emile", "Émile")); // accents count
    EXPECT_FALSE(equalsNoCase("ann", "anna"));
    EXPECT_EQ(compareFolded("ABC", "abc"), 0);
    EXPECT_LT(compareFolded("abc", "ABD"), 0);
    EXPECT_LT(compareFolded("ab", "ABC"), 0);
    EXPECT_GT(compareFolded("Zoë", "zoe"), 0);
    EXPECT_LT(compareFolded("a", "\xFF"), 0); // invalid bytes after every character
    EXPECT_LT(compareFolded("\U0010FFFF", "\xFF"), 0);
}

// compareFolded skips the bytes two texts share; texts built from pieces that
// split characters and make invalid sequences must still compare as a walk
// over their folded characters from the start does.
TEST(CaseFold, CompareFoldedAgreesWithACharacterWalk) {
    const auto walk = [](std::string_view a, std::string_view b) {
        std::size_t i = 0;
        std::size_t j = 0;
        while (i < a.size() && j < b.size()) {
            std::size_t la = 0;
            std::size_t lb = 0;
            const char32_t ca = foldCodePoint(decodeUtf8(a, i, la));
            const char32_t cb = foldCodePoint(decodeUtf8(b, j, lb));
            if (ca != cb) return ca < cb ? -1 : 1;
            i += la;
            j += lb;
        }
        return i < a.size() ? 1 : (j < b.size() ? -1 : 0);
    };
    const std::string pieces[] = {"a", "A", "é", "É", "\xC3", "\xA9", "\xE2\x82", "\xAC", "\xFF"};
    std::vector<std::string> texts = {""};
    for (std::size_t from = 0, length = 0; length < 3; ++length) {
        const std::size_t to = texts.size();
        for (std::size_t t = from; t < to; ++t)
            for (const std::string& piece : pieces)
                texts.push_back(texts[t] + piece);
        from = to;
    }
    for (const std::string& a : texts)
        for (const std::string& b : texts)
            ASSERT_EQ(compareFolded(a, b), walk(a, b)) << '"' << a << "\" \"" << b << '"';
}

TEST(CaseFold, CompareNoCaseIsATotalOrder) {
    std::vector<std::string> words = {"b",     "B",  "a",    "Émile", "émile", "A",
                                      "emile", "ab", "\xFF", "Ab",    "",      "ÉMILE"};
    std::sort(words.begin(), words.end(),
              [](const std::string& x, const std::string& y) { return compareNoCase(x, y) < 0; });
    const std::vector<std::string> expected = {"",  "A",     "a",     "Ab",    "ab",    "B",
                                               "b", "emile", "ÉMILE", "Émile", "émile", "\xFF"};
    EXPECT_EQ(words, expected);
    for (const auto& x : words) {
        for (const auto& y : words) {
            EXPECT_EQ(compareNoCase(x, y), -compareNoCase(y, x));
            EXPECT_EQ(compareNoCase(x, y) == 0, x == y);
        }
    }
}

// Over every code point: folding is stable, and a letter, its upper case and
// its lower case all fold alike wherever the mappings are one-to-one.
TEST(CaseFold, TablesAreConsistentForEveryCodePoint) {
    int folded = 0;
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        const char32_t f = foldCodePoint(c);
        ASSERT_EQ(foldCodePoint(f), f) << std::hex << static_cast<std::uint32_t>(c);
        if (f != c) ++folded;
        std::string text;
        appendUtf8(text, c);
        std::size_t length = 0;
        ASSERT_EQ(decodeUtf8(text, 0, length), c);
        ASSERT_EQ(length, text.size());
        const std::string upper = upperCase(text);
        const std::string lower = lowerCase(text);
        // U+0130 lower-cases to "i" but folds to itself (Turkic dotted I).
        if (c != 0x130) {
            EXPECT_EQ(foldCase(lower), foldCase(text)) << std::hex << static_cast<std::uint32_t>(c);
        }
        // U+0131, the dotless i, upper-cases to I but folds to itself.
        if (c != 0x131) {
            EXPECT_EQ(foldCase(upper), foldCase(text)) << std::hex << static_cast<std::uint32_t>(c);
        }
    }
    EXPECT_GT(folded, 1400); // Unicode 14 has about 1,480 simple folds
}
