/*
 * Checks jet_format and the FormatNumber, FormatCurrency, FormatPercent and FormatDateTime
 * functions through SQL. Results come back quoted by the fixture. Named formats, number patterns,
 * date patterns and text patterns each have their own test, and the last test covers the Format*
 * family's optional arguments. The expected texts use '$', ',' and '.' and month-first dates.
 */
#include "SqlFixture.h"

namespace tabulon::test {
namespace {

using FormatTest = SqlFixture;

// A negative currency value is written in parentheses. 'yes/no' matches the named format without
// regard to case, and -1 gives Yes while 0 gives No. A bare number is read as a day serial: 45356
// gives 2024-03-05, and Short Date drops the .5.
TEST_F(FormatTest, NamedFormats) {
    expectAll({
        {"jet_format(1234.5, 'General Number')", "'1234.5'"},
        {"jet_format(1234.5, 'Currency')", "'$1,234.50'"},
        {"jet_format(-1234.5, 'Currency')", "'($1,234.50)'"},
        {"jet_format(1234.567, 'Fixed')", "'1234.57'"},
        {"jet_format(0.5, 'Fixed')", "'0.50'"},
        {"jet_format(1234567.891, 'Standard')", "'1,234,567.89'"},
        {"jet_format(0.256, 'Percent')", "'25.60%'"},
        {"jet_format(12345, 'Scientific')", "'1.23E+04'"},
        {"jet_format(0, 'Yes/No')", "'No'"},
        {"jet_format(-1, 'yes/no')", "'Yes'"},
        {"jet_format(1, 'True/False')", "'True'"},
        {"jet_format(0, 'On/Off')", "'Off'"},
        {"jet_format('2024-03-05 14:07:09', 'General Date')", "'3/5/2024 2:07:09 PM'"},
        {"jet_format('2024-03-05 14:07:09', 'Long Date')", "'Tuesday, March 5, 2024'"},
        {"jet_format('2024-03-05 14:07:09', 'Medium Date')", "'05-Mar-24'"},
        {"jet_format('2024-03-05 14:07:09', 'Short Date')", "'3/5/2024'"},
        {"jet_format('2024-03-05 14:07:09', 'Long Time')", "'2:07:09 PM'"},
        {"jet_format('2024-03-05 14:07:09', 'Medium Time')", "'02:07 PM'"},
        {"jet_format('2024-03-05 14:07:09', 'Short Time')", "'14:07'"},
        {"jet_format(45356.5, 'Short Date')", "'3/5/2024'"},
    });
}

// Halves round away from zero, so 2.5 gives 3 and -2.5 gives -3. A '#' before the point prints no
// leading zero, giving '.5', and '0.##' keeps the point even with no decimals, giving '1.'.
// Sections split by ';' serve positive, negative, zero and NULL values. A trailing ',' divides by
// a thousand: 1234567 becomes 1234.567, shown as 1,235. Rounding 99.999 carries up to 100.00. Only
// a fourth section turns NULL into text; without one, NULL stays NULL.
TEST_F(FormatTest, NumberPatterns) {
    expectAll({
        {"jet_format(5, '000')", "'005'"},
        {"jet_format(1234.5, '#,##0.00')", "'1,234.50'"},
        {"jet_format(1.005, '0.00')", "'1.01'"}, // rounds the decimal form, half up
        {"jet_format(2.5, '0')", "'3'"},
        {"jet_format(-2.5, '0')", "'-3'"},
        {"jet_format(0.5, '#.##')", "'.5'"},
        {"jet_format(1.5, '0.0#')", "'1.5'"},
        {"jet_format(1.25, '0.0#')", "'1.25'"},
        {"jet_format(1, '0.##')", "'1.'"},
        {"jet_format(0.123, '0.0%')", "'12.3%'"},
        {"jet_format(-5, '0;(0)')", "'(5)'"},
        {"jet_format(0, '0;(0);\"zero\"')", "'zero'"},
        {"jet_format(-0.001, '0.00')", "'0.00'"},
        {"jet_format(5551234567, '(000) 000-0000')", "'(555) 123-4567'"},
        {"jet_format(12345678, '#,##0')", "'12,345,678'"},
        {"jet_format(1234567, '#,##0,')", "'1,235'"},
        {"jet_format(7, '\"No. \"0')", "'No. 7'"},
        {"jet_format(7, '\\#0')", "'#7'"},
        {"jet_format(0.000123, '0.00E-00')", "'1.23E-04'"},
        {"jet_format(99.999, '0.00')", "'100.00'"},
        {"jet_format('12.5', '0.00')", "'12.50'"},
        {"jet_format(12.5)", "'12.5'"},
        {"jet_format(12)", "'12'"},
        {"jet_format(NULL, '0')", "NULL"},
        {"jet_format(NULL, '0;0;0;\"none\"')", "'none'"},
    });
}

// 'm' means minutes right after an hour token or right before seconds, and months elsewhere. For
// March 5 2024: 'q' is 1, 'y' is 31+29+5 = 65, and 'w' is 3 for a Tuesday with Sunday first, or 2
// with Monday first. 'ww' gives week 10. Midnight in a 12-hour form shows as 12 AM. 'ddddd', 'c'
// and 'ttttt' expand to the short date, the general date and the long time.
TEST_F(FormatTest, DatePatterns) {
    expectAll({
        {"jet_format('2024-03-05 14:07:09', 'yyyy-mm-dd')", "'2024-03-05'"},
        {"jet_format('2024-03-05 14:07:09', 'd/m/yy')", "'5/3/24'"},
        {"jet_format('2024-03-05 14:07:09', 'dddd d mmmm')", "'Tuesday 5 March'"},
        {"jet_format('2024-03-05 14:07:09', 'ddd mmm')", "'Tue Mar'"},
        {"jet_format('2024-03-05 14:07:09', 'hh:mm:ss')", "'14:07:09'"}, // m after h: minutes
        {"jet_format('2024-03-05 14:07:09', 'h:mm AM/PM')", "'2:07 PM'"},
        {"jet_format('2024-03-05 09:07:09', 'h:nn am/pm')", "'9:07 am'"},
        {"jet_format('2024-03-05 14:07:09', 'h a/p')", "'2 p'"},
        {"jet_format('2024-03-05 00:07:09', 'hh AMPM')", "'12 AM'"},
        {"jet_format('2024-03-05 14:07:09', 'mm:ss')", "'07:09'"}, // m before s: minutes
        {"jet_format('2024-03-05 14:07:09', 'q')", "'1'"},
        {"jet_format('2024-03-05 14:07:09', 'y')", "'65'"},
        {"jet_format('2024-03-05 14:07:09', 'w')", "'3'"},
        {"jet_format('2024-03-05 14:07:09', 'ww')", "'10'"},
        {"jet_format('2024-03-05 14:07:09', '\"Day\" d')", "'Day 5'"},
        {"jet_format('2024-03-05 14:07:09', 'ddddd')", "'3/5/2024'"},
        {"jet_format('2024-03-05 14:07:09', 'c')", "'3/5/2024 2:07:09 PM'"},
        {"jet_format('2024-03-05 14:07:09', 'ttttt')", "'2:07:09 PM'"},
        {"jet_format('2024-03-05 14:07:09')", "'3/5/2024 2:07:09 PM'"},
        {"jet_format(45356, 'yyyy')", "'2024'"},
        {"jet_format('2024-03-05', 'w', 2)", "'2'"}, // weeks starting on Monday
        {"jet_format('2021-01-01', 'ww', 2, 2)", "'53'"},
    });
}

// '@' placeholders are filled from the right and padded on the left with spaces, and '!' flips
// this so the padding goes on the right. Text longer than the placeholders is kept whole. '&'
// placeholders take no padding: 'ab' into '&&&-&' puts b in the last slot and a in the one before
// the dash, giving 'a-b'. A number pattern leaves text unchanged.
TEST_F(FormatTest, TextPatterns) {
    expectAll({
        {"jet_format('abc', '>')", "'ABC'"},
        {"jet_format('ÉMILE', '<')", "'émile'"},
        {"jet_format('abc', '@@@@@')", "'  abc'"},
        {"jet_format('abc', '!@@@@@')", "'abc  '"},
        {"jet_format('abcdef', '@@@')", "'abcdef'"},
        {"jet_format('5551234', '@@@-@@@@')", "'555-1234'"},
        {"jet_format('ab', '&&&-&')", "'a-b'"},
        {"jet_format('abc', '0.00')", "'abc'"},
        {"jet_format('abc')", "'abc'"},
    });
}

// The optional arguments are: digit count, leading zero, parentheses for negatives, then grouping.
// With 0 for the leading zero, 0.5 gives '.5'. -1 for parentheses gives '(3.00)', and 0 for
// grouping removes the comma. jet_formatdatetime's second argument picks the named format: no
// argument gives General Date, 1 Long Date, 2 Short Date, 3 Long Time and 4 the 24-hour Short
// Time.
TEST_F(FormatTest, FormatNumberFamily) {
    expectAll({
        {"jet_formatnumber(1234.567)", "'1,234.57'"},
        {"jet_formatnumber(1234.567, 0)", "'1,235'"},
        {"jet_formatnumber(0.5, 1, 0)", "'.5'"},
        {"jet_formatnumber(-3, 2, -1, -1)", "'(3.00)'"},
        {"jet_formatnumber(1234.5, 1, -1, 0, 0)", "'1234.5'"},
        {"jet_formatnumber(NULL)", "NULL"},
        {"jet_formatcurrency(1234.5)", "'$1,234.50'"},
        {"jet_formatcurrency(-2)", "'($2.00)'"},
        {"jet_formatcurrency(-2, 2, -2, 0)", "'-$2.00'"},
        {"jet_formatpercent(0.1234)", "'12.34%'"},
        {"jet_formatpercent(0.5, 0)", "'50%'"},
        {"jet_formatdatetime('2024-03-05 14:07:09')", "'3/5/2024 2:07:09 PM'"},
        {"jet_formatdatetime('2024-03-05 14:07:09', 1)", "'Tuesday, March 5, 2024'"},
        {"jet_formatdatetime('2024-03-05 14:07:09', 2)", "'3/5/2024'"},
        {"jet_formatdatetime('2024-03-05 14:07:09', 3)", "'2:07:09 PM'"},
        {"jet_formatdatetime('2024-03-05 14:07:09', 4)", "'14:07'"},
    });
    // Text that cannot be read as a date is rejected with the 3464 error prefix.
    EXPECT_EQ(eval("jet_formatdatetime('later')").rfind("error: 3464:", 0), 0u);
}

} // namespace
} // namespace tabulon::test
