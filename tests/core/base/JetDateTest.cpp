/*
 * Checks the date value: a day count from 1899-12-30 whose fraction is the time of day. The tests
 * cover conversion to and from calendar fields and std::chrono local times, parsing of free and
 * ISO text, general-date and pattern formatting, and reading all-number dates in the user's day,
 * month and year order.
 */
#include "core/base/JetDate.h"

#include <gtest/gtest.h>

using namespace tabulon;

// For example, 2024-01-02 18:00 is day 45293 plus 18/24 = 0.75.
TEST(JetDate, DayCountsKeepJetMeaning) {
    struct Case {
        CivilDateTime civil;
        double days;
    } cases[] = {
        {{1899, 12, 30, 0, 0, 0}, 0.0},
        {{1900, 1, 1, 0, 0, 0}, 2.0},
        {{2024, 1, 2, 18, 0, 0}, 45293.75},
        {{1899, 12, 29, 6, 0, 0}, -1.25}, // before day 0 the fraction still runs forward
        {{1800, 1, 1, 0, 0, 0}, -36522.0},
        {{9999, 12, 31, 23, 59, 59}, 2958465.999988426},
    };
    // The round trip compares ISO text rather than doubles, so rounding in a fraction's last
    // digits cannot fail it.
    for (const auto& c : cases) {
        EXPECT_NEAR(toDateValue(c.civil).days, c.days, 1e-9) << c.civil.year;
        const CivilDateTime back = toCivil(DateValue{c.days});
        EXPECT_EQ(toIsoText(toDateValue(back)), toIsoText(DateValue{c.days}));
        EXPECT_EQ(back.year, c.civil.year);
        EXPECT_EQ(back.hour, c.civil.hour);
        EXPECT_EQ(back.second, c.civil.second);
    }
}

// The clock's local time lands on the same day count as the calendar form,
// on both sides of day 0.
TEST(JetDate, ClockTimesCountDaysAsCalendarDates) {
    using namespace std::chrono;
    // 2024-02-29 18:00:00.5 is 45351 + 0.75 + 0.5/86400, so half a second must survive the
    // conversion.
    const struct {
        LocalTime time;
        double days;
    } cases[] = {
        {local_days{year(1899) / 12 / 30}, 0.0},
        {local_days{year(1899) / 12 / 29} + 6h, -1.25},
        {local_days{year(2024) / 2 / 29} + 18h + 500ms, 45351.75 + 0.5 / 86400},
        {local_days{year(1600) / 3 / 1} + 12h, -109511.5},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(toDateValue(c.time).days, c.days, 1e-9) << c.days;
}

// Two-digit years are windowed: "99" reads as 1999 but "29" as 2029. A time alone lands on day 0.
// Impossible dates, such as 2/30 or month 13, fail, and so does "1/2", which has no year.
TEST(JetDate, ParsesWhatUsersAndLiteralsHold) {
    struct Case {
        const char* text;
        const char* iso; // nullptr: not a date
    } cases[] = {
        {"1/2/2024", "2024-01-02 00:00:00"}, // month first, as Jet reads #..#
        {"2024-01-02", "2024-01-02 00:00:00"},
        {"2024-01-02 13:05:09", "2024-01-02 13:05:09"},
        {"2024-01-02T13:05", "2024-01-02 13:05:00"},
        {"12/31/99", "1999-12-31 00:00:00"},
        {"1/1/29", "2029-01-01 00:00:00"},
        {"2-Jan-2024", "2024-01-02 00:00:00"},
        {"January 2, 2024", "2024-01-02 00:00:00"},
        {"1/2/2024 3:04 PM", "2024-01-02 15:04:00"},
        {"12:00:00 AM", "1899-12-30 00:00:00"},
        {"2/30/2024", nullptr},
        {"13/1/2024", nullptr},
        {"ann", nullptr},
        {"", nullptr},
        {"1/2", nullptr},
    };
    for (const auto& c : cases) {
        auto d = parseDateText(c.text);
        if (!c.iso) {
            EXPECT_FALSE(d.has_value()) << c.text;
            continue;
        }
        ASSERT_TRUE(d.has_value()) << c.text;
        EXPECT_EQ(toIsoText(*d), c.iso) << c.text;
    }
    // parseIsoText takes only the ISO form, and reads dates before day 0 as well.
    EXPECT_FALSE(parseIsoText("1/2/2024").has_value());
    EXPECT_EQ(toIsoText(*parseIsoText("1750-06-01 10:00:00")), "1750-06-01 10:00:00");
}

TEST(JetDate, GeneralDateLeavesOutMidnightAndDayZero) {
    // General-date text is built from these formats, so they are set before anything is checked.
    setDateFormats({"M/d/yyyy", "h:mm:ss AM/PM"});
    EXPECT_EQ(toGeneralDateText(*parseIsoText("2024-01-02 00:00:00")), "1/2/2024");
    EXPECT_EQ(toGeneralDateText(*parseIsoText("2024-01-02 15:04:05")), "1/2/2024 3:04:05 PM");
    EXPECT_EQ(toGeneralDateText(*parseIsoText("12:30:00")), "12:30:00 PM");
    // The expected text shows dddd and MMMM as full names and HH as the 24-hour clock.
    EXPECT_EQ(formatDate(*parseIsoText("2024-01-02 09:05:00"), "dddd d MMMM yyyy HH:mm"),
              "Tuesday 2 January 2024 09:05");
}

TEST(JetDate, AllNumberDatesFollowTheUsersOrder) {
    struct Pattern {
        const char* shortDate;
        DateOrder order;
    } patterns[] = {
        {"M/d/yyyy", DateOrder::MonthDayYear}, {"dd.MM.yy", DateOrder::DayMonthYear},
        {"d/M/yyyy", DateOrder::DayMonthYear}, {"yyyy-MM-dd", DateOrder::YearMonthDay},
        {"", DateOrder::MonthDayYear},
    };
    for (const auto& p : patterns)
        EXPECT_EQ(dateOrderOf(p.shortDate), p.order) << p.shortDate;

    struct Case {
        const char* text;
        DateOrder order;
        const char* iso; // nullptr: not a date
    } cases[] = {
        {"03.04.2024", DateOrder::DayMonthYear, "2024-04-03 00:00:00"},
        {"03.04.2024", DateOrder::MonthDayYear, "2024-03-04 00:00:00"},
        {"31/12/99 10:30", DateOrder::DayMonthYear, "1999-12-31 10:30:00"},
        {"31/12/1999", DateOrder::MonthDayYear, nullptr},
        {"24/4/3", DateOrder::YearMonthDay, "2024-04-03 00:00:00"},
        // ISO forms and month names read the same in every order.
        {"2024-04-03", DateOrder::DayMonthYear, "2024-04-03 00:00:00"},
        {"3-Apr-2024", DateOrder::MonthDayYear, "2024-04-03 00:00:00"},
    };
    for (const auto& c : cases) {
        auto d = parseDateText(c.text, c.order);
        if (!c.iso) {
            EXPECT_FALSE(d.has_value()) << c.text;
            continue;
        }
        ASSERT_TRUE(d.has_value()) << c.text;
        EXPECT_EQ(toIsoText(*d), c.iso) << c.text;
    }
}
