#include "SqlFixture.h"

namespace tabulon::test {
namespace {

using CollationTest = SqlFixture;
using AggregateTest = SqlFixture;

TEST_F(CollationTest, OrdersAndComparesWithoutCase) {
    exec("CREATE TABLE t(name TEXT COLLATE JETNOCASE)");
    exec("INSERT INTO t VALUES ('bob'), ('Émile'), ('alice'), ('BOB'), ('émile'), ('Zoë'), "
         "('zoe'), ('Alice')");
    // Folded code points decide: accented letters sort after z.
    EXPECT_EQ(query("SELECT name FROM t ORDER BY name, rowid"),
              "alice|Alice|bob|BOB|zoe|Zoë|Émile|émile");
    EXPECT_EQ(query("SELECT count(*) FROM t WHERE name = 'ÉMILE'"), "2");
    EXPECT_EQ(query("SELECT count(*) FROM t WHERE name = 'Emile'"), "0");
    EXPECT_EQ(query("SELECT count(DISTINCT name) FROM t"), "5");
    EXPECT_EQ(query("SELECT 'ΣΟΦΊΑ' = 'σοφία' COLLATE JETNOCASE"), "1");
}

TEST_F(CollationTest, UniqueIndexTreatsCaseAsDuplicate) {
    exec("CREATE TABLE t(name TEXT COLLATE JETNOCASE UNIQUE)");
    exec("INSERT INTO t VALUES ('Ann')");
    EXPECT_NE(sqlite3_exec(m_db, "INSERT INTO t VALUES ('ANN')", nullptr, nullptr, nullptr),
              SQLITE_OK);
}

TEST_F(AggregateTest, FirstAndLastKeepRowOrderAndNulls) {
    exec("CREATE TABLE t(g INTEGER, v)");
    exec("INSERT INTO t VALUES (1, NULL), (1, 'b'), (1, 'c'), (2, 5), (2, NULL), (3, 2.5)");
    EXPECT_EQ(query("SELECT quote(jet_first(v)) FROM t GROUP BY g ORDER BY g"), "NULL|5|2.5");
    EXPECT_EQ(query("SELECT quote(jet_last(v)) FROM t GROUP BY g ORDER BY g"), "'c'|NULL|2.5");
    EXPECT_EQ(query("SELECT quote(jet_first(v)) FROM t WHERE 0"), "NULL");
}

TEST_F(AggregateTest, SpreadSkipsNullsAndNeedsEnoughValues) {
    exec("CREATE TABLE t(v)");
    exec("INSERT INTO t VALUES (2), (4), (4), (4), (5), (5), (7), (9), (NULL)");
    EXPECT_EQ(query("SELECT jet_varp(v) FROM t"), "4.0");
    EXPECT_EQ(query("SELECT jet_stdevp(v) FROM t"), "2.0");
    EXPECT_EQ(query("SELECT round(jet_var(v), 10) FROM t"), "4.5714285714");
    EXPECT_EQ(query("SELECT round(jet_stdev(v), 10) FROM t"), "2.1380899353");
    EXPECT_EQ(query("SELECT quote(jet_stdev(v)) FROM t WHERE v = 2"), "NULL");
    EXPECT_EQ(query("SELECT quote(jet_stdevp(v)) FROM t WHERE v = 2"), "0.0");
    EXPECT_EQ(query("SELECT quote(jet_var(v)) FROM t WHERE v IS NULL"), "NULL");
    // Large values with a small spread: a naive sum of squares loses it all.
    exec("CREATE TABLE big(v)");
    exec("INSERT INTO big VALUES (1e9 + 4), (1e9 + 7), (1e9 + 13), (1e9 + 16)");
    EXPECT_EQ(query("SELECT jet_var(v) FROM big"), "30.0");
    EXPECT_EQ(query("SELECT jet_var(v) FROM (SELECT 'x' AS v UNION ALL SELECT 1)")
                  .rfind("error: 3464:", 0),
              0u);
}

} // namespace
} // namespace tabulon::test
