// The savepoint guard and checked binding that every write of the engine
// goes through.
#include "core/data/engine/SqliteSupport.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace tabulon::engine::test {

namespace {

// Each test gets a fresh in-memory database with one table t of a single untyped column, closed
// again in TearDown.
class SqliteSupportTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(sqlite3_open(":memory:", &m_db), SQLITE_OK);
        execSql(m_db, "CREATE TABLE t (x)");
    }
    void TearDown() override { sqlite3_close(m_db); }

    // Counts through the same connection, so rows written inside a still-open savepoint are
    // included.
    std::int64_t rows() {
        Statement count(m_db, "SELECT count(*) FROM t");
        count.step();
        return count.columnInt(0);
    }

    sqlite3* m_db = nullptr;
};

TEST_F(SqliteSupportTest, ASavepointKeepsOnlyWhatWasReleased) {
    {
        Savepoint kept(m_db, "kept");
        execSql(m_db, "INSERT INTO t VALUES (1)");
        kept.release();
    }
    // The guard is destroyed during unwinding without release, so row 2 is undone.
    EXPECT_THROW(
        {
            Savepoint undone(m_db, "undone");
            execSql(m_db, "INSERT INTO t VALUES (2)");
            throw std::runtime_error("a later step failed");
        },
        std::runtime_error);
    {
        Savepoint early(m_db, "early");
        execSql(m_db, "INSERT INTO t VALUES (3)");
        // Rolling back inside the scope leaves only row 1 at once, before the guard's destructor
        // runs.
        early.rollback();
        EXPECT_EQ(rows(), 1); // undone before the guard ends
    }
    // Nested in an outer one, an inner failure undoes only the inner part.
    {
        Savepoint outer(m_db, "outer");
        execSql(m_db, "INSERT INTO t VALUES (4)");
        {
            // Not released, so row 5 is undone when this guard ends; row 4 survives through
            // outer's release, leaving rows 1 and 4.
            Savepoint inner(m_db, "inner");
            execSql(m_db, "INSERT INTO t VALUES (5)");
        }
        outer.release();
    }
    EXPECT_EQ(rows(), 2);
    EXPECT_TRUE(sqlite3_get_autocommit(m_db)); // nothing left open
}

TEST_F(SqliteSupportTest, BindingFailsLoudlyRatherThanRunningWithNull) {
    Statement insert(m_db, "INSERT INTO t VALUES (?1)");
    const std::vector<Value> tooMany{Value::integer(1), Value::integer(2)};
    // Two values for one placeholder must throw rather than bind one and drop the other.
    EXPECT_THROW(insert.bindAll(tooMany), JetError);
    // With a 10-byte length limit, the 21-byte text must be refused at bind time; "short" (5
    // bytes) still binds and inserts.
    sqlite3_limit(m_db, SQLITE_LIMIT_LENGTH, 10);
    EXPECT_THROW(insert.bindText(1, "longer than ten bytes"), JetError);
    const std::vector<Value> one{Value::text("short")};
    insert.bindAll(one);
    insert.step();
    EXPECT_EQ(rows(), 1);
}

} // namespace

} // namespace tabulon::engine::test
