/*
 * Checks jet_like, the Jet LIKE matcher with '*', '?', '#' and bracketed sets. Matching ignores
 * case through Unicode case folding, but accents still count. NULL in either argument gives NULL,
 * numbers are matched as their text, and malformed sets give an error. Two randomized tests
 * compare jet_like on a prepared statement with referenceLike, a table-based matcher over folded
 * code points, for short mixed-alphabet inputs and for long inputs.
 */
#include "SqlFixture.h"

#include "core/base/CaseFold.h"

#include <random>
#include <vector>

namespace tabulon::test {
namespace {

using LikeTest = SqlFixture;

// An empty pattern matches only an empty subject. Inside brackets, '*', '#', a trailing '-' and a
// lone '!' are plain characters, and '[]' matches nothing at all, so 'ab' is like 'a[]b'.
TEST_F(LikeTest, Wildcards) {
    expectAll({
        {"jet_like('Annabel', '*ann*')", "1"},
        {"jet_like('JOANNE', '*ann*')", "1"},
        {"jet_like('Anton', '*ann*')", "0"},
        {"jet_like('ann', 'ann')", "1"},
        {"jet_like('anne', 'ann')", "0"},
        {"jet_like('Annie', 'ann*')", "1"},
        {"jet_like('Joann', 'ann*')", "0"},
        {"jet_like('Joann', '*ANN')", "1"},
        {"jet_like('', '*')", "1"},
        {"jet_like('', '')", "1"},
        {"jet_like('x', '')", "0"},
        {"jet_like('abc', 'a*b*c')", "1"},
        {"jet_like('abxbc', 'a*bc')", "1"},
        {"jet_like('abcbd', 'a*b?')", "1"},
        {"jet_like('ab', 'a?')", "1"},
        {"jet_like('a', 'a?')", "0"},
        {"jet_like('a1', 'a#')", "1"},
        {"jet_like('ax', 'a#')", "0"},
        {"jet_like('b', '[abc]')", "1"},
        {"jet_like('B', '[abc]')", "1"},
        {"jet_like('d', '[abc]')", "0"},
        {"jet_like('m', '[a-z]')", "1"},
        {"jet_like('M', '[a-z]')", "1"},
        {"jet_like('5', '[a-z]')", "0"},
        {"jet_like('5', '[!a-z]')", "1"},
        {"jet_like('q', '[!a-z]')", "0"},
        {"jet_like('*', '[*]')", "1"},
        {"jet_like('x', '[*]')", "0"},
        {"jet_like('a*c', 'a[*]c')", "1"},
        {"jet_like('abc', 'a[*]c')", "0"},
        {"jet_like('-', '[a-]')", "1"},
        {"jet_like('!', '[!]')", "1"},
        {"jet_like('ab', 'a[]b')", "1"},
        {"jet_like('#1', '[#]#')", "1"},
        {"jet_like('mississippi', '*ss*ss*i')", "1"},
        {"jet_like('mississippi', '*ss*ss*x')", "0"},
    });
}

// Ranges compare code points after folding. 'ж' is inside [А-Я] once case is ignored, but 'ё' lies
// outside а-я by code point. '?' stands for one character, so it matches the single 'ß'.
TEST_F(LikeTest, IgnoresCaseAcrossUnicode) {
    expectAll({
        {"jet_like('Émile Zola', '*émile*')", "1"},
        {"jet_like('ÉMILE', 'émile')", "1"},
        {"jet_like('Emile', '*émile*')", "0"}, // accents still count
        {"jet_like('ΣΟΦΊΑ', 'σοφ*')", "1"},
        {"jet_like('Straße', '*STRA?E')", "1"},
        {"jet_like('Москва', '[м]*')", "1"},
        {"jet_like('ё', '[а-я]')", "0"},
        {"jet_like('ж', '[А-Я]')", "1"},
        // Non-ASCII subjects with ASCII patterns, on every fast path.
        {"jet_like('Zoë Annabel', '*ann*')", "1"},
        {"jet_like('Zoë Annabel', 'zoë*')", "1"},
        {"jet_like('Zoë Annabel', '*bel')", "1"},
        {"jet_like('Zoë', 'zo?')", "1"},
        {"jet_like('Zoë', 'zo')", "0"},
        // Long s and Kelvin sign fold to ASCII letters.
        {"jet_like('ſun', 'sun')", "1"},
        {"jet_like('\u212Aing', '*king*')", "1"},
        {"jet_like('\u212Aing', 'k*')", "1"},
    });
}

// Numbers are matched as their text form, so 1e20 is compared as '1E+20' and 7 matches '#'.
TEST_F(LikeTest, NullsNumbersAndBadPatterns) {
    expectAll({
        {"jet_like(NULL, '*')", "NULL"},
        {"jet_like('a', NULL)", "NULL"},
        {"jet_like(1234, '12*')", "1"},
        {"jet_like(12.5, '*.5')", "1"},
        {"jet_like(1e20, '1E+20')", "1"},
        {"jet_like(7, '#')", "1"},
    });
    // Each bad pattern must give the 3464 error and a message containing its reason. 'é-a' is
    // reversed because é has a higher code point than a.
    const std::pair<const char*, const char*> invalid[] = {
        {"jet_like('a', '[abc')", "a [ is never closed"},
        {"jet_like('a', '[z-a]')", "the range 'z-a' is reversed"},
        {"jet_like('a', '[a-cé-a]')", "the range 'é-a' is reversed"},
    };
    for (const auto& [call, why] : invalid) {
        const std::string answer = eval(call);
        EXPECT_EQ(answer.rfind("error: 3464:", 0), 0u) << call << ": " << answer;
        EXPECT_NE(answer.find(why), std::string::npos) << call << ": " << answer;
    }
}

// The pattern can differ on every row. A NULL name gives NULL rather than 0.
TEST_F(LikeTest, PatternFromEachRow) {
    exec("CREATE TABLE t(name TEXT, pattern TEXT)");
    exec("INSERT INTO t VALUES ('Ann', 'a*'), ('Bob', '*x*'), ('Élan', 'é*'), (NULL, '*')");
    EXPECT_EQ(query("SELECT quote(jet_like(name, pattern)) FROM t ORDER BY rowid"), "1|0|1|NULL");
}

// The subject has no 'b', so the answer is 0. Fifty stars give a backtracking matcher a huge
// number of ways to split 5000 characters before it fails, so this checks that the match still
// returns.
TEST_F(LikeTest, NoBlowUpOnManyStars) {
    const std::string subject(5000, 'a');
    std::string pattern;
    for (int i = 0; i < 50; ++i)
        pattern += "*a";
    pattern += "*b";
    EXPECT_EQ(eval("jet_like('" + subject + "', '" + pattern + "')"), "0");
}

} // namespace
} // namespace tabulon::test

namespace tabulon::test {
namespace {

// A slow, obviously right matcher for patterns of text, '?' and '*'.
bool referenceLike(const std::u32string& s, const std::u32string& p) {
    // m[i][j] is true when the first i subject characters match the first j pattern characters.
    // This takes time and space proportional to |s|·|p|.
    std::vector<std::vector<bool>> m(s.size() + 1, std::vector<bool>(p.size() + 1, false));
    m[0][0] = true;
    // The empty subject matches a pattern prefix only if that prefix is all stars.
    for (std::size_t j = 1; j <= p.size(); ++j)
        m[0][j] = m[0][j - 1] && p[j - 1] == U'*';
    for (std::size_t i = 1; i <= s.size(); ++i)
        for (std::size_t j = 1; j <= p.size(); ++j) {
            // A star either takes one more subject character, m[i-1][j], or matches nothing,
            // m[i][j-1]. Any other character must match on the diagonal, either as '?' or when
            // both sides fold to the same code point.
            if (p[j - 1] == U'*')
                m[i][j] = m[i - 1][j] || m[i][j - 1];
            else
                m[i][j] = m[i - 1][j - 1] &&
                          (p[j - 1] == U'?' || foldCodePoint(p[j - 1]) == foldCodePoint(s[i - 1]));
        }
    return m[s.size()][p.size()];
}

// Encodes each code point with appendUtf8 so the strings can be bound as SQLite text.
std::string utf8(const std::u32string& s) {
    std::string out;
    for (char32_t c : s)
        appendUtf8(out, c);
    return out;
}

// The fixed seed makes every failure reproducible. Subjects are 0 to 7 characters long, and
// patterns hold 0 to 4 tokens, about one in three of them a wildcard.
TEST_F(LikeTest, FastPathsAgreeWithAReferenceMatcher) {
    // Letters that fold in interesting ways: ASCII, long s, Kelvin, accents.
    const std::u32string alphabet = U"aAsSkKnN\u017F\u212A\u00E9\u00C9 ";
    std::mt19937 random(7);
    const auto pick = [&](const std::u32string& from) { return from[random() % from.size()]; };
    sqlite3_stmt* stmt = nullptr;
    // One prepared statement is reused for every round. reset below clears it before the next
    // bind.
    ASSERT_EQ(sqlite3_prepare_v2(m_db, "SELECT jet_like(?, ?)", -1, &stmt, nullptr), SQLITE_OK);
    for (int round = 0; round < 3000; ++round) {
        std::u32string subject, pattern;
        for (int k = static_cast<int>(random() % 8); k > 0; --k)
            subject += pick(alphabet);
        for (int k = static_cast<int>(random() % 5); k > 0; --k)
            pattern += random() % 3 == 0 ? pick(U"*?") : pick(alphabet);
        const std::string s = utf8(subject), p = utf8(pattern);
        // SQLITE_TRANSIENT makes SQLite copy the text, because s and p are replaced every round.
        sqlite3_bind_text(stmt, 1, s.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(stmt, 2, p.c_str(), -1, SQLITE_TRANSIENT);
        ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
        EXPECT_EQ(sqlite3_column_int(stmt, 0) == 1, referenceLike(subject, pattern))
            << "'" << s << "' like '" << p << "'";
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
}

// Segments longer than a machine word are searched bit-parallel; the answers
// must not change across word boundaries.
TEST_F(LikeTest, LongSegmentsAgreeWithAReferenceMatcher) {
    // Subjects are 100 to 299 characters, mostly 'a' with a 'B' about one time in eight. Of the 40
    // draws, 0 gives '*', 1 to 23 give '?', 24 gives 'b' and the rest give 'A'. Uppercase 'A' and
    // lowercase 'b' therefore only match through case folding.
    std::mt19937 random(11);
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(m_db, "SELECT jet_like(?, ?)", -1, &stmt, nullptr), SQLITE_OK);
    for (int round = 0; round < 300; ++round) {
        std::u32string subject, pattern;
        for (int k = 100 + static_cast<int>(random() % 200); k > 0; --k)
            subject += random() % 8 == 0 ? U'B' : U'a';
        for (int k = 30 + static_cast<int>(random() % 120); k > 0; --k) {
            const auto r = random() % 40;
            pattern += r == 0 ? U'*' : r < 24 ? U'?' : r < 25 ? U'b' : U'A';
        }
        // Odd rounds wrap the pattern in stars so the match may also start and end inside the
        // subject.
        if (round % 2) pattern = U"*" + pattern + U"*";
        const std::string s = utf8(subject), p = utf8(pattern);
        sqlite3_bind_text(stmt, 1, s.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(stmt, 2, p.c_str(), -1, SQLITE_TRANSIENT);
        ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
        EXPECT_EQ(sqlite3_column_int(stmt, 0) == 1, referenceLike(subject, pattern))
            << "'" << s << "' like '" << p << "'";
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
}

} // namespace
} // namespace tabulon::test
