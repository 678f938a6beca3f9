/*
 * Checks rebuildQuerySql, which turns a list of QueryRow records into Jet SQL text. Each record
 * holds an attribute number, an optional flag, two names and an expression. Each test builds its
 * records with the local row helper and compares the whole returned string. The cases cover a
 * select with nested joins, grouping and ordering, then the update, delete and insert forms. The
 * last test covers inputs the rebuilder cannot express, which must come back as text starting with
 * "UNSUPPORTED " rather than as an exception.
 */
#include "core/data/jetfile/QueryRebuilder.h"

#include <gtest/gtest.h>

using tabulon::jetfile::QueryRow;
using tabulon::jetfile::rebuildQuerySql;

namespace {

// Leaves both names and the expression empty unless given, so a case spells out only the fields it
// uses.
QueryRow row(int attribute, std::optional<int> flag, std::string name1 = {}, std::string name2 = {},
             std::string expression = {}) {
    return QueryRow{attribute, flag, std::move(name1), std::move(name2), std::move(expression)};
}

} // namespace

TEST(QueryRebuilder, SelectWithNestedJoinsAndTwoConditionJoin) {
    const std::vector<QueryRow> rows = {
        row(0, 0),
        row(1, 1),
        row(3, 0x10, "5"),
        row(5, {}, "A"),
        row(5, {}, "B"),
        row(5, {}, "C", "C1"),
        row(6, 0, "Total", "", "Sum(A.x)"),
        row(6, 0, "", "", "B.y"),
        row(7, 2, "A", "B", "A.id = B.id"),
        row(7, 1, "B", "C1", "B.k = C1.k"),
        row(7, 1, "B", "C1", "B.j = C1.j"),
        row(8, {}, "", "", "A.x > 1"),
        row(9, 0, "", "", "B.y"),
        row(11, {}, "D", "", "B.y"),
        row(255, {}),
    };
    // The two rows naming B and C1 with the same flag must come out as one ON clause,
    // parenthesised and joined with AND. The A and B join is wrapped in parentheses as the left
    // side of the second join, and the C row's second name becomes its alias.
    EXPECT_EQ(rebuildQuerySql(rows),
              "SELECT TOP 5 Sum(A.x) AS [Total], B.y\n"
              "FROM ([A] LEFT JOIN [B] ON A.id = B.id) INNER JOIN [C] AS [C1] ON (B.k = C1.k AND "
              "B.j = C1.j)\n"
              "WHERE A.x > 1\nGROUP BY B.y\nORDER BY B.y DESC");
}

TEST(QueryRebuilder, ActionQueries) {
    EXPECT_EQ(rebuildQuerySql({row(1, 4), row(2, 10, "Who"), row(5, {}, "T"),
                               row(6, 0, "", "T.a", "[Who]"), row(8, {}, "", "", "T.b = 1")}),
              "PARAMETERS [Who] Text;\nUPDATE [T]\nSET T.a = [Who]\nWHERE T.b = 1");
    EXPECT_EQ(rebuildQuerySql({row(1, 5), row(3, 1), row(5, {}, "T")}), "DELETE * FROM [T]");
    // An insert built from value rows lists the second names as columns and the expressions as the
    // VALUES, in row order.
    EXPECT_EQ(
        rebuildQuerySql({row(1, 3, "Dest"), row(6, 0, "", "a", "1"), row(6, 0, "", "b", "'x'")}),
        "INSERT INTO [Dest] (a, b)\nVALUES (1, 'x')");
}

TEST(QueryRebuilder, WhatCannotBeRebuiltFailsAsSyntaxNamingTheConstruct) {
    const std::vector<std::vector<QueryRow>> cases = {
        {row(1, 8, "ODBC;", "", "SELECT 1")},                     // pass-through
        {row(1, 1), row(4, {}, "C:\\other.mdb"), row(5, {}, "T"), // IN 'other database'
         row(6, 0, "", "", "T.a")},
        {row(1, 1), row(5, {}, "T"), row(6, 0, "", "", "T.a"),
         row(7, 1, "T", "Missing", "T.a = Missing.a")},        // join of an unknown table
        {row(1, 42)},                                          // unknown type
        {row(1, 9), row(5, {}, "", "X7YZ_____1", "SELECT 1")}, // union with one part
    };
    for (const auto& rows : cases) {
        const std::string sql = rebuildQuerySql(rows);
        // rfind starting at 0 can only match at the front, so this asserts a prefix; streaming sql
        // shows the whole text when it fails.
        EXPECT_EQ(sql.rfind("UNSUPPORTED ", 0), 0u) << sql;
    }
}
