/*
 * Checks the JETNOCASE collation and the Jet aggregates registered on the fixture's SQLite
 * connection. The collation ignores case in both equality and order, and sorts an accented letter
 * right after its plain letter, yet an accented and a plain form stay unequal. jet_first and
 * jet_last take a group's first and last value in row order, nulls included, while the spread
 * aggregates skip nulls. Results come back with rows joined by |.
 */
#include "SqlFixture.h"

namespace tabulon::test {
namespace {

using CollationTest = SqlFixture;
using AggregateTest = SqlFixture;

// Ties are broken by rowid, so names equal under the collation, such as bob and BOB, keep their
// insertion order. ÉMILE matches both Émile and émile but Emile matches neither. The eight names
// fall into five distinct values: alice, bob, émile, zoe and Zoë. Greek capitals also equal their
// lower case.
TEST_F(CollationTest, OrdersAndComparesWithoutCase) {
    exec("CREATE TABLE t(name TEXT COLLATE JETNOCASE)");
    exec("INSERT INTO t VALUES ('bob'), ('Émile'), ('alice'), ('BOB'), ('émile'), ('Zoë'), "
         "('zoe'), ('Alice')");
    // Accented letters sort with their base letter, after it unaccented.
    EXPECT_EQ(query("SELECT name FROM t ORDER BY name, rowid"),
              "alice|Alice|bob|BOB|Émile|émile|zoe|Zoë");
    EXPECT_EQ(query("SELECT count(*) FROM t WHERE name = 'ÉMILE'"), "2");
    EXPECT_EQ(query("SELECT count(*) FROM t WHERE name = 'Emile'"), "0");
    EXPECT_EQ(query("SELECT count(DISTINCT name) FROM t"), "5");
    EXPECT_EQ(query("SELECT 'ΣΟΦΊΑ' = 'σοφία' COLLATE JETNOCASE"), "1");
}

// Only the order changes with accents: equality, grouping and In still tell
// "Émile" from "Emile", while <, Between, Min and Max follow the order.
TEST_F(CollationTest, AccentsOrderButStillDistinguish) {
    // The column's own collation is NOCASE, so each query below applies JETNOCASE itself.
    exec("CREATE TABLE t(name TEXT COLLATE NOCASE)");
    exec("INSERT INTO t VALUES ('Zoë'), ('Emma'), ('Émile'), ('Eco'), ('émile'), ('Emile')");
    // Groups are Eco, Emile, Émile with émile, Emma and Zoë, giving counts 1|1|2|1|1. Fewer than
    // Emma are Eco, Emile, Émile and émile, which makes 4. Between E and EMILE holds only Eco and
    // Emile, because Émile sorts after Emile.
    const struct {
        const char* sql;
        const char* expected;
    } cases[] = {
        {"SELECT name FROM t ORDER BY name COLLATE JETNOCASE, rowid",
         "Eco|Emile|Émile|émile|Emma|Zoë"},
        {"SELECT name FROM t ORDER BY name COLLATE JETNOCASE DESC, rowid",
         "Zoë|Emma|Émile|émile|Emile|Eco"},
        {"SELECT count(*) FROM t GROUP BY name COLLATE JETNOCASE "
         "ORDER BY min(name COLLATE JETNOCASE)",
         "1|1|2|1|1"},
        {"SELECT count(DISTINCT name COLLATE JETNOCASE) FROM t", "5"},
        {"SELECT count(*) FROM t WHERE name COLLATE JETNOCASE IN ('emile')", "1"},
        {"SELECT count(*) FROM t WHERE name COLLATE JETNOCASE < 'Emma'", "4"},
        {"SELECT count(*) FROM t WHERE name COLLATE JETNOCASE BETWEEN 'E' AND 'EMILE'", "2"},
        {"SELECT min(name COLLATE JETNOCASE) || ' ' || max(name COLLATE JETNOCASE) FROM t",
         "Eco Zoë"},
        {"SELECT max(name COLLATE JETNOCASE) FROM t WHERE name <> 'Zoë'", "Emma"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(query(c.sql), c.expected) << c.sql;
}

// A unique index on a JETNOCASE column rejects ANN as a duplicate of Ann. The insert goes straight
// through sqlite3_exec so that its failing result code can be checked.
TEST_F(CollationTest, UniqueIndexTreatsCaseAsDuplicate) {
    exec("CREATE TABLE t(name TEXT COLLATE JETNOCASE UNIQUE)");
    exec("INSERT INTO t VALUES ('Ann')");
    EXPECT_NE(sqlite3_exec(m_db, "INSERT INTO t VALUES ('ANN')", nullptr, nullptr, nullptr),
              SQLITE_OK);
}

// Group 1 starts with NULL, so jet_first gives NULL rather than skipping on to b. Group 2 ends
// with NULL, so jet_last gives NULL. Over no rows jet_first is NULL.
TEST_F(AggregateTest, FirstAndLastKeepRowOrderAndNulls) {
    exec("CREATE TABLE t(g INTEGER, v)");
    exec("INSERT INTO t VALUES (1, NULL), (1, 'b'), (1, 'c'), (2, 5), (2, NULL), (3, 2.5)");
    EXPECT_EQ(query("SELECT quote(jet_first(v)) FROM t GROUP BY g ORDER BY g"), "NULL|5|2.5");
    EXPECT_EQ(query("SELECT quote(jet_last(v)) FROM t GROUP BY g ORDER BY g"), "'c'|NULL|2.5");
    EXPECT_EQ(query("SELECT quote(jet_first(v)) FROM t WHERE 0"), "NULL");
}

// The eight non-null values have mean 5 and squared deviations summing to 32. The population
// variance is 32 / 8 = 4, with deviation 2, and the sample variance is 32 / 7 ≈ 4.5714285714. One
// value gives a NULL sample deviation and a population deviation of 0.0; only NULLs give NULL.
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
    // The mean is 1e9 + 10, so the deviations are -6, -3, 3 and 6; their squares sum to 90, and 90
    // / 3 = 30.
    exec("INSERT INTO big VALUES (1e9 + 4), (1e9 + 7), (1e9 + 13), (1e9 + 16)");
    EXPECT_EQ(query("SELECT jet_var(v) FROM big"), "30.0");
    // Text that is not a number makes the aggregate fail, with a message that starts with error:
    // 3464:.
    EXPECT_EQ(query("SELECT jet_var(v) FROM (SELECT 'x' AS v UNION ALL SELECT 1)")
                  .rfind("error: 3464:", 0),
              0u);
}

} // namespace
} // namespace tabulon::test
