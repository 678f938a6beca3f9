// The CSV writer over real recordsets, and output that cannot be written.
#include "core/export/CsvWriter.h"
#include "core/data/engine/DBEngine.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace tabulon::test {

namespace {

using exporting::appendCsvText;

// Creates a file database in dir with table T. Row 1's Name holds a comma so separator quoting
// shows; rows 2 to rows hold 'row'.
std::shared_ptr<engine::Database> tableWithRows(TempDir& dir, int rows) {
    auto db = engine::DBEngine::CreateDatabase(dir.file("t.db"));
    db->Execute("CREATE TABLE T (ID LONG, Name TEXT(50))");
    db->Execute("INSERT INTO T (ID, Name) VALUES (1, 'a,b')");
    for (int i = 2; i <= rows; ++i)
        db->Execute("INSERT INTO T (ID, Name) VALUES (" + std::to_string(i) + ", 'row')");
    return db;
}

} // namespace

TEST(CsvWriterTest, QuotesOnlyWhatTheSeparatorRulesNeed) {
    struct Case {
        const char* text;
        char separator;
        const char* expected;
    };
    // A field is quoted only if it holds the separator, a double quote, CR or LF; inner quotes are
    // doubled; empty text stays empty and unquoted.
    const Case cases[] = {
        {"plain", ',', "plain"},
        {"a,b", ',', "\"a,b\""},
        {"a,b", '\t', "a,b"},
        {"a\tb", '\t', "\"a\tb\""},
        {"say \"hi\"", ',', "\"say \"\"hi\"\"\""},
        {"two\nlines", '\t', "\"two\nlines\""},
        {"cr\r", ',', "\"cr\r\""},
        {"", ',', ""},
    };
    for (const auto& c : cases) {
        std::string out;
        appendCsvText(out, c.text, c.separator);
        EXPECT_EQ(out, c.expected) << c.text;
    }
}

TEST(CsvWriterTest, WritesHeaderAndRecordsAndStopsWhenProgressSaysSo) {
    TempDir dir;
    auto db = tableWithRows(dir, 3);
    {
        auto rs =
            db->OpenRecordset("SELECT * FROM T ORDER BY ID", engine::RecordsetType::ForwardOnly);
        exporting::StringSink out;
        // The return value counts records, not the header line, and each line ends in CRLF.
        EXPECT_EQ(exporting::writeCsv(*rs, out, {.separator = '\t'}), 3);
        EXPECT_EQ(out.text(), "ID\tName\r\n1\ta,b\r\n2\trow\r\n3\trow\r\n");
    }
    // 3 rows become 6, and eleven doublings make 6 × 2048 = 12288 rows, more than the 8192 where
    // progress stops the export.
    db->Execute("INSERT INTO T (ID, Name) SELECT ID + 3 AS ID, Name FROM T");
    for (int i = 0; i < 11; ++i)
        db->Execute("INSERT INTO T (ID, Name) SELECT ID + 10000 AS ID, Name FROM T");
    auto rs = db->OpenRecordset("T", engine::RecordsetType::ForwardOnly);
    exporting::StringSink out;
    std::int64_t lastSeen = 0;
    // The callback gets the running count and returns false once it reaches 8192, so exactly 8192
    // records are written and 8192 is the last count seen.
    const auto written = exporting::writeCsv(*rs, out, {.header = false}, [&](std::int64_t n) {
        lastSeen = n;
        return n < 8192;
    });
    EXPECT_EQ(written, 8192);
    EXPECT_EQ(lastSeen, 8192);
}

TEST(CsvWriterTest, AFullDiskOrAClosedPipeIsAnError) {
    TempDir dir;
    auto db = tableWithRows(dir, 2);
    // Every write to /dev/full fails; the test expects the failure from flush, not from writeCsv.
    const int full = open("/dev/full", O_WRONLY);
    ASSERT_GE(full, 0);
    {
        auto rs = db->OpenRecordset("T", engine::RecordsetType::ForwardOnly);
        exporting::FdSink sink(full, "/dev/full");
        exporting::writeCsv(*rs, sink);
        EXPECT_THROW(sink.flush(), exporting::WriteError);
    }
    close(full);

    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    close(ends[0]);
    // With the read end closed and SIGPIPE ignored, the write fails with an error instead of
    // ending the process; the old handler is restored afterwards.
    auto previous = std::signal(SIGPIPE, SIG_IGN);
    exporting::FdSink sink(ends[1], "the pipe");
    sink.write("text");
    try {
        sink.flush();
        ADD_FAILURE() << "a write to a closed pipe succeeded";
    } catch (const exporting::WriteError& e) {
        // The error message must name the sink by the label given to FdSink.
        EXPECT_NE(std::string(e.what()).find("the pipe"), std::string::npos) << e.what();
    }
    std::signal(SIGPIPE, previous);
    close(ends[1]);
}

} // namespace tabulon::test
