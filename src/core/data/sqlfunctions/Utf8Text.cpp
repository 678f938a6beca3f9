#include "core/data/sqlfunctions/Utf8Text.h"

#include "core/base/CaseFold.h"

namespace tabulon::sqlfn {

std::vector<char32_t> codePointsOf(std::string_view text, bool fold) {
    std::vector<char32_t> out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        std::size_t len = 0;
        const char32_t c = decodeUtf8(text, i, len);
        out.push_back(fold ? foldCodePoint(c) : c);
        i += len;
    }
    return out;
}

namespace {

bool matchesAt(const std::vector<char32_t>& hay, const std::vector<char32_t>& needle,
               std::size_t at) {
    for (std::size_t k = 0; k < needle.size(); ++k)
        if (hay[at + k] != needle[k]) return false;
    return true;
}

} // namespace

std::vector<std::size_t> characterStarts(std::string_view text) {
    std::vector<std::size_t> starts;
    starts.reserve(text.size() + 1);
    for (std::size_t i = 0; i < text.size();) {
        starts.push_back(i);
        std::size_t len = 0;
        decodeUtf8(text, i, len);
        i += len;
    }
    starts.push_back(text.size());
    return starts;
}

std::size_t characterCount(std::string_view text) {
    if (isAscii(text)) return text.size();
    return characterStarts(text).size() - 1;
}

std::string_view characterSlice(std::string_view text, std::size_t first, std::size_t count) {
    if (isAscii(text)) return first >= text.size() ? std::string_view() : text.substr(first, count);
    const auto starts = characterStarts(text);
    const std::size_t chars = starts.size() - 1;
    if (first >= chars) return {};
    const std::size_t end = count >= chars - first ? chars : first + count;
    return text.substr(starts[first], starts[end] - starts[first]);
}

std::size_t findCodePoints(const std::vector<char32_t>& hay, const std::vector<char32_t>& pin,
                           std::size_t from) {
    if (pin.size() > hay.size()) return std::string_view::npos;
    for (std::size_t at = from; at + pin.size() <= hay.size(); ++at)
        if (matchesAt(hay, pin, at)) return at;
    return std::string_view::npos;
}

std::size_t findCharacters(std::string_view haystack, std::string_view needle, std::size_t from,
                           bool ignoreCase) {
    return findCodePoints(codePointsOf(haystack, ignoreCase), codePointsOf(needle, ignoreCase),
                          from);
}

std::size_t findLastCharacters(std::string_view haystack, std::string_view needle, std::size_t from,
                               bool ignoreCase) {
    const auto hay = codePointsOf(haystack, ignoreCase);
    const auto pin = codePointsOf(needle, ignoreCase);
    if (pin.size() > hay.size()) return std::string_view::npos;
    std::size_t at = hay.size() - pin.size();
    if (from != std::string_view::npos && from < at) at = from;
    for (std::size_t k = at + 1; k-- > 0;)
        if (matchesAt(hay, pin, k)) return k;
    return std::string_view::npos;
}

} // namespace tabulon::sqlfn
