// A recordset over many rows keeps a few pages and one rowid per row.
#include "EngineFixture.h"

#include "core/data/engine/Database.h"
#include "core/data/engine/DatabaseImpl.h"

#include <sys/resource.h>

namespace tabulon::engine::test {

namespace {

long maxRssKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

constexpr int kRows = 200000;

// AddressSanitizer keeps freed memory in quarantine, so the resident size
// says nothing about what the recordset holds there.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kResidentSizeMeansSomething = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kResidentSizeMeansSomething = false;
#else
constexpr bool kResidentSizeMeansSomething = true;
#endif
#else
constexpr bool kResidentSizeMeansSomething = true;
#endif

class PagingTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        db->Execute("CREATE TABLE Big (ID COUNTER PRIMARY KEY, N LONG, Name TEXT(40))");
        // Filled with SQLite's own loop: quick, and the engine is what is tested.
        sqlite3_exec(db->impl().db,
                     "WITH RECURSIVE c(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM c WHERE i < "
                     "199999) INSERT INTO Big (N, Name) SELECT i, 'Name number ' || i FROM c",
                     nullptr, nullptr, nullptr);
    }
};

} // namespace

TEST_F(PagingTest, WalkingBackAndJumpingReadTheRightRows) {
    for (const std::string& source : {std::string("Big"), std::string("SELECT N, Name FROM Big")}) {
        SCOPED_TRACE(source);
        auto rs = db->OpenRecordset(source);
        rs->MoveLast();
        EXPECT_EQ(rs->RecordCount(), kRows);
        EXPECT_EQ(rs->AbsolutePosition(), kRows - 1);
        for (int i = kRows - 1; i > kRows - 1000; --i) {
            ASSERT_EQ(rs->Collect("N").asInteger(), i);
            rs->MovePrevious();
        }
        for (std::int64_t p : {0, 12345, 199999, 256, 255, 100000}) {
            rs->SetAbsolutePosition(p);
            ASSERT_EQ(rs->Collect("N").asInteger(), p);
            EXPECT_EQ(rs->Collect("Name").asText(), "Name number " + std::to_string(p));
        }
    }
    // A read-only answer reruns its statement to go back.
    auto ro = db->OpenRecordset("SELECT DISTINCT N FROM Big ORDER BY N DESC");
    ro->MoveLast();
    EXPECT_EQ(ro->Collect("N").asInteger(), 0);
    ro->SetAbsolutePosition(150000);
    EXPECT_EQ(ro->Collect("N").asInteger(), kRows - 1 - 150000);
    ro->MovePrevious();
    EXPECT_EQ(ro->Collect("N").asInteger(), kRows - 150000);
}

TEST_F(PagingTest, MemoryStaysBoundedWhileMovingThroughEveryRow) {
    const long before = maxRssKiB();
    auto rs = db->OpenRecordset("Big");
    rs->MoveLast();
    while (rs->AbsolutePosition() > 0)
        rs->MovePrevious();
    auto copy = db->OpenRecordset("SELECT Name FROM Big WHERE N >= 0");
    for (int i = 0; i < kRows; ++i)
        copy->MoveNext();
    const long grownKiB = maxRssKiB() - before;
    if (!kResidentSizeMeansSomething) GTEST_SKIP() << "walked every row; size not measured";
    // 200,000 rows of ~40 bytes as values would be tens of MiB; rowids are 1.6 MB.
    EXPECT_LT(grownKiB, 16 * 1024) << grownKiB << " KiB";
}

} // namespace tabulon::engine::test
