// Case mapping over UTF-8. Most text is ASCII, so every walk handles ASCII
// bytes inline and consults the generated tables only for other characters.
#include "core/base/CaseFold.h"

#include "core/base/CaseFoldTables.h"
#include "core/base/CollationTables.h"
#include "core/base/Utf8.h"

#include <algorithm>

namespace tabulon {

namespace {

constexpr char32_t kInvalidBase = 0x110000;

char32_t mapCodePoint(const casefold::CaseRange* table, std::size_t size, char32_t c) {
    const casefold::CaseRange* end = table + size;
    // The last range that starts at or before c.
    const casefold::CaseRange* it = std::upper_bound(
        table, end, c, [](char32_t v, const casefold::CaseRange& r) { return v < r.first; });
    if (it == table) return c;
    --it;
    if (c > it->last || (c - it->first) % it->stride != 0) return c;
    return static_cast<char32_t>(static_cast<std::int64_t>(c) + it->delta);
}

char asciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
}
char asciiUpper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}

template <typename AsciiMap, typename CodePointMap>
std::string mapText(std::string_view text, AsciiMap ascii, CodePointMap other) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        unsigned char b = static_cast<unsigned char>(text[i]);
        if (b < 0x80) {
            out.push_back(ascii(text[i]));
            ++i;
            continue;
        }
        std::size_t len = 0;
        char32_t c = decodeUtf8(text, i, len);
        appendUtf8(out, other(c));
        i += len;
    }
    return out;
}

// Next folded unit of a text for comparisons: ASCII inline, the rest decoded.
char32_t nextFolded(std::string_view text, std::size_t& pos) {
    unsigned char b = static_cast<unsigned char>(text[pos]);
    if (b < 0x80) {
        ++pos;
        return (b >= 'A' && b <= 'Z') ? b + 32 : b;
    }
    std::size_t len = 0;
    char32_t c = decodeUtf8(text, pos, len);
    pos += len;
    return foldCodePoint(c);
}

// Sorts compare many texts that share a long start or are equal: skip the
// equal bytes, then back up to a character start in both texts. Only a
// continuation byte can lie inside a character, so any other byte starts
// one, and the characters before it decode alike in both. True when the
// texts are the same bytes.
bool sharedStart(std::string_view a, std::string_view b, std::size_t& start) {
    const std::size_t common = std::min(a.size(), b.size());
    start = 0;
    while (start < common && a[start] == b[start])
        ++start;
    if (start == a.size() && start == b.size()) return true;
    start = std::min(utf8::characterStart(a, start), utf8::characterStart(b, start));
    return false;
}

// Folded code points from start on, one character against one character.
int compareFoldedFrom(std::string_view a, std::string_view b, std::size_t start) {
    std::size_t i = start;
    std::size_t j = start;
    while (i < a.size() && j < b.size()) {
        char32_t ca = nextFolded(a, i);
        char32_t cb = nextFolded(b, j);
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    if (i < a.size()) return 1;
    if (j < b.size()) return -1;
    return 0;
}

// Base letter of a folded code point, or kIgnored for a combining mark.
// Invalid bytes (above U+10FFFF) are their own base.
char32_t baseOf(char32_t folded) {
    const collation::BaseRange* table = collation::kBaseRanges;
    const collation::BaseRange* end = table + collation::kBaseRangesSize;
    const collation::BaseRange* it = std::upper_bound(
        table, end, folded, [](char32_t v, const collation::BaseRange& r) { return v < r.first; });
    if (it == table) return folded;
    --it;
    return folded <= it->last ? it->base : folded;
}

// Next first-level unit of a text and the character it comes from, passing
// over combining marks (noted in skipped); false at the end.
bool nextPrimary(std::string_view text, std::size_t& pos, char32_t& unit, char32_t& character,
                 bool& skipped) {
    while (pos < text.size()) {
        std::size_t len = 0;
        const char32_t c = decodeUtf8(text, pos, len);
        pos += len;
        character = c;
        unit = c < collation::kLatinPrimaryEnd ? collation::kLatinPrimary[c]
                                               : baseOf(foldCodePoint(c));
        if (unit != collation::kIgnored) return true;
        skipped = true;
    }
    return false;
}

} // namespace

char32_t decodeUtf8(std::string_view text, std::size_t pos, std::size_t& length) {
    const utf8::CodePoint c = utf8::decode(text, pos);
    length = c.length;
    return c.valid ? c.value : kInvalidBase + static_cast<unsigned char>(text[pos]);
}

void appendUtf8(std::string& out, char32_t c) {
    if (c >= kInvalidBase && c < kInvalidBase + 0x100)
        out.push_back(static_cast<char>(c - kInvalidBase)); // an invalid byte, kept
    else
        utf8::append(out, c);
}

bool isAscii(std::string_view text) {
    for (char ch : text) {
        if (static_cast<unsigned char>(ch) >= 0x80) return false;
    }
    return true;
}

char32_t foldCodePoint(char32_t c) {
    if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 32 : c;
    if (c > 0x10FFFF) return c;
    return mapCodePoint(casefold::kFoldRanges, casefold::kFoldRangesSize, c);
}

std::string foldCase(std::string_view utf8) {
    return mapText(utf8, asciiLower, foldCodePoint);
}

std::string upperCase(std::string_view utf8) {
    return mapText(utf8, asciiUpper, [](char32_t c) {
        return c > 0x10FFFF ? c
                            : mapCodePoint(casefold::kUpperRanges, casefold::kUpperRangesSize, c);
    });
}

std::string lowerCase(std::string_view utf8) {
    return mapText(utf8, asciiLower, [](char32_t c) {
        return c > 0x10FFFF ? c
                            : mapCodePoint(casefold::kLowerRanges, casefold::kLowerRangesSize, c);
    });
}

int compareFolded(std::string_view a, std::string_view b) {
    std::size_t start = 0;
    if (sharedStart(a, b, start)) return 0;
    // First level: base letters, so accented letters sort with their letter.
    // On the way, note the first characters that fold differently: while no
    // combining mark has been passed over, the walks stay in step and that
    // pair is the second level's answer, so most texts take one pass.
    std::size_t i = start;
    std::size_t j = start;
    int second = 0;
    bool outOfStep = false;
    for (;;) {
        if (i < a.size() && j < b.size()) {
            const unsigned char x = static_cast<unsigned char>(a[i]);
            const unsigned char y = static_cast<unsigned char>(b[j]);
            if ((x | y) < 0x80) { // both ASCII: inline, as most text is
                const int fx = (x >= 'A' && x <= 'Z') ? x + 32 : x;
                const int fy = (y >= 'A' && y <= 'Z') ? y + 32 : y;
                if (fx != fy) return fx < fy ? -1 : 1;
                ++i;
                ++j;
                continue;
            }
        }
        char32_t ua = 0;
        char32_t ub = 0;
        char32_t ca = 0;
        char32_t cb = 0;
        bool skipped = false;
        const bool moreA = nextPrimary(a, i, ua, ca, skipped);
        const bool moreB = nextPrimary(b, j, ub, cb, skipped);
        outOfStep = outOfStep || (skipped && second == 0);
        if (!moreA || !moreB) {
            if (moreA != moreB) return moreA ? 1 : -1;
            break;
        }
        if (ua != ub) return ua < ub ? -1 : 1;
        if (second == 0 && ca != cb) {
            const char32_t fa = foldCodePoint(ca);
            const char32_t fb = foldCodePoint(cb);
            if (fa != fb) second = fa < fb ? -1 : 1;
        }
    }
    // Second level: the folded characters, walked again only after a mark.
    return outOfStep ? compareFoldedFrom(a, b, start) : second;
}

bool equalsNoCase(std::string_view a, std::string_view b) {
    std::size_t start = 0;
    return sharedStart(a, b, start) || compareFoldedFrom(a, b, start) == 0;
}

int compareNoCase(std::string_view a, std::string_view b) {
    int folded = compareFolded(a, b);
    if (folded != 0) return folded;
    int raw = a.compare(b);
    return raw < 0 ? -1 : (raw > 0 ? 1 : 0);
}

} // namespace tabulon
