// Sorted slices agree on one order whichever end they are read from; rows are
// read by position without moving the record; a running statement stops.
#include "EngineFixture.h"

#include "core/data/engine/Database.h"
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
