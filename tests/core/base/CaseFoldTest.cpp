#include "core/base/CaseFold.h"
#include "core/base/CollationTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace tabulon;

namespace {

// Base letter of a folded code point by a plain search of the generated
// ranges, independent of the lookups compareFolded makes.
char32_t baseBySearch(char32_t folded) {
    for (std::size_t k = 0; k < collation::kBaseRangesSize; ++k) {
        const collation::BaseRange& r = collation::kBaseRanges[k];
        if (folded >= r.first && folded <= r.last) return r.base;
    }
    return folded;
}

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

// Accented letters sort with their base letter; the accent only breaks ties.
// Equality is unchanged: case-blind, accent-sensitive.
TEST(CaseFold, AccentsSortWithTheirBaseLetter) {
    const std::vector<std::string> ordered = {"Eco",  "Emile", "EMILE", "Émile", "émile",
                                              "Emma", "Zoe",   "Zoë",   "zoë",   "ZOË",
                                              "ß",    "øre",   "\xFF"};
    std::vector<std::string> words(ordered.rbegin(), ordered.rend());
    std::stable_sort(words.begin(), words.end(), [](const std::string& x, const std::string& y) {
        return compareFolded(x, y) < 0;
    });
    const std::vector<std::string> expected = {"Eco",  "EMILE", "Emile", "émile", "Émile",
                                               "Emma", "Zoe",   "ZOË",   "zoë",   "Zoë",
                                               "ß",    "øre",   "\xFF"};
    EXPECT_EQ(words, expected); // stable: equal texts keep their (reversed) input order
    // Ties go by folded code points, also where the decomposed "e\u0301" or
    // the Greek "έ" then comes first; a lone combining mark is passed over at
    // the first level; an invalid byte sorts after every letter.
    const struct {
        const char* a;
        const char* b;
        int order;
    } cases[] = {
        {"Émile", "émile", 0},       {"Émile", "Emile", 1},       {"Émile", "Emma", -1},
        {"Émile", "Zoë", -1},        {"e\u0301", "é", -1},        {"e\u0301mile", "Emma", -1},
        {"ab\u0301c", "abd", -1},    {"Ångström", "angstrom", 1}, {"Ångström", "angstroms", -1},
        {"ΕΛΈΝΗ", "Ελένη", 0},       {"Ελένη", "ελενη", -1},      {"Dvořák", "Dvorak", 1},
        {"Dvořák", "Dvorakova", -1}, {"Müller", "Mueller", 1},    {"Müller", "Mulley", -1},
        {"\xC3", "\xC3\xA9", 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(compareFolded(c.a, c.b), c.order) << c.a << " " << c.b;
        EXPECT_EQ(compareFolded(c.b, c.a), -c.order) << c.a << " " << c.b;
        EXPECT_EQ(equalsNoCase(c.a, c.b), c.order == 0) << c.a << " " << c.b;
    }
}

// compareFolded skips the bytes two texts share and takes ASCII and Latin
// letters by short cuts; texts built from pieces that split characters and
// make invalid sequences must still compare as a plain two-level walk over
// their characters from the start does, and be equal exactly when their
// folded characters are.
TEST(CaseFold, CompareFoldedAgreesWithACharacterWalk) {
    using Units = std::vector<char32_t>;
    const auto units = [](std::string_view text, bool base) {
        Units out;
        for (std::size_t i = 0, length = 0; i < text.size(); i += length) {
            const char32_t c = foldCodePoint(decodeUtf8(text, i, length));
            const char32_t unit = base ? baseBySearch(c) : c;
            if (unit != collation::kIgnored) out.push_back(unit);
        }
        return out;
    };
    const std::string pieces[] = {"a",    "A",    "é",        "É",    "e",   "\u0301",
                                  "\xC3", "\xA9", "\xE2\x82", "\xAC", "\xFF"};
    std::vector<std::string> texts = {""};
    for (std::size_t from = 0, length = 0; length < 3; ++length) {
        const std::size_t to = texts.size();
        for (std::size_t t = from; t < to; ++t)
            for (const std::string& piece : pieces)
                texts.push_back(texts[t] + piece);
        from = to;
    }
    std::vector<std::pair<Units, Units>> keys;
    for (const std::string& text : texts)
        keys.emplace_back(units(text, true), units(text, false));
    for (std::size_t x = 0; x < texts.size(); ++x) {
        for (std::size_t y = 0; y < texts.size(); ++y) {
            const int expected = keys[x] < keys[y] ? -1 : (keys[y] < keys[x] ? 1 : 0);
            const int got = compareFolded(texts[x], texts[y]);
            ASSERT_EQ(got, expected) << '"' << texts[x] << "\" \"" << texts[y] << '"';
            ASSERT_EQ(got == 0, keys[x].second == keys[y].second);
            ASSERT_EQ(equalsNoCase(texts[x], texts[y]), got == 0);
        }
    }
}

TEST(CaseFold, CompareNoCaseIsATotalOrder) {
    std::vector<std::string> words = {"b",  "B",    "a",  "Émile", "émile", "A",   "emile",
                                      "ab", "\xFF", "Ab", "",      "ÉMILE", "Emma"};
    std::sort(words.begin(), words.end(),
              [](const std::string& x, const std::string& y) { return compareNoCase(x, y) < 0; });
    const std::vector<std::string> expected = {
        "", "A", "a", "Ab", "ab", "B", "b", "emile", "ÉMILE", "Émile", "émile", "Emma", "\xFF"};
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

// compareFolded looks a base up once, and the Latin short cut must agree
// with the ranges: a base is folded and is its own base.
TEST(CaseFold, BaseLettersAreFoldedAndFinal) {
    int based = 0;
    for (std::size_t k = 0; k < collation::kBaseRangesSize; ++k) {
        const collation::BaseRange& r = collation::kBaseRanges[k];
        ASSERT_LE(r.first, r.last);
        if (k > 0) {
            ASSERT_LT(collation::kBaseRanges[k - 1].last, r.first);
        }
        if (r.base == collation::kIgnored) continue;
        based += static_cast<int>(r.last - r.first + 1);
        ASSERT_EQ(foldCodePoint(r.base), r.base) << std::hex << r.first;
        ASSERT_EQ(baseBySearch(r.base), r.base) << std::hex << r.first;
    }
    for (char32_t c = 0; c < collation::kLatinPrimaryEnd; ++c) {
        ASSERT_EQ(collation::kLatinPrimary[c], baseBySearch(foldCodePoint(c)))
            << std::hex << static_cast<std::uint32_t>(c);
    }
    EXPECT_EQ(baseBySearch(0x301), collation::kIgnored);
    EXPECT_EQ(baseBySearch(U'ǘ'), U'u');
    EXPECT_EQ(baseBySearch(U'ø'), U'ø');
    EXPECT_GT(based, 900); // Latin, Greek, Cyrillic and more precomposed letters
}
