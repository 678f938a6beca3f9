// The caret under the place a statement failed.
#include "tools/tabulon-sql/ErrorCaret.h"
#include "core/data/engine/DBEngine.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace tabulon::test {

using tools::caretLines;
using tools::errorCharacter;

TEST(ErrorCaretTest, TheTranslatorsPlaceLandsUnderTheRightCharacter) {
    TempDir dir;
    auto db = engine::DBEngine::CreateDatabase(dir.file("t.db"));
    db->Execute("CREATE TABLE People (ID LONG, Name TEXT(50))");
    struct Case {
        std::string statement;
        std::string lines; // expected caretLines output
    };
    const Case cases[] = {
        {"Select * From Order Details", "Select * From Order Details\n              ^\n"},
        // Characters, not bytes: the caret stays under the second '='.
        {"SELECT 'Émile' & Name FROM People WHERE Name = = 'x'",
         "SELECT 'Émile' & Name FROM People WHERE Name = = 'x'\n"
         "                                               ^\n"},
        {"SELECT Name\nFROM People\nWHERE Name = = 'x'", "WHERE Name = = 'x'\n             ^\n"},
        {"SELECT\tName FROM People WHERE (Name = 'x'",
         "SELECT\tName FROM People WHERE (Name = 'x'\n"
         "      \t" +
             std::string(34, ' ') + "^\n"},
    };
    for (const auto& c : cases) {
        try {
            db->OpenRecordset(c.statement);
            ADD_FAILURE() << "no error for " << c.statement;
        } catch (const JetError& e) {
            const auto at = errorCharacter(e, c.statement);
            ASSERT_TRUE(at) << e.description();
            EXPECT_EQ(caretLines(c.statement, *at), c.lines) << e.description();
        }
    }
}

TEST(ErrorCaretTest, NoCaretWhereTheErrorIsNotInTheStatementsText) {
    const std::string statement = "Bad Query";
    const JetError elsewhere(JetErrorCode::SyntaxErrorInFrom,
                             "Syntax error in FROM clause: at character 3, near 'xyz'", "Jet SQL");
    EXPECT_FALSE(errorCharacter(elsewhere, statement));
    const JetError noPlace(JetErrorCode::InputTableNotFound, "No table or query has this name: T",
                           "Database");
    EXPECT_FALSE(errorCharacter(noPlace, statement));
    const JetError atEnd(JetErrorCode::SyntaxErrorInExpression,
                         "Syntax error: at character 10, at the end of the statement", "Jet SQL");
    ASSERT_TRUE(errorCharacter(atEnd, statement));
    EXPECT_EQ(caretLines(statement, *errorCharacter(atEnd, statement)), "Bad Query\n         ^\n");
}

} // namespace tabulon::test
