// MoveLast on a table reads only its last rows; the rows between those and
// the rows read from the start are read when a move reaches them. Moving
// across them, writing near the end, and another connection changing the
// table meanwhile must all show the rows and positions a full walk shows.
#include "EngineFixture.h"

#include "core/data/engine/Database.h"
#include "core/data/engine/DatabaseImpl.h"

#include <algorithm>
#include <vector>

namespace tabulon::engine::test {

namespace {

// Many pages of 256, so that a wide gap is left between the two ends.
class MoveLastGapTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        db->Execute("CREATE TABLE T (ID COUNTER PRIMARY KEY, N LONG)");
        fill();
    }

    void fill() {
        sqlite3_exec(db->impl().db, "DELETE FROM T", nullptr, nullptr, nullptr);
        sqlite3_exec(db->impl().db,
                     "WITH RECURSIVE c(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM c WHERE i < "
                     "2999) INSERT INTO T (ID, N) SELECT i + 1, i FROM c",
                     nullptr, nullptr, nullptr);
        // Holes in the keys at page edges, at the end, and a wide one in the middle.
        db->Execute("DELETE FROM T WHERE N IN (0, 255, 256, 257, 2999) OR N BETWEEN 1000 AND 1199");
    }

    void otherConnection(const char* sql) {
        auto other = DBEngine::OpenDatabase(path());
        ASSERT_EQ(sqlite3_exec(other->impl().db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    }

    std::vector<std::int64_t> readForward() {
        std::vector<std::int64_t> seen;
        auto rs = db->OpenRecordset("T");
        for (; !rs->EOF_(); rs->MoveNext())
            seen.push_back(rs->Collect("N").asInteger());
        return seen;
    }

    // Every position by ReadRowAt; a row deleted since it was reached reads as -1.
    static std::vector<std::int64_t> readPositions(Recordset& rs) {
        std::vector<std::int64_t> seen;
        std::vector<Value> values;
        for (std::int64_t p = 0; rs.ReadRowAt(p, values); ++p)
            seen.push_back(values[1].isNull() ? -1 : values[1].asInteger());
        return seen;
    }

    // MovePrevious from the last row to `stop` (BOF when 0), checking each
    // row on the way and, when the table did not change since the recordset
    // first read it, each position.
    static void walkBack(Recordset& rs, const std::vector<std::int64_t>& expected,
                         std::int64_t stop = 0, bool exactPositions = true) {
        rs.MoveLast();
        const auto count = static_cast<std::int64_t>(expected.size());
        if (exactPositions) {
            ASSERT_EQ(rs.AbsolutePosition(), count - 1);
            EXPECT_EQ(rs.RecordCount(), count);
        }
        for (std::int64_t i = count - 1; i >= stop; --i) {
            ASSERT_EQ(rs.Collect("N").asInteger(), expected[static_cast<std::size_t>(i)])
                << "at " << i;
            if (exactPositions) {
                ASSERT_EQ(rs.AbsolutePosition(), i);
            }
            rs.MovePrevious();
        }
        EXPECT_EQ(rs.AbsolutePosition(), stop - 1);
        EXPECT_EQ(rs.RecordCount(), count);
    }
};

} // namespace

TEST_F(MoveLastGapTest, MovesAcrossTheUnreadRowsMatchForwardReading) {
    struct Case {
        int stepsBeforeMoveLast;
        bool addFirst;          // added before the end is reached: it comes last
        std::vector<int> jumps; // positions taken after MoveLast, near either end
        bool walkForward;       // else back from the last row
    };
    const Case cases[] = {
        {0, false, {}, false},
        {0, false, {}, true},
        {700, false, {1500, 1400}, true},
        {0, true, {2500, 400, 2600}, false},
        {300, true, {2000}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.stepsBeforeMoveLast) + " steps, " +
                     (c.addFirst ? "adding, " : "") + std::to_string(c.jumps.size()) +
                     " jumps, walking " + (c.walkForward ? "forward" : "back"));
        auto rs = db->OpenRecordset("T");
        for (int i = 0; i < c.stepsBeforeMoveLast; ++i)
            rs->MoveNext();
        if (c.addFirst) {
            rs->AddNew();
            rs->SetCollect("N", Value::longInt(-5));
            rs->Update();
        }
        const std::vector<std::int64_t> expected = readForward();
        const auto count = static_cast<std::int64_t>(expected.size());
        rs->MoveLast();
        EXPECT_EQ(rs->RecordCount(), count);
        ASSERT_EQ(rs->AbsolutePosition(), count - 1);
        EXPECT_EQ(rs->Collect("N").asInteger(), expected.back());
        for (int jump : c.jumps) {
            rs->SetAbsolutePosition(jump);
            ASSERT_EQ(rs->Collect("N").asInteger(), expected[static_cast<std::size_t>(jump)]);
            rs->MovePrevious();
            ASSERT_EQ(rs->Collect("N").asInteger(), expected[static_cast<std::size_t>(jump - 1)]);
        }
        if (c.walkForward) {
            rs->MoveFirst();
            for (std::int64_t i = 0; i < count; ++i, rs->MoveNext()) {
                ASSERT_EQ(rs->AbsolutePosition(), i);
                ASSERT_EQ(rs->Collect("N").asInteger(), expected[static_cast<std::size_t>(i)]);
            }
            EXPECT_TRUE(rs->EOF_());
            EXPECT_EQ(rs->RecordCount(), count);
        } else {
            walkBack(*rs, expected);
        }
        if (c.addFirst) db->Execute("DELETE FROM T WHERE N = -5");
    }
}

TEST_F(MoveLastGapTest, EditsNearTheEndAndAtTheStartKeepPositions) {
    auto rs = db->OpenRecordset("T");
    rs->MoveLast();
    rs->MovePrevious();
    ASSERT_EQ(rs->Collect("N").asInteger(), 2997);
    rs->Edit();
    rs->SetCollect("N", Value::longInt(5000));
    rs->Update();
    rs->MoveNext();
    rs->Delete(); // the last row, 2998
    rs->MoveFirst();
    rs->Delete(); // the first row: every later position moves down one
    rs->MoveNext();
    rs->AddNew();
    rs->SetCollect("N", Value::longInt(6000));
    rs->Update();
    std::vector<std::int64_t> expected = readForward();
    ASSERT_EQ(expected.back(), 6000);
    EXPECT_EQ(expected[expected.size() - 2], 5000);
    walkBack(*rs, expected);
    EXPECT_EQ(readPositions(*rs), expected);
}

TEST_F(MoveLastGapTest, AnotherConnectionsChangesTakeTheirPlaceWhenTheEndsMeet) {
    struct Case {
        const char* change;
        bool beforeMoveLast; // else between MoveLast and the walk
        bool walkForward;
    };
    const Case cases[] = {
        // Fewer rows between than counted: the ends meet early.
        {"DELETE FROM T WHERE N BETWEEN 1300 AND 1799", false, false},
        {"DELETE FROM T WHERE N BETWEEN 1300 AND 1799", false, true},
        // More rows between than counted: reading goes on past the count.
        {"INSERT INTO T (ID, N) SELECT ID - 200, N - 200 FROM T WHERE N BETWEEN 1200 AND 1399",
         false, false},
        {"INSERT INTO T (ID, N) SELECT ID - 200, N - 200 FROM T WHERE N BETWEEN 1200 AND 1399",
         false, true},
        // Rows already read from the start are gone from the count but stay
        // in the recordset, reading as deleted.
        {"DELETE FROM T WHERE N BETWEEN 1 AND 99", true, false},
        {"DELETE FROM T WHERE N BETWEEN 1 AND 99", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.change) + (c.beforeMoveLast ? " before" : " after") +
                     " MoveLast, walking " + (c.walkForward ? "forward" : "back"));
        fill();
        auto rs = db->OpenRecordset("T");
        std::vector<std::int64_t> front;
        std::vector<Value> values;
        for (std::int64_t p = 0; p < 256 && rs->ReadRowAt(p, values); ++p)
            front.push_back(values[1].asInteger());
        if (c.beforeMoveLast) otherConnection(c.change);
        rs->MoveLast();
        if (!c.beforeMoveLast) otherConnection(c.change);

        // The rows first read stay, deleted or not; the rest are as stored now.
        std::vector<std::int64_t> expected;
        const std::vector<std::int64_t> now = readForward();
        for (std::int64_t n : front)
            expected.push_back(std::find(now.begin(), now.end(), n) == now.end() ? -1 : n);
        for (std::int64_t n : now)
            if (n > front.back()) expected.push_back(n);

        // Collect cannot read a deleted row; the walk back stops after them.
        const auto firstStored = static_cast<std::int64_t>(
            std::find_if(expected.begin(), expected.end(), [](auto n) { return n >= 0; }) -
            expected.begin());
        if (!c.walkForward) walkBack(*rs, expected, firstStored, false);
        EXPECT_EQ(readPositions(*rs), expected);
        EXPECT_EQ(rs->RecordCount(), static_cast<std::int64_t>(expected.size()));
        rs->MoveLast();
        EXPECT_EQ(rs->AbsolutePosition(), static_cast<std::int64_t>(expected.size()) - 1);
    }
}

} // namespace tabulon::engine::test
