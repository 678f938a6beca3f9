/*
 * Checks the VBA-style conversion, operator and numeric functions registered on the fixture's
 * SQLite connection. Results are compared in quoted form, so '12' is text, 3.0 a real and 3 an
 * integer. A call that fails yields a message beginning with error: 3464:, which the loops test
 * for by prefix. Rounding throughout the cases is half to even.
 */
#include "SqlFixture.h"

namespace tabulon::test {
namespace {

using ConversionTest = SqlFixture;

// jet_cint rounds half to even after trimming text: 2.5 gives 2, 3.5 gives 4 and -7.5 gives -8.
// jet_cdate(45000.5) counts days from day zero 1899-12-30, the date jet_cstr_date leaves out to
// print a time alone, and .5 adds twelve hours. jet_val skips spaces between digits and stops at
// the first other character, so '  12 34abc' gives 1234.
TEST_F(ConversionTest, ConvertsAsVbaDoes) {
    expectAll({
        {"jet_cstr(12)", "'12'"},
        {"jet_cstr(0.1 + 0.2)", "'0.3'"},
        {"jet_cstr(1e20)", "'1E+20'"},
        {"jet_cstr(NULL)", "NULL"},
        {"jet_cint(2.5)", "2"}, // half to even
        {"jet_cint(3.5)", "4"},
        {"jet_cint('  -7.5 ')", "-8"},
        {"jet_clng(2147483647)", "2147483647"},
        {"jet_cbyte(255.4)", "255"},
        {"jet_cdbl('1e3')", "1000.0"},
        {"jet_cdbl('&HFF')", "255.0"},
        {"jet_ccur(1.23456)", "1.2346"},
        {"jet_cdate('2024-02-29')", "'2024-02-29 00:00:00'"},
        {"jet_cdate('3/15/2024 2:30 PM')", "'2024-03-15 14:30:00'"},
        {"jet_cdate(45000.5)", "'2023-03-15 12:00:00'"},
        {"jet_cbool('True')", "-1"},
        {"jet_cbool(0)", "0"},
        {"jet_cbool(2.5)", "-1"},
        {"jet_cvar('x')", "'x'"},
        {"jet_val('  12 34abc')", "1234.0"},
        {"jet_val('-1.5e2x')", "-150.0"},
        {"jet_val('abc')", "0.0"},
        {"jet_val('&H1F')", "31.0"},
        {"jet_str(12)", "' 12'"},
        {"jet_str(-1.5)", "'-1.5'"},
        {"jet_hex(255)", "'FF'"},
        {"jet_hex(-1)", "'FFFFFFFF'"},
        {"jet_oct(8)", "'10'"},
        {"jet_cstr_date('2024-03-05 00:00:00')", "'3/5/2024'"},
        {"jet_cstr_date('2024-03-05 13:04:05')", "'3/5/2024 1:04:05 PM'"},
        {"jet_cstr_date('1899-12-30 08:00:00')", "'8:00:00 AM'"},
    });
    // Values out of range (32768 for Integer, -1 for Byte), text that is not a number, an
    // impossible date and a word that is not a truth value all fail rather than wrap or give NULL.
    for (const char* expression : {"jet_cint(32768)", "jet_cbyte(-1)", "jet_clng('abc')",
                                   "jet_cdate('31/31/2020')", "jet_cbool('maybe')"})
        EXPECT_EQ(eval(expression).rfind("error: 3464:", 0), 0u) << expression;
}

TEST_F(ConversionTest, OperatorHelpers) {
    expectAll({
        {"jet_concat('a', 1)", "'a1'"},
        {"jet_concat(NULL, 'b')", "'b'"},
        {"jet_concat(1.5, NULL)", "'1.5'"},
        {"jet_concat(NULL, NULL)", "NULL"},
        {"jet_add('1', '2')", "'12'"},
        {"jet_add(1, '2')", "3.0"}, // VBA: a Double
        {"jet_add(1, 2.5)", "3.5"},
        {"jet_add(NULL, 1)", "NULL"},
        {"jet_add('2024-01-31 00:00:00', 1)", "'2024-02-01 00:00:00'"},
        {"jet_add(0.5, '2024-01-31 00:00:00')", "'2024-01-31 12:00:00'"},
        {"jet_add(9223372036854775807, 1)", "9.2233720368547758078e+18"},
        {"jet_intdiv(7, 2)", "3"},
        {"jet_intdiv(-7, 2)", "-3"},
        {"jet_intdiv(7.5, 2.5)", "4"}, // 8 \ 2, both rounded half to even
        {"jet_intdiv(1, 0)", "NULL"},
        {"jet_intdiv(NULL, 2)", "NULL"},
        {"jet_mod(7, 3)", "1"},
        {"jet_mod(-7, 3)", "-1"},  // the dividend's sign
        {"jet_mod(5.5, 2)", "0"},  // 6 Mod 2
        {"jet_mod(10, 3.6)", "2"}, // 10 Mod 4
        {"jet_mod(-7.5, 2)", "0"}, // -8 Mod 2
        {"jet_mod('9', 4)", "1"},
        {"jet_mod(-9223372036854775807 - 1, -1)", "0"},
        {"jet_mod(1, 0)", "NULL"},
        {"jet_mod(NULL, 2)", "NULL"},
    });
    // Text that is not a number, added to a number, fails rather than joining as text.
    EXPECT_EQ(eval("jet_add('a', 1)").rfind("error: 3464:", 0), 0u);
}

// jet_int rounds down and jet_fix toward zero, so -2.5 gives -3 and -2. jet_round with two places
// rounds 0.125 to 0.12 but 2.3456 to 2.35, and an integer stays an integer. jet_partition pads
// each bound to the width of stop + 1: with stop 99 that is 3 characters, so 3 falls in '  0:  4'.
// Values above stop fall in '100:   '.
TEST_F(ConversionTest, Numbers) {
    expectAll({
        {"jet_int(-2.5)", "-3.0"},
        {"jet_int(7)", "7"},
        {"jet_fix(-2.5)", "-2.0"},
        {"jet_abs(-3)", "3"},
        {"jet_abs('-3.5')", "3.5"},
        {"jet_sgn(-0.1)", "-1"},
        {"jet_sgn(0)", "0"},
        {"jet_sqr(16)", "4.0"},
        {"jet_round(2.5)", "2.0"},
        {"jet_round(3.5)", "4.0"},
        {"jet_round(2.3456, 2)", "2.35"},
        {"jet_round(0.125, 2)", "0.12"},
        {"jet_round(7, 2)", "7"},
        {"jet_round(NULL)", "NULL"},
        {"jet_exp(0)", "1.0"},
        {"jet_log(1)", "0.0"},
        {"jet_atn(0)", "0.0"},
        {"jet_isnumeric('12.5')", "-1"},
        {"jet_isnumeric('12a')", "0"},
        {"jet_isnumeric(NULL)", "0"},
        {"jet_isnumeric(3)", "-1"},
        {"jet_isdate('2024-02-30')", "0"},
        {"jet_isdate('Feb 29, 2024')", "-1"},
        {"jet_isdate(12)", "0"},
        // Partition: the ranges of VBA's own examples, padded to the width of stop + 1.
        {"jet_partition(-5, 0, 99, 5)", "'   : -1'"},
        {"jet_partition(3, 0, 99, 5)", "'  0:  4'"},
        {"jet_partition(97, 0, 99, 5)", "' 95: 99'"},
        {"jet_partition(150, 0, 99, 5)", "'100:   '"},
        {"jet_partition(1005, 100, 1010, 20)", "'1000:1010'"},
        {"jet_partition(100, 0, 1000, 1)", "' 100: 100'"},
        {"jet_partition(NULL, 0, 10, 2)", "NULL"},
    });
    // A negative square root, the log of zero, an overflowing exp, negative places and a partition
    // whose start equals its stop all fail.
    for (const char* expression : {"jet_sqr(-1)", "jet_log(0)", "jet_exp(1000)", "jet_round(1, -1)",
                                   "jet_partition(1, 5, 5, 1)"})
        EXPECT_EQ(eval(expression).rfind("error: 3464:", 0), 0u) << expression;
    // jet_rnd() lies in [0, 1), and the same negative argument gives the same value on each call.
    const std::string r = eval("jet_rnd()");
    EXPECT_GE(std::stod(r), 0.0);
    EXPECT_LT(std::stod(r), 1.0);
    EXPECT_EQ(eval("jet_rnd(-3)"), eval("jet_rnd(-3)"));
    // Without an argument jet_rnd is worked out anew for each of the 100 generated rows, giving
    // 100 distinct values.
    EXPECT_EQ(query("SELECT count(DISTINCT jet_rnd()) FROM (WITH RECURSIVE n(i) AS (SELECT 1 UNION "
                    "ALL SELECT i + 1 FROM n WHERE i < 100) SELECT i FROM n)"),
              "100");
}

} // namespace
} // namespace tabulon::test
