/*
 * Checks the Jet text functions through SQL. Lengths and positions count characters, not UTF-8
 * bytes, and NULL inputs give NULL. The tests cover slicing, case change, trimming, repetition and
 * character codes, then searching, replacing and comparing with text or binary comparison. The
 * last test checks that out-of-range arguments fail with the 3464 error prefix.
 */
#include "SqlFixture.h"

namespace tabulon::test {
namespace {

using TextFunctionsTest = SqlFixture;

// jet_len(12.5) measures the text '12.5', so it gives 4. jet_mid counts from 1, and a start past
// the end gives ''. Uppercasing keeps 'ß' as it is. jet_string repeats only the first character of
// its text, or the character with the given code.
TEST_F(TextFunctionsTest, CountCharactersNotBytes) {
    expectAll({
        {"jet_len('Zoë')", "3"},
        {"jet_len(12.5)", "4"},
        {"jet_len(NULL)", "NULL"},
        {"jet_left('Émile', 2)", "'Ém'"},
        {"jet_left('abc', 10)", "'abc'"},
        {"jet_left(NULL, 2)", "NULL"},
        {"jet_right('Zoë', 1)", "'ë'"},
        {"jet_right('abc', 0)", "''"},
        {"jet_mid('Mañana', 3, 2)", "'ña'"},
        {"jet_mid('abc', 2)", "'bc'"},
        {"jet_mid('abc', 5)", "''"},
        {"jet_strreverse('añb')", "'bña'"},
        {"jet_ucase('straße émile')", "'STRAßE ÉMILE'"},
        {"jet_lcase('ÉMILE')", "'émile'"},
        {"jet_ucase(NULL)", "NULL"},
        {"jet_trim('  a b  ')", "'a b'"},
        {"jet_ltrim('  a ')", "'a '"},
        {"jet_rtrim('  a ')", "'  a'"},
        {"jet_space(3)", "'   '"},
        {"jet_string(3, 'xy')", "'xxx'"},
        {"jet_string(2, 65)", "'AA'"},
        {"jet_string(2, 'é')", "'éé'"},
        {"jet_asc('A')", "65"},
        {"jet_asc('é')", "233"},
        {"jet_chr(233)", "'é'"},
    });
}

// A leading number is the 1-based start position. An empty search text is found at the start. A
// start past the end finds nothing. jet_instrrev's start is the last position a match may end at:
// 'bc' ending by 3 is found at 2. jet_replace returns only the text from the start position on, so
// 'Banana' from 3 is 'nana', which becomes 'nn'.
TEST_F(TextFunctionsTest, SearchAndReplace) {
    expectAll({
        {"jet_instr('Hello World', 'o')", "5"},
        {"jet_instr(6, 'Hello World', 'o')", "8"},
        {"jet_instr('Émile', 'MIL')", "2"},       // text comparison by default
        {"jet_instr(1, 'Émile', 'MIL', 0)", "0"}, // binary comparison
        {"jet_instr('añb', 'b')", "3"},           // characters, not bytes
        {"jet_instr('abc', '')", "1"},
        {"jet_instr('', 'a')", "0"},
        {"jet_instr(NULL, 'a')", "NULL"},
        {"jet_instr(9, 'abc', 'a')", "0"},
        {"jet_instrrev('abcabc', 'b')", "5"},
        {"jet_instrrev('abcabc', 'b', 4)", "2"},
        {"jet_instrrev('abcabc', 'bc', 3)", "2"},
        {"jet_instrrev('abcabc', 'x')", "0"},
        {"jet_replace('Banana', 'an', 'AN')", "'BANANa'"},
        {"jet_replace('Banana', 'AN', '_')", "'B__a'"},
        {"jet_replace('Banana', 'AN', '_', 1, -1, 0)", "'Banana'"},
        {"jet_replace('Banana', 'a', '', 3)", "'nn'"}, // VBA starts the result at start
        {"jet_replace('aaa', 'a', 'b', 1, 2)", "'bba'"},
        {"jet_replace('Zoë zoë', 'ZOË', 'x')", "'x x'"},
        {"jet_replace(NULL, 'a', 'b')", "NULL"},
        {"jet_strcomp('abc', 'ABC')", "0"},
        {"jet_strcomp('abc', 'ABC', 0)", "1"},
        {"jet_strcomp('a', 'b')", "-1"},
        {"jet_strcomp('a', NULL)", "NULL"},
    });
}

// Each call must fail rather than clip its arguments: a negative length, a start of 0, an empty
// jet_asc, character codes that are refused, text where a number is needed, and a space count of
// one billion.
TEST_F(TextFunctionsTest, RejectsBadArguments) {
    for (const char* expression :
         {"jet_left('abc', -1)", "jet_mid('abc', 0)", "jet_mid('abc', 1, -1)", "jet_space(-1)",
          "jet_asc('')", "jet_chr(-1)", "jet_chr(55296)", "jet_instr(0, 'a', 'a')",
          "jet_left('abc', 'x')", "jet_space(1000000000)"}) {
        EXPECT_EQ(eval(expression).rfind("error: 3464:", 0), 0u) << expression;
    }
}

} // namespace
} // namespace tabulon::test
