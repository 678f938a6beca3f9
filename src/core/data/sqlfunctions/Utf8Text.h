// Character-level views of UTF-8 text for the VBA string functions, which
// count characters, not bytes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tabulon::sqlfn {

// The byte offset where each character starts, plus the text's size.
std::vector<std::size_t> characterStarts(std::string_view text);

std::size_t characterCount(std::string_view text);

// Characters [first, first + count) (0-based), clipped to the text.
std::string_view characterSlice(std::string_view text, std::size_t first, std::size_t count);

// The code points of a text, folded when ignoreCase, for repeated searches.
std::vector<char32_t> codePointsOf(std::string_view text, bool ignoreCase);
std::size_t findCodePoints(const std::vector<char32_t>& haystack,
                           const std::vector<char32_t>& needle, std::size_t from);

// 0-based character index of needle in haystack at or after from, or npos.
// ignoreCase compares folded code points.
std::size_t findCharacters(std::string_view haystack, std::string_view needle, std::size_t from,
                           bool ignoreCase);
// The last start at or before from (npos for the end).
std::size_t findLastCharacters(std::string_view haystack, std::string_view needle, std::size_t from,
                               bool ignoreCase);

} // namespace tabulon::sqlfn
