// Like matching. Every token but `*` matches exactly one character, so the
// stars cut the pattern into fixed-length segments: the first is matched at
// the start, the last at the end, and each one between is found leftmost
// after the one before. Nothing is tried twice; a long segment is searched
// bit-parallel, 64 tokens per machine word.
#include "core/data/sqlfunctions/LikePattern.h"

#include "core/base/CaseFold.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <unordered_map>

namespace tabulon::sqlfn {

namespace {

// Builds at compile time a byte table that maps only 'A' to 'Z' onto 'a' to 'z' and leaves every
// other byte, including those of 0x80 and up, as it is.
constexpr std::array<unsigned char, 256> makeLowerTable() {
    std::array<unsigned char, 256> t{};
    for (int i = 0; i < 256; ++i)
        t[static_cast<std::size_t>(i)] =
            static_cast<unsigned char>(i >= 'A' && i <= 'Z' ? i + 32 : i);
    return t;
}
// Because bytes of 0x80 and up map to themselves, a UTF-8 lead or continuation byte can never
// equal a byte of an ASCII literal.
constexpr std::array<unsigned char, 256> kLower = makeLowerTable();

inline unsigned char lowerByte(char c) {
    return kLower[static_cast<unsigned char>(c)];
}

// Only s is lowered, so folded must already be lower case, as m_literal is; n bytes of both must
// be readable.
bool equalsAsciiNoCase(const char* s, const char* folded, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
        if (lowerByte(s[i]) != static_cast<unsigned char>(folded[i])) return false;
    return true;
}

// The first place at or after from where folded (lower case ASCII) occurs
// in s, ignoring case. memchr finds candidates for the first letter quickly
// in either case.
bool containsAsciiNoCase(std::string_view s, std::string_view folded) {
    const std::size_t m = folded.size();
    if (m > s.size()) return false;
    // The rest of the match is checked by equalsAsciiNoCase, so only the first letter needs both
    // of its cases searched.
    const char first = folded[0];
    const char firstUpper = (first >= 'a' && first <= 'z') ? static_cast<char>(first - 32) : first;
    const char* p = s.data();
    const char* const last = s.data() + (s.size() - m); // the last place a match can start
    const char* nextLower = nullptr;
    const char* nextUpper = nullptr;
    bool lowerDone = false;
    // When the first character is not a letter, both cases are the same byte and the upper-case
    // search is skipped from the start.
    bool upperDone = first == firstUpper;
    // Each memchr result is reused until p moves past it, so each case's scan runs over the text
    // about once rather than once per candidate.
    while (p <= last) {
        const std::size_t span = static_cast<std::size_t>(last - p) + 1;
        if (!lowerDone && (nextLower == nullptr || nextLower < p)) {
            nextLower = static_cast<const char*>(std::memchr(p, first, span));
            lowerDone = nextLower == nullptr;
        }
        if (!upperDone && (nextUpper == nullptr || nextUpper < p)) {
            nextUpper = static_cast<const char*>(std::memchr(p, firstUpper, span));
            upperDone = nextUpper == nullptr;
        }
        const char* candidate = nullptr;
        if (!lowerDone) candidate = nextLower;
        if (!upperDone && (candidate == nullptr || nextUpper < candidate)) candidate = nextUpper;
        if (candidate == nullptr) return false;
        // The candidate's first byte already matched in one case or the other, so only the
        // remaining m - 1 bytes are compared.
        if (equalsAsciiNoCase(candidate + 1, folded.data() + 1, m - 1)) return true;
        p = candidate + 1;
    }
    return false;
}

// An ASCII subject: folding is lower-casing a byte.
struct AsciiSubject {
    std::string_view text;
    std::size_t size() const { return text.size(); }
    // raw and folded differ only for 'A' to 'Z'; for example "Ann" gives raw 65 and folded 97 at
    // index 0.
    char32_t raw(std::size_t i) const { return static_cast<unsigned char>(text[i]); }
    char32_t folded(std::size_t i) const { return lowerByte(text[i]); }
};

// A UTF-8 subject, decoded into buffers reused from row to row.
struct DecodedSubject {
    std::vector<char32_t>& raws;
    std::vector<char32_t>& foldeds;
    // Both buffers are thread_local and cleared here, so only one DecodedSubject may be alive on a
    // thread at a time; a second would overwrite the first's code points.
    explicit DecodedSubject(std::string_view text) : raws(rawBuffer()), foldeds(foldedBuffer()) {
        raws.clear();
        foldeds.clear();
        for (std::size_t i = 0; i < text.size();) {
            std::size_t len = 0;
            const char32_t c = decodeUtf8(text, i, len);
            raws.push_back(c);
            foldeds.push_back(foldCodePoint(c));
            i += len;
        }
    }
    static std::vector<char32_t>& rawBuffer() {
        thread_local std::vector<char32_t> buffer;
        return buffer;
    }
    static std::vector<char32_t>& foldedBuffer() {
        thread_local std::vector<char32_t> buffer;
        return buffer;
    }
    std::size_t size() const { return raws.size(); }
    char32_t raw(std::size_t i) const { return raws[i]; }
    char32_t folded(std::size_t i) const { return foldeds[i]; }
};

} // namespace

// A range matches when the raw code point falls inside it as written, or the folded one falls
// between the folded bounds; for [A-C] and 'b', 98 is outside 65 to 67, but 'b' lies between 'a'
// and 'c'.
bool LikePattern::CharSet::contains(char32_t raw, char32_t folded) const {
    bool found = false;
    for (const auto& [lo, hi] : ranges) {
        if ((raw >= lo && raw <= hi) ||
            (folded >= foldCodePoint(lo) && folded <= foldCodePoint(hi))) {
            found = true;
            break;
        }
    }
    // Comparing with negated flips the answer for a [!...] set without a second loop.
    return found != negated;
}

std::optional<LikePattern> LikePattern::compile(std::string_view pattern, std::string* whyInvalid) {
    const auto invalid = [&](std::string why) -> std::optional<LikePattern> {
        if (whyInvalid) *whyInvalid = std::move(why);
        return std::nullopt;
    };
    LikePattern lp;
    std::size_t i = 0;
    const auto next = [&]() {
        std::size_t len = 0;
        const char32_t c = decodeUtf8(pattern, i, len);
        i += len;
        return c;
    };
    while (i < pattern.size()) {
        const char32_t c = next();
        if (c == '*') {
            // Runs of stars collapse into one token, so "**" compiles like "*" and no segment of
            // size zero is made between them.
            if (lp.m_tokens.empty() || lp.m_tokens.back().kind != Kind::Star)
                lp.m_tokens.push_back({Kind::Star});
        } else if (c == '?') {
            lp.m_tokens.push_back({Kind::Any});
        } else if (c == '#') {
            lp.m_tokens.push_back({Kind::Digit});
        } else if (c == '[') {
            CharSet set;
            std::vector<char32_t> members;
            bool closed = false;
            bool first = true;
            while (i < pattern.size()) {
                const std::size_t memberStart = i;
                char32_t m = next();
                if (m == ']') {
                    closed = true;
                    break;
                }
                // '!' negates only as the first member and only when a member follows; "[!]" is a
                // set holding '!' itself.
                if (first && m == '!' && i < pattern.size() && pattern[i] != ']') {
                    set.negated = true;
                    first = false;
                    continue;
                }
                first = false;
                // a-z is a range; a dash first or last is itself.
                if (i + 1 < pattern.size() && pattern[i] == '-' && pattern[i + 1] != ']') {
                    ++i;
                    const char32_t hi = next();
                    // Code points are compared as written, before folding, so "[a-Z]" is reversed
                    // because 'Z' (90) is less than 'a' (97).
                    if (hi < m) // [z-a]: Jet rejects it too
                        return invalid("the range '" +
                                       std::string(pattern.substr(memberStart, i - memberStart)) +
                                       "' is reversed: its first character comes after its last");
                    set.ranges.emplace_back(m, hi);
                } else {
                    set.ranges.emplace_back(m, m);
                }
            }
            if (!closed) return invalid("a [ is never closed");
            if (set.ranges.empty() && !set.negated) continue; // [] matches the empty text
            lp.m_sets.push_back(std::move(set));
            // For a Set token, ch holds the index into m_sets, not a character.
            lp.m_tokens.push_back({Kind::Set, static_cast<char32_t>(lp.m_sets.size() - 1)});
        } else {
            // The character is stored folded, so it is compared against the subject's folded code
            // point in tokenMatches.
            lp.m_tokens.push_back({Kind::Char, foldCodePoint(c)});
        }
    }

    // Each run of non-star tokens becomes one segment; "ab*c?" gives tokens a, b, *, c, ? and
    // segments {0, 2} and {3, 2}.
    for (std::size_t t = 0; t < lp.m_tokens.size(); ++t) {
        if (lp.m_tokens[t].kind == Kind::Star) continue;
        if (t == 0 || lp.m_tokens[t - 1].kind == Kind::Star) lp.m_segments.push_back({t, 0});
        ++lp.m_segments.back().size;
    }
    lp.m_leadingStar = !lp.m_tokens.empty() && lp.m_tokens.front().kind == Kind::Star;
    lp.m_trailingStar = !lp.m_tokens.empty() && lp.m_tokens.back().kind == Kind::Star;

    // Text and stars only, with ASCII text: a shape with a fast path.
    bool plain = true;
    std::size_t stars = 0;
    for (const Token& t : lp.m_tokens) {
        if (t.kind == Kind::Star)
            ++stars;
        else if (t.kind != Kind::Char || t.ch >= 0x80)
            plain = false;
    }
    if (plain) {
        const std::size_t size = lp.m_tokens.size();
        const bool leading = size > 0 && lp.m_tokens.front().kind == Kind::Star;
        // size > 1 keeps a lone "*" from counting as both leading and trailing, which would make
        // inner wrap below zero.
        const bool trailing = size > 1 && lp.m_tokens.back().kind == Kind::Star;
        // Stars other than a leading or trailing one leave the shape General; "*ab*" has inner 0
        // and becomes Contains, while "a*b" has inner 1.
        const std::size_t inner = stars - (leading ? 1 : 0) - (trailing ? 1 : 0);
        if (size == 1 && leading)
            lp.m_shape = Shape::All;
        else if (inner == 0)
            lp.m_shape = leading && trailing ? Shape::Contains
                         : leading           ? Shape::Suffix
                         : trailing          ? Shape::Prefix
                                             : Shape::Exact;
        // An empty pattern reaches here as Exact with an empty literal, which matches only an
        // empty subject.
        if (lp.m_shape != Shape::General) {
            for (const Token& t : lp.m_tokens)
                if (t.kind == Kind::Char) lp.m_literal.push_back(static_cast<char>(t.ch));
            // Only U+017F and U+212A fold to ASCII letters (s and k); without
            // those letters, the bytes of a UTF-8 subject decide alone.
            lp.m_bytewise = lp.m_literal.find_first_of("sk") == std::string::npos;
        }
    }
    return lp;
}

// Star has no single-character meaning; segments never hold one, so its false result is never
// used.
bool LikePattern::tokenMatches(const Token& t, char32_t raw, char32_t folded) const {
    switch (t.kind) {
    case Kind::Char:
        return folded == t.ch;
    case Kind::Any:
        return true;
    case Kind::Digit:
        // Digit tests the raw code point, so only the ASCII digits 0 to 9 count.
        return raw >= '0' && raw <= '9';
    case Kind::Set:
        return m_sets[t.ch].contains(raw, folded);
    case Kind::Star:
        break;
    }
    return false;
}

template <typename Subject>
bool LikePattern::segmentMatchesAt(const Segment& seg, const Subject& s, std::size_t at) const {
    for (std::size_t j = 0; j < seg.size; ++j)
        if (!tokenMatches(m_tokens[seg.first + j], s.raw(at + j), s.folded(at + j))) return false;
    return true;
}

// The leftmost start in [from, end - size] where the segment matches.
template <typename Subject>
std::size_t LikePattern::findSegment(const Segment& seg, const Subject& s, std::size_t from,
                                     std::size_t end) const {
    constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    const std::size_t k = seg.size;
    // Checking end < from first keeps end - from from wrapping below zero.
    if (end < from || end - from < k) return kNone;
    constexpr std::size_t kShortSegment = 32;
    // Up to 32 tokens, trying each start directly costs at most 32 comparisons per start and needs
    // no masks.
    if (k <= kShortSegment) {
        for (std::size_t at = from; at + k <= end; ++at)
            if (segmentMatchesAt(seg, s, at)) return at;
        return kNone;
    }
    // Shift-And: bit j of state is set when the segment's first j + 1 tokens
    // match the characters just read. A character's mask (the tokens it
    // matches) is worked out once per distinct character.
    const std::size_t words = (k + 63) / 64;
    std::unordered_map<char32_t, std::vector<std::uint64_t>> masks;
    const auto maskFor = [&](char32_t raw, char32_t folded) -> const std::vector<std::uint64_t>& {
        auto found = masks.find(raw);
        if (found != masks.end()) return found->second;
        constexpr std::size_t kMaxMasks = 256; // bounds memory on texts of many letters
        // The cache is emptied before it grows past 256 entries; a returned reference is used only
        // until the next maskFor call, so the clearing leaves no reference dangling.
        if (masks.size() >= kMaxMasks) masks.clear();
        std::vector<std::uint64_t> mask(words, 0);
        for (std::size_t j = 0; j < k; ++j)
            if (tokenMatches(m_tokens[seg.first + j], raw, folded))
                mask[j / 64] |= std::uint64_t{1} << (j % 64);
        return masks.emplace(raw, std::move(mask)).first->second;
    };
    std::vector<std::uint64_t> state(words, 0);
    const std::size_t lastWord = (k - 1) / 64;
    const std::uint64_t lastBit = std::uint64_t{1} << ((k - 1) % 64);
    for (std::size_t i = from; i < end; ++i) {
        const auto& mask = maskFor(s.raw(i), s.folded(i));
        // A 1 shifted into bit 0 starts a new attempt at every character; bit 63 of each word
        // carries into bit 0 of the next.
        std::uint64_t carry = 1;
        for (std::size_t w = 0; w < words; ++w) {
            const std::uint64_t out = state[w] >> 63;
            state[w] = ((state[w] << 1) | carry) & mask[w];
            carry = out;
        }
        // When the last token's bit is set, the segment ends at i, so it starts at i + 1 - k.
        if (state[lastWord] & lastBit) return i + 1 - k;
    }
    return kNone;
}

template <typename Subject>
bool LikePattern::matchTokens(const Subject& s) const {
    constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    const std::size_t n = s.size();
    // No segments means the pattern was empty, which matches only an empty subject, or a single
    // star, which matches everything.
    if (m_segments.empty()) return m_leadingStar || n == 0;
    // A pattern with no star is a single segment that must cover the whole subject.
    if (!m_leadingStar && !m_trailingStar && m_segments.size() == 1)
        return n == m_segments[0].size && segmentMatchesAt(m_segments[0], s, 0);
    std::size_t from = 0;
    std::size_t end = n;
    std::size_t first = 0;
    std::size_t last = m_segments.size();
    if (!m_leadingStar) {
        const Segment& seg = m_segments.front();
        if (seg.size > n || !segmentMatchesAt(seg, s, 0)) return false;
        from = seg.size;
        ++first;
    }
    if (!m_trailingStar) {
        const Segment& seg = m_segments.back();
        // Comparing with end - from keeps the trailing segment from overlapping the leading one;
        // "ab*ba" against "aba" leaves 1 character after "ab", fewer than 2, and fails.
        if (seg.size > end - from || !segmentMatchesAt(seg, s, n - seg.size)) return false;
        end = n - seg.size;
        --last;
    }
    // Every segment has a fixed length, so taking the leftmost place for each inner segment leaves
    // the most room for the ones after it and never needs backtracking.
    for (std::size_t k = first; k < last; ++k) {
        const std::size_t at = findSegment(m_segments[k], s, from, end);
        if (at == kNone) return false;
        from = at + m_segments[k].size;
    }
    return true;
}

// Called only for shapes other than General, with a subject whose bytes give the same answer as
// its code points.
bool LikePattern::matchBytes(std::string_view s) const {
    const std::string_view lit = m_literal;
    switch (m_shape) {
    case Shape::All:
        return true;
    case Shape::Exact:
        return s.size() == lit.size() && equalsAsciiNoCase(s.data(), lit.data(), lit.size());
    case Shape::Prefix:
        return s.size() >= lit.size() && equalsAsciiNoCase(s.data(), lit.data(), lit.size());
    case Shape::Suffix:
        return s.size() >= lit.size() &&
               equalsAsciiNoCase(s.data() + (s.size() - lit.size()), lit.data(), lit.size());
    case Shape::Contains:
        return containsAsciiNoCase(s, lit);
    case Shape::General:
        break;
    }
    return false;
}

bool LikePattern::matches(std::string_view subject) const {
    if (m_shape == Shape::All) return true;
    if (m_shape != Shape::General) {
        // When the literal holds an 's' or a 'k', a non-ASCII subject is decoded, so the code
        // points that fold to those letters are found.
        if (m_bytewise || isAscii(subject)) return matchBytes(subject);
        return matchTokens(DecodedSubject(subject));
    }
    // An ASCII subject is matched in place, without filling the decode buffers.
    if (isAscii(subject)) return matchTokens(AsciiSubject{subject});
    return matchTokens(DecodedSubject(subject));
}

} // namespace tabulon::sqlfn
