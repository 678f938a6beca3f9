// Statements shaped to make the engine's work explode: each either answers
// or fails with a Jet error, never with a crash or a run without end.
#include "EngineFixture.h"

#include "core/data/engine/Database.h"
#include "core/data/engine/Recordset.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <latch>
#include <thread>

namespace tabulon::engine::test {
namespace {

std::string repeat(std::string_view piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

std::string joins(int count) {
    std::string sql = "SELECT * FROM One AS t0";
    for (int i = 1; i <= count; ++i)
        sql +=
            " INNER JOIN One AS t" + std::to_string(i) + " ON t0.x = t" + std::to_string(i) + ".x";
    return sql;
}

// Each alias adds the previous one to itself: copied, the text doubles per level.
std::string doublingAliases(int levels) {
    std::string sql = "SELECT x AS a0";
    for (int i = 1; i <= levels; ++i)
        sql += ", a" + std::to_string(i - 1) + " + a" + std::to_string(i - 1) + " AS a" +
               std::to_string(i);
    return sql + " FROM One";
}

std::string nestedTopPercent(int levels) {
    std::string sql = "SELECT x FROM One";
    for (int i = 0; i < levels; ++i)
        sql = "SELECT TOP 50 PERCENT x FROM (" + sql + ") ORDER BY x";
    return sql;
}

class HostileInput : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        db->Execute("CREATE TABLE One (x LONG, t MEMO)");
        db->Execute("INSERT INTO One (x, t) VALUES (1, String(200000, 'a'))");
    }

    // Writes a stored query straight into the file, as a crafted file holds
    // it, past the checks that saving a query makes.
    void plantQuery(const std::string& name, const std::string& sql) {
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(path().c_str(), &raw), SQLITE_OK);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(raw, "INSERT INTO MSysQueries (Name, SQL) VALUES (?1, ?2)", -1, &st,
                           nullptr);
        sqlite3_bind_text(st, 1, name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, sql.c_str(), -1, SQLITE_TRANSIENT);
        EXPECT_EQ(sqlite3_step(st), SQLITE_DONE) << sqlite3_errmsg(raw);
        sqlite3_finalize(st);
        sqlite3_close(raw);
    }

    // Runs a select to its last row, or an action; the Jet number, 0 for none.
    int outcome(const std::string& sql, bool action) {
        return errorNumberOf([&] {
            if (action) {
                db->Execute(sql);
                return;
            }
            auto rs = db->OpenRecordset(sql);
            if (!rs->EOF_()) rs->MoveLast();
        });
    }
};

TEST_F(HostileInput, EachShapeAnswersOrFailsWithAJetError) {
    // Stored queries that each read the one before twice (16 levels), and a
    // chain of 60 stored queries, deeper than Jet nests them.
    plantQuery("Q0", "SELECT x FROM One");
    for (int i = 1; i <= 16; ++i) {
        const std::string prev = "Q" + std::to_string(i - 1);
        plantQuery("Q" + std::to_string(i),
                   "SELECT a.x FROM " + prev + " AS a INNER JOIN " + prev + " AS b ON a.x = b.x");
    }
    plantQuery("C0", "SELECT x FROM One");
    for (int i = 1; i <= 60; ++i)
        plantQuery("C" + std::to_string(i), "SELECT x FROM C" + std::to_string(i - 1));
    plantQuery("WideJoin", joins(16000));

    struct Case {
        const char* shape;
        std::string sql;
        bool action;
        int number;
    } cases[] = {
        {"20,000 joins", joins(20000), false, 3360},
        {"33 tables, one past Jet's limit", joins(32), false, 3360},
        {"32 tables", joins(31), false, 0},
        {"a stored query of 16,000 joins", "SELECT * FROM WideJoin", false, 3360},
        {"stored queries doubling 10 times", "SELECT * FROM Q10", false, 0},
        {"stored queries doubling 16 times", "SELECT * FROM Q16", false, 3360},
        {"stored queries nested 60 deep", "SELECT * FROM C60", false, 3360},
        {"aliases doubling 24 times", doublingAliases(24), false, 3360},
        {"TOP PERCENT nested 20 deep", nestedTopPercent(20), false, 0},
        {"80,000 items in the select list", "SELECT " + repeat("x, ", 79999) + "x FROM One", false,
         3360},
        {"100,000 nested parentheses", "SELECT " + repeat("(", 100000) + "1" + repeat(")", 100000),
         false, 3075},
        {"Like with 100,000 ?", "SELECT x FROM One WHERE t Like '*" + repeat("?", 100000) + "b'",
         false, 0},
        {"Like with 100,000 [a-z]",
         "SELECT x FROM One WHERE t Like '*" + repeat("[a-z]", 100000) + "9'", false, 0},
        {"Like with stars between every letter",
         "SELECT x FROM One WHERE t Like '" + repeat("*a", 50000) + "*b'", false, 0},
        {"InStr of 1e6 by 5e5 characters",
         "SELECT InStr(String(1000000, 'a'), String(500000, 'a') & 'b') FROM One", false, 0},
        {"Space past the cap", "SELECT Len(Space(200000000)) FROM One", false, 3464},
        {"String past the cap", "SELECT Len(String(200000000, 'x')) FROM One", false, 3464},
        {"Replace growing past the cap", "SELECT Len(Replace(t, 'a', String(10000, 'b'))) FROM One",
         false, 3464},
        {"an empty statement", "", true, 3129},
        {"a statement of blanks and a semicolon", " \n ; ", false, 3129},
        {"a reversed range in Like", "SELECT x FROM One WHERE t Like '[z-a]*'", false, 3464},
        {"dropping the permissions table", "DROP TABLE MSysACEs", true, 3033},
        {"dropping a column of the permissions table",
         "ALTER TABLE MSysACEs DROP COLUMN ObjectName", true, 3033},
        {"emptying the stored queries", "DELETE FROM MSysQueries", true, 3033},
        {"writing a property", "INSERT INTO MSysDbProperties (Name) VALUES ('x')", true, 3033},
    };
    for (const auto& c : cases)
        EXPECT_EQ(outcome(c.sql, c.action), c.number) << c.shape;
}

// Files that are no database: refused at once, without reading a pipe that
// never ends, each with the error that names its real cause.
TEST_F(HostileInput, SpecialFilesAreRefusedAtOnceWithTheirCause) {
    const std::string fifo = dir.file("pipe.mdb");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string loop = dir.file("loop.mdb");
    std::filesystem::create_symlink(loop, loop);
    const struct {
        const char* shape;
        std::string path;
        int number;
    } cases[] = {
        {"a FIFO", fifo, 3049},
        {"/dev/zero", "/dev/zero", 3049},
        {"a folder", dir.path().string(), 3049},
        {"a symbolic link to itself", loop, 3044},
    };
    for (const auto& c : cases) {
        try {
            DBEngine::OpenDatabase(c.path);
            ADD_FAILURE() << c.shape << " opened";
        } catch (const JetError& e) {
            EXPECT_EQ(e.number(), c.number) << c.shape << ": " << e.description();
            EXPECT_NE(e.description().find(c.path), std::string::npos) << e.description();
        }
    }
}

// Two users create the same table at once: the one who comes second is told
// the table exists, whatever either connection had read of the schema.
TEST_F(HostileInput, TheLoserOfTwoSimultaneousCreatesIsTold3010) {
    auto other = DBEngine::OpenDatabase(path());
    other->OpenRecordset("SELECT x FROM One");
    db->Execute("CREATE TABLE Twice (a LONG)");
    EXPECT_EQ(errorNumberOf([&] { other->Execute("CREATE TABLE Twice (b TEXT)"); }), 3010);
    EXPECT_EQ(errorNumberOf([&] { other->Execute("CREATE TABLE [twice] (b TEXT)"); }), 3010);

    // And at the same moment, each from its own thread.
    for (int round = 0; round < 20; ++round) {
        const std::string sql = "CREATE TABLE Race" + std::to_string(round) + " (a LONG)";
        std::latch start(2);
        int numbers[2] = {-1, -1};
        auto create = [&](Database& on, int& number) {
            start.arrive_and_wait();
            number = errorNumberOf([&] { on.Execute(sql); });
        };
        std::thread first(create, std::ref(*db), std::ref(numbers[0]));
        std::thread second(create, std::ref(*other), std::ref(numbers[1]));
        first.join();
        second.join();
        std::sort(std::begin(numbers), std::end(numbers));
        EXPECT_EQ(numbers[0], 0) << "round " << round;
        EXPECT_EQ(numbers[1], 3010) << "round " << round;
    }
}

TEST_F(HostileInput, CatalogTablesCannotBeEditedThroughARecordset) {
    auto rs = db->OpenRecordset("SELECT * FROM MSysQueries");
    EXPECT_EQ(errorNumberOf([&] { rs->AddNew(); }), 3027);
}

// A view planted in a foreign SQLite file runs the side-effect-free functions
// but not Rnd, which changes the generator's state.
TEST_F(HostileInput, AForeignFilesViewsMayCallOnlyHarmlessFunctions) {
    const std::string foreign = dir.file("foreign.db");
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(foreign.c_str(), &raw), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(raw,
                           "CREATE TABLE t (x TEXT); INSERT INTO t VALUES ('abc');"
                           "CREATE VIEW Harmless AS SELECT jet_ucase(x) AS u FROM t;"
                           "CREATE VIEW Stateful AS SELECT jet_rnd() AS r FROM t;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(raw);
    auto other = DBEngine::OpenDatabase(foreign);
    EXPECT_EQ(other->OpenRecordset("SELECT u FROM Harmless")->Collect("u").asText(), "ABC");
    EXPECT_NE(errorNumberOf([&] { other->OpenRecordset("SELECT r FROM Stateful"); }), 0);
}

} // namespace
} // namespace tabulon::engine::test
