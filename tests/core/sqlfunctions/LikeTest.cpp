#include "SqlFixture.h"

namespace tabulon::test {
namespace {

using LikeTest = SqlFixture;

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

TEST_F(LikeTest, NullsNumbersAndBadPatterns) {
    expectAll({
        {"jet_like(NULL, '*')", "NULL"},
        {"jet_like('a', NULL)", "NULL"},
        {"jet_like(1234, '12*')", "1"},
        {"jet_like(12.5, '*.5')", "1"},
        {"jet_like(1e20, '1E+20')", "1"},
        {"jet_like(7, '#')", "1"},
    });
    EXPECT_EQ(eval("jet_like('a', '[abc')").rfind("error: 3464:", 0), 0u);
}

TEST_F(LikeTest, PatternFromEachRow) {
    exec("CREATE TABLE t(name TEXT, pattern TEXT)");
    exec("INSERT INTO t VALUES ('Ann', 'a*'), ('Bob', '*x*'), ('Élan', 'é*'), (NULL, '*')");
    EXPECT_EQ(query("SELECT quote(jet_like(name, pattern)) FROM t ORDER BY rowid"), "1|0|1|NULL");
}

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
