/*
 * Checks the Jet date functions through SQL. Each expectation goes through the fixture's quote()
 * reading, so dates come back as quoted 'yyyy-mm-dd hh:mm:ss' text and numbers come back bare. The
 * first two tests cover splitting, building, adding, differencing and naming dates, including how
 * out-of-range parts roll over. The last test swaps in a clock that advances on every read, which
 * shows how often a statement reads the clock.
 */
#include "SqlFixture.h"

#include "core/base/Clock.h"

#include <chrono>

namespace tabulon::test {
namespace {

using DateFunctionsTest = SqlFixture;

// jet_dateserial rolls overflowing parts into the next unit. February 2024 has 29 days, so day 30
// becomes March 1, month 13 becomes January of the next year, and day 0 steps back to February 29.
// Two-digit years go to 2024 for 24 and to 1999 for 99. jet_timeserial and jet_timevalue put a
// time on 1899-12-30, and 25 hours or minus one minute carry across to the next or previous day.
TEST_F(DateFunctionsTest, PartsAndSerials) {
    expectAll({
        {"jet_year('2024-02-29 13:45:10')", "2024"},
        {"jet_month('2024-02-29 13:45:10')", "2"},
        {"jet_day('2024-02-29 13:45:10')", "29"},
        {"jet_hour('2024-02-29 13:45:10')", "13"},
        {"jet_minute('2024-02-29 13:45:10')", "45"},
        {"jet_second('2024-02-29 13:45:10')", "10"},
        {"jet_year('Feb 3, 1999')", "1999"},
        {"jet_year(NULL)", "NULL"},
        {"jet_weekday('2024-03-03')", "1"}, // a Sunday
        {"jet_weekday('2024-03-03', 2)", "7"},
        {"jet_weekdayname(1)", "'Sunday'"},
        {"jet_weekdayname(1, -1, 2)", "'Mon'"},
        {"jet_monthname(2)", "'February'"},
        {"jet_monthname(12, 1)", "'Dec'"},
        {"jet_dateserial(2024, 2, 30)", "'2024-03-01 00:00:00'"},
        {"jet_dateserial(2024, 13, 1)", "'2025-01-01 00:00:00'"},
        {"jet_dateserial(2024, 3, 0)", "'2024-02-29 00:00:00'"},
        {"jet_dateserial(24, 1, 1)", "'2024-01-01 00:00:00'"},
        {"jet_dateserial(99, 1, 1)", "'1999-01-01 00:00:00'"},
        {"jet_timeserial(14, 30, 0)", "'1899-12-30 14:30:00'"},
        {"jet_timeserial(25, 0, 0)", "'1899-12-31 01:00:00'"},
        {"jet_timeserial(0, -1, 0)", "'1899-12-29 23:59:00'"},
        {"jet_datevalue('2024-02-29 13:45:10')", "'2024-02-29 00:00:00'"},
        {"jet_timevalue('2024-02-29 13:45:10')", "'1899-12-30 13:45:10'"},
        {"jet_datevalue('1/2/2003')", "'2003-01-02 00:00:00'"},
    });
}

// Adding months or years clamps to the month's last day, so January 31 plus one month gives
// February 29. The count 1.5 for 'd' adds two days, and 'w' adds single days. jet_datediff counts
// the boundaries crossed, not the elapsed time: 23:00 to 01:00 the next day is 1 day, and 10:00
// back to 09:58:30 is -2 minutes. For 'y', March 1 2024 is day 31+29+1 = 61.
TEST_F(DateFunctionsTest, AddDiffAndPart) {
    expectAll({
        {"jet_dateadd('m', 1, '2024-01-31')", "'2024-02-29 00:00:00'"},
        {"jet_dateadd('yyyy', 1, '2024-02-29')", "'2025-02-28 00:00:00'"},
        {"jet_dateadd('q', -1, '2024-05-31 08:00:00')", "'2024-02-29 08:00:00'"},
        {"jet_dateadd('d', 1.5, '2024-01-01')", "'2024-01-03 00:00:00'"},
        {"jet_dateadd('w', 1, '2024-01-01')", "'2024-01-02 00:00:00'"},
        {"jet_dateadd('ww', 2, '2024-01-01')", "'2024-01-15 00:00:00'"},
        {"jet_dateadd('h', 25, '2024-01-01 00:00:00')", "'2024-01-02 01:00:00'"},
        {"jet_dateadd('n', -1, '2024-01-01 00:00:00')", "'2023-12-31 23:59:00'"},
        {"jet_dateadd('s', 90, '1899-12-29 23:59:00')", "'1899-12-30 00:00:30'"},
        {"jet_dateadd('d', 1, NULL)", "NULL"},
        {"jet_datediff('yyyy', '2023-12-31', '2024-01-01')", "1"},
        {"jet_datediff('q', '2024-03-31', '2024-04-01')", "1"},
        {"jet_datediff('m', '2024-01-31', '2024-02-01')", "1"},
        {"jet_datediff('d', '2024-01-01 23:00:00', '2024-01-02 01:00:00')", "1"},
        {"jet_datediff('d', '2024-03-01', '2024-02-01')", "-29"},
        {"jet_datediff('w', '2024-01-01', '2024-01-14')", "1"},
        {"jet_datediff('ww', '2024-01-06', '2024-01-07')", "1"}, // Saturday to Sunday
        {"jet_datediff('ww', '2024-01-06', '2024-01-07', 2)", "0"},
        {"jet_datediff('h', '2024-01-01 10:59:00', '2024-01-01 11:00:00')", "1"},
        {"jet_datediff('n', '2024-01-01 10:00:00', '2024-01-01 09:58:30')", "-2"},
        {"jet_datediff('s', '2024-01-01', '2024-01-02')", "86400"},
        {"jet_datepart('yyyy', '2024-05-06')", "2024"},
        {"jet_datepart('q', '2024-05-06')", "2"},
        {"jet_datepart('y', '2024-03-01')", "61"},
        {"jet_datepart('w', '2024-03-03')", "1"},
        {"jet_datepart('ww', '2024-01-01')", "1"},
        {"jet_datepart('ww', '2024-01-07')", "2"},        // weeks start on Sunday
        {"jet_datepart('ww', '2021-01-01', 2, 2)", "53"}, // ISO-like: in 2020's last week
        {"jet_datepart('ww', '2021-01-04', 2, 2)", "1"},
        {"jet_datepart('ww', '2022-01-01', 1, 3)", "52"},
        {"jet_datepart('h', '2024-01-01 17:05:00')", "17"},
        {"jet_datepart('n', '2024-01-01 17:05:00')", "5"},
        {"jet_datepart('d', NULL)", "NULL"},
    });
    // Each of these must fail with an error starting "error: 3464:": an unknown interval, text
    // that is not a date, a year of 2024+8000 and a first-day argument of 9. rfind(prefix, 0) == 0
    // is true only when the text starts with the prefix.
    for (const char* expression :
         {"jet_dateadd('x', 1, '2024-01-01')", "jet_dateadd('d', 1, 'soon')",
          "jet_dateadd('yyyy', 8000, '2024-01-01')", "jet_datepart('w', '2024-01-01', 9)"})
        EXPECT_EQ(eval(expression).rfind("error: 3464:", 0), 0u) << expression;
}

// A clock that moves on a second each time it is read.
class TickingClock final : public Clock {
public:
    // The clock starts at the given time and returns it on the first read.
    explicit TickingClock(LocalTime start) : m_next(start) {}
    // Each call returns the current value and then moves it one second on. A statement that read
    // the clock twice would therefore see two different times.
    LocalTime now() const override {
        const LocalTime t = m_next;
        m_next += std::chrono::seconds(1);
        return t;
    }

private:
    // now() is const, so the field must be mutable for the clock to advance.
    mutable LocalTime m_next;
};

TEST_F(DateFunctionsTest, ClockFunctionsGiveLocalTimeOncePerStatement) {
    using namespace std::chrono;
    // Half a second before midnight: Now() drops the fraction, Date() and
    // Time() split the same reading.
    const TickingClock ticking{local_days{year(2024) / February / 29} + 23h + 59min + 59s + 500ms};
    // The override lives until the end of the test, so every query below reads the ticking clock.
    const ClockOverride fixed(ticking);
    // The first reading is 23:59:59.5. The second reading, 00:00:00.5 on March 1, gives jet_date's
    // day. The third reading, 00:00:01.5, gives jet_time's 00:00:01 on 1899-12-30.
    EXPECT_EQ(query("SELECT jet_now()"), "2024-02-29 23:59:59");
    EXPECT_EQ(query("SELECT jet_date()"), "2024-03-01 00:00:00");
    EXPECT_EQ(query("SELECT jet_time()"), "1899-12-30 00:00:01");
    // The recursive CTE calls jet_now() on 20000 rows. Since each call advances the clock, a
    // single distinct value means the clock was read once for the whole statement.
    EXPECT_EQ(query("SELECT count(DISTINCT jet_now()) FROM (WITH RECURSIVE n(i) AS (SELECT 1 "
                    "UNION ALL SELECT i + 1 FROM n WHERE i < 20000) SELECT i FROM n)"),
              "1");
}

} // namespace
} // namespace tabulon::test
