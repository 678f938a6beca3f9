// The file summary's fixed layout, its grouped size and general date, and the
// facts read from a real file.
#include "core/detail/DatabaseSummary.h"
#include "core/base/JetDate.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

#include <sys/stat.h>
#include <utime.h>

namespace tabulon {
namespace {

TEST(DatabaseSummary, LineByLine) {
    DatabaseSummaryFacts facts;
    facts.path = "/data/shop.mdb";
    facts.connection = "Access";
    facts.length = 5'000'000'000; // beyond a 32-bit count
    facts.lastUpdate = toDateValue({2024, 3, 7, 14, 5, 9});
    facts.userName = "Admin";
    facts.workgroup = "none";
    facts.programFolder = "/opt/tabulon";
    EXPECT_EQ(composeDatabaseSummary(facts, "."),
              "\r\n"
              "Path:                     /data/shop.mdb\r\n"
              "Connection:            Access\r\n"
              "Size:                      5.000.000.000 bytes\r\n"
              "Last Update:           3/7/2024 2:05:09 PM\r\n"
              "\r\n"
              "User Name:            Admin\r\n"
              "WorkGroup:            none\r\n"
              "\r\n"
              "Access EXE Location:            \r\n"
              "         /opt/tabulon\r\n"
              "\r\n"
              " ");
}

// A length of 0 still prints " bytes" but no digits, because grouping writes nothing for zero. A
// time of exactly midnight drops the time part.
TEST(DatabaseSummary, EmptyFileMidnightAndUnreadableFile) {
    DatabaseSummaryFacts facts;
    facts.length = 0;
    facts.lastUpdate = toDateValue({2024, 3, 7, 0, 0, 0});
    std::string text = composeDatabaseSummary(facts, ",");
    EXPECT_NE(text.find("\r\nSize:                       bytes\r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\nLast Update:           3/7/2024\r\n"), std::string::npos);

    // Default facts have no length and no date, so even the word "bytes" is left out and both
    // fields stay blank.
    text = composeDatabaseSummary(DatabaseSummaryFacts{}, ",");
    EXPECT_NE(text.find("\r\nSize:                      \r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\nLast Update:           \r\n"), std::string::npos);
}

// Digits are grouped in threes from the right. The separator may be several bytes long, as in the
// three-byte narrow no-break space, and the largest 64-bit value still groups correctly.
TEST(GroupThousands, AsTheHashPatternWritesThem) {
    struct Case {
        std::uint64_t value;
        const char* separator;
        const char* text;
    };
    const Case cases[] = {
        {0, ",", ""}, // no leading zeros: nothing at all
        {7, ",", "7"},
        {999, ",", "999"},
        {1000, ",", "1,000"},
        {1234567, ",", "1,234,567"},
        {1234567, "\xE2\x80\xAF",
         "1\xE2\x80\xAF"
         "234\xE2\x80\xAF"
         "567"}, // narrow no-break space
        {18446744073709551615ull, "'", "18'446'744'073'709'551'615"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(groupThousands(c.value, c.separator), c.text) << c.value;
}

TEST(FileFacts, SizeAndLocalTimeOfARealFile) {
    test::TempDir dir;
    const std::string path = dir.file("f.mdb");
    std::ofstream(path) << std::string(1234, 'x');
    // 2021-06-15 10:20:30 UTC; the tests run with TZ=UTC.
    const utimbuf times{1623752430, 1623752430};
    // utime sets both the access and modification times to the given instant, which readFileFacts
    // then reports in local time.
    ASSERT_EQ(utime(path.c_str(), &times), 0);
    const FileFacts facts = readFileFacts(path);
    EXPECT_EQ(facts.length, 1234);
    ASSERT_TRUE(facts.lastUpdate.has_value());
    EXPECT_EQ(toIsoText(*facts.lastUpdate), "2021-06-15 10:20:30");

    // A missing path leaves the length unset, and so does a folder.
    const FileFacts missing = readFileFacts(dir.file("none.mdb"));
    EXPECT_FALSE(missing.length.has_value());
    EXPECT_FALSE(readFileFacts(dir.path().string()).length.has_value()); // a folder is no file
}

} // namespace
} // namespace tabulon
