/*
 * Turns UTF-8 text into character positions so the string functions can count, slice and search by
 * character rather than by byte. characterStarts gives each character's byte offset plus a closing
 * offset. Searches run on code-point vectors, optionally case-folded, and return character indexes
 * that callers map back to bytes through those offsets. Forward search is Knuth-Morris-Pratt, and
 * backward search reverses both sequences and reuses it.
 */
#include "core/data/sqlfunctions/Utf8Text.h"

#include "core/base/CaseFold.h"
#include "core/base/Utf8.h"

#include <algorithm>

namespace tabulon::sqlfn {

std::vector<char32_t> codePointsOf(std::string_view text, bool fold) {
    std::vector<char32_t> out;
    // Every character takes at least one byte, so the byte count bounds the result.
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        std::size_t len = 0;
        const char32_t c = decodeUtf8(text, i, len);
        out.push_back(fold ? foldCodePoint(c) : c);
        i += len;
    }
    return out;
}

std::vector<std::size_t> characterStarts(std::string_view text) {
    std::vector<std::size_t> starts;
    starts.reserve(text.size() + 1);
    for (std::size_t i = 0; i < text.size(); i = utf8::next(text, i))
        starts.push_back(i);
    // The closing offset lets starts[k + 1] - starts[k] give the last character's length too, and
    // makes size() - 1 the character count.
    starts.push_back(text.size());
    return starts;
}

std::size_t characterCount(std::string_view text) {
    return utf8::count(text);
}

std::string_view characterSlice(std::string_view text, std::size_t first, std::size_t count) {
    // In ASCII text bytes and characters coincide, so the offsets are not built.
    if (isAscii(text)) return first >= text.size() ? std::string_view() : text.substr(first, count);
    const auto starts = characterStarts(text);
    const std::size_t chars = starts.size() - 1;
    if (first >= chars) return {};
    // Comparing count with chars - first avoids computing first + count, which would overflow when
    // count is npos.
    const std::size_t end = count >= chars - first ? chars : first + count;
    return text.substr(starts[first], starts[end] - starts[first]);
}

// Knuth-Morris-Pratt: linear in both texts, so a long sought text of
// repeated characters cannot make a search quadratic.
std::size_t findCodePoints(const std::vector<char32_t>& hay, const std::vector<char32_t>& pin,
                           std::size_t from) {
    const std::size_t m = pin.size();
    // An empty sought sequence matches at from itself, as long as from is not past the end.
    if (m == 0) return from <= hay.size() ? from : std::string_view::npos;
    if (m > hay.size() || from > hay.size() - m) return std::string_view::npos;
    // border[k]: length of the longest proper border of pin[0..k].
    std::vector<std::size_t> border(m, 0);
    // For "aab", border comes out as [0, 1, 0].
    for (std::size_t k = 1, b = 0; k < m; ++k) {
        while (b > 0 && pin[k] != pin[b])
            b = border[b - 1];
        if (pin[k] == pin[b]) ++b;
        border[k] = b;
    }
    // On a mismatch, matched falls back along border, so i never moves backwards.
    for (std::size_t i = from, matched = 0; i < hay.size(); ++i) {
        while (matched > 0 && hay[i] != pin[matched])
            matched = border[matched - 1];
        if (hay[i] == pin[matched]) ++matched;
        if (matched == m) return i + 1 - m;
    }
    return std::string_view::npos;
}

std::size_t findCharacters(std::string_view haystack, std::string_view needle, std::size_t from,
                           bool ignoreCase) {
    return findCodePoints(codePointsOf(haystack, ignoreCase), codePointsOf(needle, ignoreCase),
                          from);
}

std::size_t findLastCharacters(std::string_view haystack, std::string_view needle, std::size_t from,
                               bool ignoreCase) {
    auto hay = codePointsOf(haystack, ignoreCase);
    auto pin = codePointsOf(needle, ignoreCase);
    if (pin.size() > hay.size()) return std::string_view::npos;
    // at starts as the last position where the sought text still fits. A from can only lower it,
    // and npos leaves it.
    std::size_t at = hay.size() - pin.size();
    if (from != std::string_view::npos && from < at) at = from;
    // The last match starting by at is the first match of the reversed texts
    // that ends no earlier than at's mirror.
    std::reverse(hay.begin(), hay.end());
    std::reverse(pin.begin(), pin.end());
    // Trace: "abcabc" and "bc" with at 3. The reversed "cbacba" is searched for "cb" from 6 - 2 -
    // 3 = 1, finding 3, which maps back to 6 - 2 - 3 = 1.
    const std::size_t j = findCodePoints(hay, pin, hay.size() - pin.size() - at);
    return j == std::string_view::npos ? j : hay.size() - pin.size() - j;
}

} // namespace tabulon::sqlfn
