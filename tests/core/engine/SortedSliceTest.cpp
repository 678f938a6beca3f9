// Sorted slices agree on one order whichever end they are read from; rows are
// read by position without moving the record; a running statement stops.
#include "EngineFixture.h"

#include "core/data/engine/Database.h"
#include "core/data/engine/DatabaseImpl.h"
#include "core/data/engine/Recordset.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace tabulon::engine::test {

namespace {

std::vector<std::string> column(Recordset& rs, int field) {
    std::vector<std::string> texts;
    std::vector<Value> values;
    for (std::int64_t i = 0; rs.ReadRowAt(i, values); ++i)
        texts.push_back(values[static_cast<std::size_t>(field)].isNull()
                            ? "Null"
                            : values[static_cast<std::size_t>(field)].toText());
    return texts;
}

} // namespace

TEST_F(EngineTest, SortedSlicesAgreeFromEitherEnd) {
    makePeople();
    struct Case {
        const char* source;
        int field;
        bool descending;
        std::int64_t first, count, total;
        int shown;
        std::vector<std::string> expected;
    };
    const char* ties = "Select Age Mod 2 As Odd, Name From People";
    const Case cases[] = {
        {"People", 2, false, 0, 2, -1, 0, {"5", "3"}},
        {"People", 2, false, 3, 2, 5, 0, {"2", "4"}}, // read from the end
        {"People", 2, true, 4, 10, 5, 0, {"5"}},
        {"People", 2, false, 1, -1, -1, 0, {"3", "1", "2", "4"}},
        // Ties on Odd fall back on the other fields, the same way either end.
        {ties, 0, true, 0, 3, 5, 1, {"O'Brien", "Joanne", "Null"}},
        {ties, 0, true, 3, 2, 5, 1, {"Émile", "Ann"}},
        {ties, 0, true, 2, 2, 5, 1, {"Null", "Émile"}},
    };
    for (const Case& c : cases) {
        auto rs = db->OpenSortedSlice(c.source, c.field, c.descending, c.first, c.count, c.total);
        EXPECT_EQ(column(*rs, c.shown), c.expected)
            << c.source << " from " << c.first << " (total " << c.total << ")";
    }
    EXPECT_NE(errorNumberOf([&] { db->OpenSortedSlice("People", 9, false, 0, 1); }), 0);
}

// A table whose rowids span enough for its slices near either end to be read
// through a sample of its rows (one rowid in nine used, then every one):
// they must be exactly the rows the whole sorted answer holds there,
// whatever the key (ties, letter case, Nulls, a key that grows with the
// rowid, rowids below zero and missing where the sample looks).
TEST_F(EngineTest, SampledSlicesMatchTheWholeOrder) {
    db->Execute("CREATE TABLE Big (ID COUNTER PRIMARY KEY, Name TEXT(50), Score LONG, "
                "Born DATETIME, Notes MEMO)");
    execSql(db->impl().db,
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 40000) "
            "INSERT INTO Big (ID, Name, Score, Born, Notes) SELECT "
            "CASE WHEN i <= 30000 THEN (i - 20000) * 9 ELSE i + 60000 END, "
            "CASE i % 7 WHEN 0 THEN NULL WHEN 1 THEN 'ann' WHEN 2 THEN 'Ann' WHEN 3 THEN 'ANN' "
            "WHEN 4 THEN 'Émile' ELSE 'zed ' || (i % 13) END, i, "
            "CASE WHEN i % 3 = 0 THEN printf('19%02d-01-01 00:00:00', i % 100) END, "
            "CASE WHEN i % 997 = 0 THEN 'note ' || i END FROM n");
    const std::int64_t total =
        40000 - db->Execute("DELETE FROM Big WHERE ID BETWEEN -80000 AND -1");
    constexpr int page = 256;
    for (int field = 0; field < 5; ++field) {
        for (bool descending : {false, true}) {
            const std::vector<std::string> whole =
                column(*db->OpenSortedSlice("Big", field, descending, 0, -1), 0);
            ASSERT_EQ(static_cast<std::int64_t>(whole.size()), total);
            for (std::int64_t first :
                 {std::int64_t{0}, std::int64_t{3 * page}, total - page, total - 3 * page}) {
                const std::vector<std::string> expected(whole.begin() + first,
                                                        whole.begin() + first + page);
                EXPECT_EQ(
                    column(*db->OpenSortedSlice("Big", field, descending, first, page, total), 0),
                    expected)
                    << "field " << field << (descending ? " descending" : " ascending") << " from "
                    << first;
            }
        }
    }
}

TEST_F(EngineTest, ReadRowAtLeavesTheCurrentRecord) {
    makePeople();
    auto rs = db->OpenRecordset("People");
    rs->MoveNext();
    std::vector<Value> values;
    ASSERT_TRUE(rs->ReadRowAt(3, values));
    EXPECT_EQ(values[1].toText(), "Émile");
    EXPECT_FALSE(rs->ReadRowAt(5, values));
    EXPECT_EQ(rs->AbsolutePosition(), 1);
    EXPECT_EQ(rs->Collect("Name").toText(), "Joanne");
}

TEST_F(EngineTest, InterruptStopsARunningStatement) {
    db->Execute("CREATE TABLE T (N LONG)");
    for (int i = 0; i < 200; ++i)
        db->Execute("INSERT INTO T (N) VALUES (" + std::to_string(i) + ")");
    int error = 0;
    std::atomic<bool> done{false};
    std::thread worker([&] {
        error = errorNumberOf(
            [&] { db->OpenRecordset("Select Count(*) From T As a, T As b, T As c, T As d"); });
        done = true;
    });
    // Again until it lands: an interrupt before the statement starts is lost.
    while (!done) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        db->Interrupt();
    }
    worker.join();
    EXPECT_EQ(error, static_cast<int>(JetErrorCode::Cancelled));
    // The connection works again afterwards.
    EXPECT_EQ(db->OpenRecordset("T")->CountAll(), 200);
}

} // namespace tabulon::engine::test
