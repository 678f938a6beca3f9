// Every error the translator raises, with a statement that raises it: the
// Jet number, and a description that says where.
#include "FakeSchema.h"

#include "core/base/JetError.h"

#include <gtest/gtest.h>

#include <string>

namespace tabulon::jetsql {
namespace {

// One failing statement: its Jet text, the number its JetError must carry, and a piece its
// description must contain.
struct Case {
    std::string jet;
    int number;
    const char* inDescription;
};

TEST(Errors, EachFailureCarriesItsJetNumberAndPlace) {
    // In the first case the stray 4 is character 39 counting from 1, because "SELECT Name FROM
    // People WHERE Age > 3 " is 38 characters long.
    const Case cases[] = {
        {"SELECT Name FROM People WHERE Age > 3 4", 3075, "character 39"},
        {"SELECT Name FROM People WHERE Name = 'open", 3075, "closing quote"},
        {"SELECT Name FROM People WHERE Born = #31/31/2000#", 3075, "not a valid date"},
        {"SELECT Name FROM People WHERE Age = (1 + 2", 3075, "Expected ')'"},
        {"SELECT Name FROM People WHERE Age ? 1", 3075, "unexpected character '?'"},
        {"SELECT Name FROM People WHERE Mid(Name) = 'a'", 3075, "Wrong number of arguments"},
        {"SELECT ID FROM People, Orders", 3079, "more than one table"},
        {"SELECT Name FROM People WHERE Sum(Age) > 3", 3075, "aggregate"},
        {"SELECT Name FROM People WHERE " + std::string(300, '(') + "1" + std::string(300, ')'),
         3075, "nested"},
        {"SELECT Name FROM People WHERE 1" +
             [] {
                 // Builds 600 repetitions of " + 1", so the whole expression is a sum of 601 terms
                 // that must be refused as too complex.
                 std::string s;
                 for (int i = 0; i < 600; ++i)
                     s += " + 1";
                 return s;
             }(),
         3075, "too complex"},
        {"SELECT * FROM Order Details", 3131, "'Order'"},
        {"SELECT * FROM People p q", 3131, "after the table list"},
        {"SELECT * FROM People, Orders AS people", 3131, "twice"},
        {"SELECT * FROM People FULL JOIN Orders ON People.ID = Orders.PersonID", 3135, "JOIN"},
        {"SELECT * FROM People INNER JOIN Orders People.ID = Orders.PersonID", 3135, "ON"},
        {"INSERT INTO People (Nickname) VALUES ('x')", 3134, "Nickname"},
        {"INSERT INTO People (Name, Age) VALUES ('x')", 3134, "number of query values"},
        {"INSERT People VALUES (1)", 3134, "Into"},
        {"UPDATE People SET Nickname = 'x'", 3144, "Nickname"},
        {"UPDATE People INNER JOIN Orders ON People.ID = Orders.PersonID SET Age = 1, Amount = 2",
         3144, "one table"},
        {"DELETE * FROM People INNER JOIN Orders ON People.ID = Orders.PersonID", 3131,
         "DELETE T.*"},
        {"SELECT * FROM People ORDER BY", 3138, "sort by"},
        {"SELECT * FROM People ORDER BY Name Name", 3138, "after the sort list"},
        {"SELECT Name FROM People UNION SELECT Name FROM Orders ORDER BY Age", 3138, "UNION"},
        {"", 3129, "empty"},
        {"EXECUTE Something", 3129, "EXECUTE"},
        {"TRANSFORM Sum(Amount) SELECT Name FROM Orders GROUP BY Name PIVOT Date", 3129,
         "Crosstab"},
        {"SELECT * FROM Loop1", 3129, "Circular"},
        {"SELECT * FROM Purge", 3129, "not a select query"},
        {"CREATE TABLE T (a TEXT, CHECK (a > 1))", 3292, "data type"},
        {"CREATE TABLE T (a TEXT PRIMARY KEY, b LONG, PRIMARY KEY (b))", 3290, "primary key"},
        {"CREATE TABLE T (a WIBBLE)", 3292, "WIBBLE"},
        {"CREATE TABLE T (a TEXT, a LONG)", 3292, "twice"},
        {"CREATE TABLE People (a TEXT)", 3010, "People"},
        {"ALTER TABLE People ADD Name TEXT", 3293, "already exists"},
        {"ALTER TABLE People ALTER COLUMN Name TEXT", 3293, "ADD or DROP"},
        {"DROP People", 3295, "Index"},
        {"SELECT Foo(Name) FROM People", 3085, "Foo"},
        {"SELECT * FROM Nowhere", 3078, "Nowhere"},
        {"DELETE FROM Nowhere", 3078, "Nowhere"},
        {"SELECT * FROM People WHERE ID IN (SELECT * FROM Nowhere)", 3078, "Nowhere"},
        {"SELECT Name FROM People UNION SELECT Name, Age FROM People", 3307, "SELECT number 2"},
        {"SELECT Name AS N, Age AS n FROM People", 3063, "'n'"},
        {"SELECT * FROM People; SELECT 1", 3141, "after end"},
        {"SELECT TOP x Name FROM People", 3141, "TOP"},
        {"SELECT TOP 200 PERCENT Name FROM People", 3141, "PERCENT"},
        {"SELECT Name Age Born FROM People", 3141, "select list"},
        {"PARAMETERS x Wibble; SELECT x FROM People", 3141, "Wibble"},
        {"CREATE INDEX i ON People (Nickname)", 3265, "Nickname"},
    };
    // All cases share one schema, which supplies People, Orders and the stored queries Loop1,
    // Loop2 and Purge that some cases name.
    testing::FakeSchema schema;
    for (const auto& c : cases) {
        // Only the first 80 characters are traced, since the nesting and complexity cases run to
        // hundreds of characters.
        SCOPED_TRACE(c.jet.substr(0, 80));
        try {
            // Getting past this call means the statement was accepted, which is itself the
            // failure; the produced SQL is shown.
            Translation t = translate(c.jet, schema);
            ADD_FAILURE() << "translated to " << t.sql;
        } catch (const JetError& e) {
            EXPECT_EQ(e.number(), c.number) << e.description();
            EXPECT_NE(e.description().find(c.inDescription), std::string::npos) << e.description();
            // Every error in the table must report "Jet SQL" as its source.
            EXPECT_EQ(e.source(), "Jet SQL");
        }
    }
}

// A window points at the place: characters, not bytes, and a stored query's
// error names the query as its context, once, with the place in its text.
TEST(Errors, PlaceIsCountedInCharactersAndContextIsAField) {
    testing::FakeSchema schema;
    // Positions are 1-based and count characters. 'Émile' is 7 characters but 8 bytes in UTF-8, so
    // the stray 4 moves from 39 to 42. '日本語' is 5 characters, giving 40 where a byte count would
    // give 46.
    const struct {
        std::string jet;
        std::size_t position;
    } places[] = {
        {"SELECT Name FROM People WHERE Age > 3 4", 39},
        {"SELECT 'Émile' FROM People WHERE Age > 3 4", 42},
        {"SELECT '日本語' FROM People WHERE Age > 3 4", 40},
    };
    for (const auto& p : places) {
        try {
            translate(p.jet, schema);
            ADD_FAILURE() << p.jet;
        } catch (const JetError& e) {
            EXPECT_EQ(e.position(), p.position) << e.description();
            EXPECT_NE(e.detail().find("character " + std::to_string(p.position)), std::string::npos)
                << e.detail();
            // A bad token carries the generic summary for a syntax error in an expression; the
            // place lives in detail and position.
            EXPECT_EQ(e.summary(), describe(JetErrorCode::SyntaxErrorInExpression));
            // A statement passed in directly has no context; only stored queries supply one.
            EXPECT_TRUE(e.context().empty());
        }
    }
    try {
        // Loop1 reads Loop2, which reads Loop1 again, so the cycle is detected while reading
        // Loop2's text.
        translate("SELECT * FROM Loop1", schema);
        ADD_FAILURE() << "a cycle was translated";
    } catch (const JetError& e) {
        EXPECT_EQ(e.context(), "query 'Loop2'");
        EXPECT_EQ(e.description().rfind("In query 'Loop2': ", 0), 0u) << e.description();
        // 15 is where Loop1 starts in Loop2's text "SELECT * FROM Loop1", after the 14 characters
        // of "SELECT * FROM ". The position refers to the stored query, not to the statement
        // passed in.
        EXPECT_EQ(e.position(), 15u);
    }
}

TEST(Errors, TrailingSemicolonWithBlanksIsAccepted) {
    testing::FakeSchema schema;
    // A semicolon followed only by blanks or CRLF ends the statement, unlike "; SELECT 1" above,
    // which fails with 3141.
    for (const char* jet : {"SELECT * FROM People;", "SELECT * FROM People ; ",
                            "SELECT * FROM People\r\n;\r\n", "DELETE FROM People ;"})
        EXPECT_NO_THROW(translate(jet, schema)) << jet;
}

} // namespace
} // namespace tabulon::jetsql
