// Parse, print, parse again: the printed form must give the same tree, so
// printing it again gives the same text. Catches printers that drop
// brackets, quotes, grouping or a clause.
#include "core/data/jetsql/Parser.h"

#include <gtest/gtest.h>

namespace tabulon::jetsql {
namespace {

// Each statement is parsed and printed, then that text is parsed and printed again, and the two
// prints must match. Comparing against the first print, not the input, lets the input's spacing,
// case, trailing semicolons and redundant brackets differ. A print that loses a clause, a bracket
// or a quote parses into a different tree, so the second print differs.
TEST(RoundTrip, PrintedStatementsParseBackToTheSameTree) {
    const char* statements[] = {
        "Select * From People Where  ([People].[Name] like '*ann*') ;",
        "Select  Count([People].Name)   From People Where  ([People].[Name] = 'O''Brien') ;",
        "SELECT DISTINCTROW TOP 10 PERCENT p.Name AS [Full name], o.* FROM (People AS p INNER "
        "JOIN Orders o ON p.ID = o.PersonID) LEFT OUTER JOIN [Order Details] ON o.ID = "
        "[Order Details].OrderID WHERE o.Date Between #1/2/2020# And #2020-03-04 10:11:12# "
        "GROUP BY p.Name HAVING Count(*) > 1 ORDER BY p.Name DESC, 2",
        "SELECT -2 ^ 2, 7 \\ 2 Mod 3 * 4 / 5 + 6 - 7 & 'x', Not a = b And c <> d Or e Xor f "
        "Eqv g Imp h FROM T",
        "SELECT a FROM T WHERE a Not Like \"x\"\"y\" AND b Not Between 1 And 2 AND c Not In "
        "(1, 'two', Null, True, No) AND d Is Not Null AND Exists (SELECT * FROM U WHERE U.k = "
        "T.k) AND e In (SELECT k FROM U)",
        "SELECT IIf(IsNull(x), Nz(y, 0), Left([Forms]![F]![c], 3)), Count(*), (SELECT Max(k) "
        "FROM U) FROM T UNION ALL SELECT 1, 2, 3 FROM T UNION SELECT .5, 3., 1e3 FROM T ORDER "
        "BY 1",
        "PARAMETERS [Min age] Long, Who Text (50); SELECT Name INTO Archive FROM People WHERE "
        "Age > [Min age]",
        "INSERT INTO T (a, [b c]) VALUES (1, 'x')",
        "INSERT INTO T SELECT * FROM U",
        "UPDATE T SET a = a + 1, T.b = Null WHERE c = 3",
        "DELETE T.* FROM T WHERE a = 1",
        "DELETE * FROM T",
        "SELECT a FROM T WHERE a > All (SELECT b FROM U) OR a = Some (SELECT b FROM U) OR a <> "
        "Any (SELECT b FROM U)",
        "UPDATE T AS x INNER JOIN (U LEFT JOIN V ON U.k = V.k) ON x.k = U.k SET x.a = U.b "
        "WHERE V.c = 1",
        "DELETE T.* FROM T INNER JOIN U ON T.k = U.k WHERE U.b = 2",
        "CREATE TABLE T (ID COUNTER CONSTRAINT pk PRIMARY KEY, Name TEXT(50) NOT NULL UNIQUE, "
        "Price DECIMAL(10, 2), CONSTRAINT u UNIQUE (Name, Price))",
        "CREATE UNIQUE INDEX i ON T (a DESC, b) WITH PRIMARY",
        "DROP INDEX i ON T",
        "DROP TABLE [Order Details]",
        "ALTER TABLE T ADD COLUMN c LONG NOT NULL",
        "ALTER TABLE T DROP c",
    };
    for (const char* jet : statements) {
        SCOPED_TRACE(jet);
        // A print that cannot be parsed back fails here rather than in the comparison.
        std::string printed = toJet(parseStatement(jet));
        std::string reprinted = toJet(parseStatement(printed));
        EXPECT_EQ(reprinted, printed);
    }
}

// The exact text is checked: every binary operation gets its own brackets, every name is
// bracketed, and a literal's doubled quote stays doubled.
TEST(RoundTrip, PrintingKeepsGroupingAndQuoting) {
    EXPECT_EQ(toJet(parseStatement("SELECT a - (b - c), 'it''s' FROM [My Table]")),
              "SELECT ([a] - ([b] - [c])), 'it''s' FROM [My Table]");
    // ^ binds tighter than unary minus, so -2^2 prints as the negation of (2 ^ 2), not as (-2) ^
    // 2.
    EXPECT_EQ(toJet(parseStatement("SELECT -2^2 FROM T")), "SELECT (-(2 ^ 2)) FROM [T]");
}

} // namespace
} // namespace tabulon::jetsql
