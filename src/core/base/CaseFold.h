// Letter case across all of Unicode, as Jet ignores it in comparisons, Like
// and sorting, and as UCase/LCase change it. Texts are UTF-8; bytes that are
// not valid UTF-8 are passed through unchanged and compare by their value.
//
// Mappings are one code point to one code point (Unicode simple folding), so
// a text keeps its length in characters: "ß" stays "ß" rather than "ss".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tabulon {

std::string foldCase(std::string_view utf8);
std::string upperCase(std::string_view utf8); // UCase
std::string lowerCase(std::string_view utf8); // LCase

// Single code points, for callers that walk a text themselves.
char32_t foldCodePoint(char32_t c);

// Equal once folded ("Émile" and "éMILE").
bool equalsNoCase(std::string_view a, std::string_view b);

// Orders as compareFolded; texts that fold alike are then ordered by their
// bytes, so the order is total and a sort is stable across runs.
int compareNoCase(std::string_view a, std::string_view b);

// The order of Jet's text comparisons and of the JETNOCASE collation, in two
// levels. First the base letters: folded, with the accents of canonical
// decompositions and other combining marks dropped ("é" is "e"; letters
// without a decomposition, like "ø", "ß" and "æ", stay as they are). Texts
// alike there are ordered by their folded code points, so "Eco" < "Emile" <
// "Émile" < "Emma". 0 exactly when the texts differ only in case.
int compareFolded(std::string_view a, std::string_view b);

// Reads one UTF-8 character at text[pos] as Utf8.h steps (an invalid byte is
// one character). Returns its code point and sets length; an invalid byte
// gives 0x110000 + byte rather than U+FFFD, so invalid input still orders
// consistently and case mapping keeps it unchanged.
char32_t decodeUtf8(std::string_view text, std::size_t pos, std::size_t& length);
void appendUtf8(std::string& out, char32_t c);

bool isAscii(std::string_view text);

} // namespace tabulon
