// VBA's string functions. Positions and lengths count characters; text
// comparisons ignore case unless a call asks for binary comparison (0), as
// queries in a Jet database compare by default.
#include "core/base/CaseFold.h"
#include "core/data/sqlfunctions/SqlCall.h"
#include "core/data/sqlfunctions/Utf8Text.h"

#include <algorithm>

namespace tabulon::sqlfn {

namespace {

// Texts built by Space, String and Replace stop here, well before memory does.
constexpr std::int64_t kMaxBuiltText = 100'000'000;
// Searches signal "not found" with this, and mid passes it as a length meaning "to the end".
constexpr auto npos = std::string_view::npos;

// Null gets its own message here, since whole would otherwise report it as a missing number.
// Values round first, so 2.4 gives 2 and -0.4 gives 0.
std::size_t nonNegative(const Call& c, int i, const char* what) {
    if (c.isNull(i)) mismatch(std::string("Null ") + what);
    const std::int64_t n = c.whole(i);
    if (n < 0) mismatch(std::string(what) + " is negative");
    return static_cast<std::size_t>(n);
}

// Like nonNegative, but zero fails too, for 1-based positions.
std::size_t positive(const Call& c, int i, const char* what) {
    if (c.isNull(i)) mismatch(std::string("Null ") + what);
    const std::int64_t n = c.whole(i);
    if (n < 1) mismatch(std::string(what) + " must be 1 or more");
    return static_cast<std::size_t>(n);
}

// A comparison argument: 0 binary, 1 text (the default), 2 database (text).
bool ignoresCase(const Call& c, int i) {
    // A missing or Null mode means 1. Only 0 compares case-sensitively; -1 is accepted and, like 1
    // and 2, ignores case.
    const std::int64_t mode = c.wholeOr(i, 1);
    if (mode < -1 || mode > 2) mismatch("comparison must be 0, 1 or 2");
    return mode != 0;
}

[[noreturn]] void tooLong() {
    mismatch("the result would be longer than " + std::to_string(kMaxBuiltText) +
             " characters, the most a text built by Space, String or Replace may hold");
}

// The requested length is checked against the cap before any memory is reserved.
std::size_t builtLength(const Call& c, int i) {
    const std::size_t n = nonNegative(c, i, "length");
    if (n > static_cast<std::size_t>(kMaxBuiltText)) tooLong();
    return n;
}

// Counts characters, so "é" (two UTF-8 bytes) gives 1.
void len(const Call& c) {
    if (c.isNull(0)) return c.setNull();
    c.setInt(static_cast<std::int64_t>(characterCount(c.text(0))));
}

void left(const Call& c) {
    // The length is checked before the Null text, so Left(Null, -1) fails instead of giving Null.
    const std::size_t n = nonNegative(c, 1, "length");
    if (c.isNull(0)) return c.setNull();
    c.setText(std::string(characterSlice(c.text(0), 0, n)));
}

void right(const Call& c) {
    const std::size_t n = nonNegative(c, 1, "length");
    if (c.isNull(0)) return c.setNull();
    const std::string s = c.text(0);
    const std::size_t chars = characterCount(s);
    // Right("hello", 3): five characters, so the slice starts at 2 and gives "llo". Asking for
    // more than the text holds starts at 0 and returns all of it.
    c.setText(std::string(characterSlice(s, chars > n ? chars - n : 0, n)));
}

void mid(const Call& c) {
    const std::size_t start = positive(c, 1, "start");
    // Without a length, npos slices to the end. A start past the end gives empty text.
    const std::size_t length = c.has(2) ? nonNegative(c, 2, "length") : npos;
    if (c.isNull(0)) return c.setNull();
    c.setText(std::string(characterSlice(c.text(0), start - 1, length)));
}

// InStr([start,] text, sought[, compare])
void instr(const Call& c) {
    // Three or more arguments mean the first is the start, so a three-argument call is never read
    // as text, sought, compare.
    const bool withStart = c.count() >= 3;
    const std::size_t start = withStart ? positive(c, 0, "start") : 1;
    const int textArg = withStart ? 1 : 0;
    const bool ignoreCase = c.count() == 4 ? ignoresCase(c, 3) : true;
    if (c.isNull(textArg) || c.isNull(textArg + 1)) return c.setNull();
    const std::string text = c.text(textArg);
    const std::string sought = c.text(textArg + 1);
    // The order matters: an empty text gives 0 even when sought is empty, a start past the end
    // gives 0, and only then does an empty sought give start. InStr(2, "abcb", "b") searches from
    // index 1 and returns 2.
    if (text.empty()) return c.setInt(0);
    if (start > characterCount(text)) return c.setInt(0);
    if (sought.empty()) return c.setInt(static_cast<std::int64_t>(start));
    const std::size_t at = findCharacters(text, sought, start - 1, ignoreCase);
    c.setInt(at == npos ? 0 : static_cast<std::int64_t>(at + 1));
}

// InStrRev(text, sought[, start[, compare]]): the match must end by start.
void instrrev(const Call& c) {
    std::int64_t start = c.wholeOr(2, -1);
    // wholeOr would turn a Null start into -1, so a Null start that was given is caught
    // separately.
    if (c.has(2) && c.isNull(2)) mismatch("Null start");
    if (start == 0 || start < -1) mismatch("start must be 1 or more, or -1");
    const bool ignoreCase = c.has(3) ? ignoresCase(c, 3) : true;
    if (c.isNull(0) || c.isNull(1)) return c.setNull();
    const std::string text = c.text(0);
    const std::string sought = c.text(1);
    const auto chars = static_cast<std::int64_t>(characterCount(text));
    if (start == -1) start = chars;
    if (text.empty() || start > chars) return c.setInt(0);
    if (sought.empty()) return c.setInt(start);
    // A sought text longer than start cannot end by start. InStrRev("abcabc", "bc", 5) allows
    // 0-based starts up to 5 - 2 = 3, so the match at index 4 (ending at 6) is skipped and the
    // result is 2.
    const auto soughtChars = static_cast<std::int64_t>(characterCount(sought));
    if (start < soughtChars) return c.setInt(0);
    const std::size_t at =
        findLastCharacters(text, sought, static_cast<std::size_t>(start - soughtChars), ignoreCase);
    c.setInt(at == npos ? 0 : static_cast<std::int64_t>(at + 1));
}

void ucase(const Call& c) {
    if (c.isNull(0)) return c.setNull();
    c.setText(upperCase(c.text(0)));
}

void lcase(const Call& c) {
    if (c.isNull(0)) return c.setNull();
    c.setText(lowerCase(c.text(0)));
}

// Only the space character is removed, not tabs. Working on bytes keeps characters whole, since no
// UTF-8 multi-byte sequence contains 0x20.
template <bool front, bool back>
void trimSpaces(const Call& c) {
    if (c.isNull(0)) return c.setNull();
    const std::string s = c.text(0);
    std::size_t b = 0;
    std::size_t e = s.size();
    if (front)
        while (b < e && s[b] == ' ')
            ++b;
    if (back)
        while (e > b && s[e - 1] == ' ')
            --e;
    c.setText(s.substr(b, e - b));
}

void space(const Call& c) {
    c.setText(std::string(builtLength(c, 0), ' '));
}

// String(count, character): the character as text or as its code.
void stringOf(const Call& c) {
    // The count is checked before a Null character gives Null. A text gives its first character,
    // so String(3, "xyz") is "xxx"; a number is a code point written as UTF-8.
    const std::size_t n = builtLength(c, 0);
    if (c.isNull(1)) return c.setNull();
    std::string unit;
    if (c.isText(1)) {
        const std::string s = c.text(1);
        if (s.empty()) mismatch("the character is an empty text");
        unit = std::string(characterSlice(s, 0, 1));
    } else {
        const std::int64_t code = c.whole(1);
        if (code < 0 || code > 0x10FFFF) mismatch("character code out of range");
        appendUtf8(unit, static_cast<char32_t>(code));
    }
    // unit is at most four bytes and n at most the cap, so the product cannot overflow. Here the
    // cap applies to bytes.
    if (n * unit.size() > static_cast<std::size_t>(kMaxBuiltText)) tooLong();
    std::string out;
    out.reserve(n * unit.size());
    for (std::size_t i = 0; i < n; ++i)
        out += unit;
    c.setText(out);
}

// Replace(text, find, with[, start[, count[, compare]]]): like VBA, the
// result begins at start.
void replace(const Call& c) {
    // Only a Null text gives Null. A Null find reads as empty text and leaves the text unchanged
    // apart from the start cut, and a Null with deletes each match.
    const std::size_t start = c.has(3) ? positive(c, 3, "start") : 1;
    // -1, which is also what a missing or Null count becomes, means no limit; 0 replaces nothing.
    std::int64_t limit = c.wholeOr(4, -1);
    if (limit < -1) mismatch("count must be -1 or more");
    const bool ignoreCase = c.has(5) ? ignoresCase(c, 5) : true;
    if (c.isNull(0)) return c.setNull();
    const std::string text = c.text(0);
    const std::string find = c.text(1);
    const std::string with = c.text(2);
    // Matching runs on code points, but output is copied from the original bytes, with starts
    // mapping each code-point index to its byte offset. So case folding never alters the copied
    // text.
    const auto starts = characterStarts(text);
    const std::size_t chars = starts.size() - 1;
    // A start past the last character gives empty text, not the input.
    if (start > chars) return c.setText({});
    std::string out;
    // Replace("abcabc", "b", "X", 3) starts at index 2 and finds "b" at 4. It copies "ca", adds
    // "X", then the tail "c", giving "caXc".
    std::size_t pos = start - 1;
    const auto haystack = codePointsOf(text, ignoreCase);
    const auto sought = codePointsOf(find, ignoreCase);
    while (!sought.empty() && limit != 0) {
        const std::size_t at = findCodePoints(haystack, sought, pos);
        if (at == npos) break;
        out.append(text, starts[pos], starts[at] - starts[pos]);
        out += with;
        // Checked after each append, so a runaway result stops near the cap rather than after all
        // replacements.
        if (out.size() > static_cast<std::size_t>(kMaxBuiltText)) tooLong();
        pos = at + sought.size();
        if (limit > 0) --limit;
    }
    out.append(text, starts[pos], std::string::npos);
    c.setText(out);
}

void strreverse(const Call& c) {
    if (c.isNull(0)) return c.setNull();
    const std::string s = c.text(0);
    const auto starts = characterStarts(s);
    std::string out;
    out.reserve(s.size());
    // Walks characters from last to first; k-- > 0 lets the unsigned index stop at 0. Empty text
    // has one entry in starts and loops zero times.
    for (std::size_t k = starts.size() - 1; k-- > 0;)
        out.append(s, starts[k], starts[k + 1] - starts[k]);
    c.setText(out);
}

void strcomp(const Call& c) {
    const bool ignoreCase = c.has(2) ? ignoresCase(c, 2) : true;
    if (c.isNull(0) || c.isNull(1)) return c.setNull();
    const std::string a = c.text(0);
    const std::string b = c.text(1);
    // Byte comparison orders UTF-8 by code point. Either result is narrowed to -1, 0 or 1.
    const int r = ignoreCase ? compareFolded(a, b) : a.compare(b);
    c.setInt(r < 0 ? -1 : r > 0 ? 1 : 0);
}

void asc(const Call& c) {
    // Unlike most functions here, Null is an error rather than a Null result. Only the first
    // character is decoded.
    if (c.isNull(0)) mismatch("Null has no character code");
    const std::string s = c.text(0);
    if (s.empty()) mismatch("an empty text has no character code");
    std::size_t len = 0;
    const char32_t code = decodeUtf8(s, 0, len);
    c.setInt(code > 0x10FFFF ? static_cast<std::int64_t>(code - 0x110000) : code);
}

void chr(const Call& c) {
    if (c.isNull(0)) mismatch("Null is not a character code");
    const std::int64_t code = c.whole(0);
    // Surrogate halves are refused because they cannot stand alone in UTF-8.
    if (code < 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        mismatch(std::to_string(code) + " is not a character code");
    std::string s;
    appendUtf8(s, static_cast<char32_t>(code));
    c.setText(s);
}

// Each entry gives the SQL name, the fewest and most arguments, and the body; deterministic keeps
// its default of true.
constexpr ScalarFunction kTextFunctions[] = {
    {"jet_len", 1, 1, len},
    {"jet_left", 2, 2, left},
    {"jet_right", 2, 2, right},
    {"jet_mid", 2, 3, mid},
    {"jet_instr", 2, 4, instr},
    {"jet_instrrev", 2, 4, instrrev},
    {"jet_ucase", 1, 1, ucase},
    {"jet_lcase", 1, 1, lcase},
    {"jet_trim", 1, 1, trimSpaces<true, true>},
    {"jet_ltrim", 1, 1, trimSpaces<true, false>},
    {"jet_rtrim", 1, 1, trimSpaces<false, true>},
    {"jet_space", 1, 1, space},
    {"jet_string", 2, 2, stringOf},
    {"jet_replace", 3, 6, replace},
    {"jet_strreverse", 1, 1, strreverse},
    {"jet_strcomp", 2, 3, strcomp},
    {"jet_asc", 1, 1, asc},
    {"jet_chr", 1, 1, chr},
};

} // namespace

std::span<const ScalarFunction> textFunctions() {
    return kTextFunctions;
}

} // namespace tabulon::sqlfn
