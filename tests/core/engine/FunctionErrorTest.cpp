// A Jet function's failure reaches the engine as its number, never read back
// from SQLite's message text: a message that merely looks like "NNNN: ..."
// (raised by a trigger in a foreign file, say) is not taken for Jet's.
#include "core/base/JetError.h"
#include "core/data/engine/SqliteSupport.h"
#include "core/data/sqlfunctions/JetSqlFunctions.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace tabulon::engine::test {

namespace {

class FunctionErrorTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(sqlite3_open(":memory:", &m_db), SQLITE_OK);
        registerJetSqlFunctions(m_db);
        execSql(m_db, "CREATE TABLE t (x)");
        execSql(m_db, "CREATE TRIGGER spoof BEFORE INSERT ON t BEGIN "
                      "SELECT RAISE(ABORT, '3022: looks like a duplicate'); END");
    }
    void TearDown() override { sqlite3_close(m_db); }

    JetError failureOf(const char* sql) {
        try {
            execSql(m_db, sql);
        } catch (const JetError& e) {
            return e;
        }
        ADD_FAILURE() << sql << " did not fail";
        return JetError::make(JetErrorCode::InternalError, {}, {});
    }

    sqlite3* m_db = nullptr;
};

TEST_F(FunctionErrorTest, TheNumberTravelsBesideTheMessage) {
    const struct {
        const char* sql;
        JetErrorCode code;
        const char* detail;
    } cases[] = {
        {"SELECT jet_left('abc', -1)", JetErrorCode::DataTypeMismatch,
         "jet_left: length is negative"},
        {"SELECT jet_like('a', '[z-a]')", JetErrorCode::DataTypeMismatch, nullptr},
        {"SELECT jet_stdev(v) FROM (SELECT 'x' AS v UNION ALL SELECT 1)",
         JetErrorCode::DataTypeMismatch, nullptr},
        {"INSERT INTO t VALUES (1)", JetErrorCode::InvalidOperation, nullptr},
    };
    for (const auto& c : cases) {
        const JetError e = failureOf(c.sql);
        EXPECT_EQ(e.code(), c.code) << c.sql << ": " << e.what();
        EXPECT_EQ(e.detail().find("3464"), std::string::npos) << c.sql << ": " << e.detail();
        if (c.detail) {
            EXPECT_EQ(e.detail(), c.detail) << c.sql;
        }
    }
}

// A function error that SQLite's caller read itself, without the engine,
// must not lend its number to the next, different failure.
TEST_F(FunctionErrorTest, AnUnreadFunctionErrorDoesNotNameALaterOne) {
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(m_db, "SELECT jet_left('abc', -1)", -1, &stmt, nullptr),
              SQLITE_OK);
    EXPECT_EQ(sqlite3_step(stmt), SQLITE_ERROR);
    sqlite3_finalize(stmt);
    EXPECT_EQ(failureOf("SELECT * FROM missing").code(), JetErrorCode::InternalError);
}

} // namespace

} // namespace tabulon::engine::test
