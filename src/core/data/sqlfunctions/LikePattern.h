// Jet's Like, compiled once per pattern. `*` is any run of characters, `?`
// one character, `#` one digit, `[...]` one character from a set (`[a-z]`,
// `[!a-z]`, `[*]` for a literal star); `[]` matches nothing and is dropped.
// Letter case is ignored across Unicode.
//
// Searching a million names for '*ann*' must cost about what SQLite's own
// LIKE does, so patterns of plain text and stars are matched bytewise on
// ASCII and UTF-8 subjects whenever that gives the same answer.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tabulon::sqlfn {

class LikePattern {
public:
    // nullopt when a `[` is never closed or a range is reversed (`[z-a]`):
    // Jet calls that an invalid pattern. whyInvalid, when given, says which.
    static std::optional<LikePattern> compile(std::string_view pattern,
                                              std::string* whyInvalid = nullptr);

    bool matches(std::string_view subject) const;

private:
    enum class Kind { Char, Any, Digit, Set, Star };
    struct Token {
        Kind kind;
        char32_t ch = 0; // Char: folded code point; Set: index into m_sets
    };
    struct CharSet {
        std::vector<std::pair<char32_t, char32_t>> ranges; // folded and as written
        bool negated = false;
        bool contains(char32_t raw, char32_t folded) const;
    };
    // Shapes that need no general matching.
    enum class Shape { General, Exact, Prefix, Suffix, Contains, All };

    // A run of tokens between stars; each token is one character.
    struct Segment {
        std::size_t first = 0;
        std::size_t size = 0;
    };

    bool tokenMatches(const Token& t, char32_t raw, char32_t folded) const;
    template <typename Subject>
    bool matchTokens(const Subject& s) const;
    template <typename Subject>
    bool segmentMatchesAt(const Segment& seg, const Subject& s, std::size_t at) const;
    template <typename Subject>
    std::size_t findSegment(const Segment& seg, const Subject& s, std::size_t from,
                            std::size_t end) const;
    bool matchBytes(std::string_view subject) const;

    std::vector<Token> m_tokens;
    std::vector<Segment> m_segments;
    bool m_leadingStar = false;
    bool m_trailingStar = false;
    std::vector<CharSet> m_sets;
    Shape m_shape = Shape::General;
    std::string m_literal;   // the folded ASCII text of a non-general shape
    bool m_bytewise = false; // the literal compares bytewise even on UTF-8 subjects
};

} // namespace tabulon::sqlfn
