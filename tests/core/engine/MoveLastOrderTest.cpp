// Reaching the end by MoveLast and walking back shows the rows in the order and
// at the positions that reading forward does, whatever shortcut MoveLast takes.
#include "EngineFixture.h"

#include "core/data/engine/Database.h"
#include "core/data/engine/DatabaseImpl.h"

#include <vector>

namespace tabulon::engine::test {

namespace {

constexpr int kRows = 700; // a few pages of 256, the last one partial

class MoveLastOrderTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        db->Execute("CREATE TABLE T (ID COUNTER PRIMARY KEY, Grp LONG, N LONG)");
        sqlite3_exec(
            db->impl().db,
            "WITH RECURSIVE c(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM c WHERE i < 699) "
            "INSERT INTO T (Grp, N) SELECT i % 3, i FROM c",
            nullptr, nullptr, nullptr);
        // Gaps in the keys, at a page edge and near the end.
        db->Execute("DELETE FROM T WHERE N IN (0, 255, 256, 257, 600, 699)");
    }

    std::vector<std::int64_t> readForward(const std::string& source) {
        std::vector<std::int64_t> seen;
        auto rs = db->OpenRecordset(source);
        for (; !rs->EOF_(); rs->MoveNext())
            seen.push_back(rs->Collect("N").asInteger());
        return seen;
    }
};

} // namespace

TEST_F(MoveLastOrderTest, MoveLastAndBackMatchForwardReading) {
    struct Case {
        const char* source;
        int stepsBeforeMoveLast; // MoveNext calls first: MoveLast then resumes a cursor
        bool addFirst;           // a record added before the end is reached comes last
        int jumpTo;              // a position taken before MoveLast, or -1
    };
    const Case cases[] = {
        {"T", 0, false, -1},
        {"T", 300, false, -1},
        {"T", 0, true, -1},
        {"T", 10, true, 600},
        {"T", 0, false, 520},
        {"T", 300, false, 255},
        {"SELECT N, Grp FROM T ORDER BY Grp DESC", 0, false, -1},
        {"SELECT N, Grp FROM T ORDER BY Grp, N DESC", 300, false, 600},
        {"SELECT N FROM T WHERE Grp <> 1", 0, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.source) + " after " + std::to_string(c.stepsBeforeMoveLast) +
                     " jumping to " + std::to_string(c.jumpTo) +
                     (c.addFirst ? " with an added record" : ""));
        auto rs = db->OpenRecordset(c.source);
        for (int i = 0; i < c.stepsBeforeMoveLast; ++i)
            rs->MoveNext();
        const bool adds = c.addFirst && rs->Updatable();
        if (adds) {
            rs->AddNew();
            rs->SetCollect("Grp", Value::longInt(7));
            rs->SetCollect("N", Value::longInt(-1));
            rs->Update();
        }
        const std::vector<std::int64_t> expected = readForward(c.source);
        const auto count = static_cast<std::int64_t>(expected.size());
        if (c.jumpTo >= 0) {
            rs->SetAbsolutePosition(c.jumpTo);
            EXPECT_EQ(rs->Collect("N").asInteger(), expected[static_cast<std::size_t>(c.jumpTo)]);
            rs->MoveNext();
            EXPECT_EQ(rs->Collect("N").asInteger(),
                      expected[static_cast<std::size_t>(c.jumpTo + 1)]);
        }
        rs->MoveLast();
        EXPECT_EQ(rs->RecordCount(), count);
        ASSERT_EQ(rs->AbsolutePosition(), count - 1);
        if (adds) {
            EXPECT_EQ(rs->Collect("N").asInteger(), -1);
        }
        // Back to the first row, then forward again over the edge of the added rows.
        for (std::int64_t i = count - 1; i >= 0; --i) {
            ASSERT_EQ(rs->AbsolutePosition(), i);
            ASSERT_EQ(rs->Collect("N").asInteger(), expected[static_cast<std::size_t>(i)]);
            rs->MovePrevious();
        }
        EXPECT_TRUE(rs->BOF_());
        rs->MoveFirst();
        EXPECT_EQ(rs->Collect("N").asInteger(), expected.front());
        rs->SetAbsolutePosition(count - 2);
        rs->MoveNext();
        EXPECT_EQ(rs->Collect("N").asInteger(), expected.back());
        rs->MoveNext();
        EXPECT_TRUE(rs->EOF_());
        EXPECT_EQ(rs->RecordCount(), count);
    }
}

TEST_F(MoveLastOrderTest, EditsAfterMoveLastReachTheRightRecord) {
    auto rs = db->OpenRecordset("T");
    rs->MoveLast();
    rs->MovePrevious();
    ASSERT_EQ(rs->Collect("N").asInteger(), 697);
    rs->Edit();
    rs->SetCollect("Grp", Value::longInt(42));
    rs->Update();
    EXPECT_EQ(readForward("SELECT N FROM T WHERE Grp = 42"), std::vector<std::int64_t>{697});
    rs->Delete();
    EXPECT_TRUE(readForward("SELECT N FROM T WHERE Grp = 42").empty());
    rs->MoveLast();
    EXPECT_EQ(rs->Collect("N").asInteger(), 698);
    rs->MovePrevious();
    EXPECT_EQ(rs->Collect("N").asInteger(), 696);
}

} // namespace tabulon::engine::test
