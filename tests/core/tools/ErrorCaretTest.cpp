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
        // Two bytes that are not UTF-8 are two characters to the translator
        // and to the caret alike, up to the end of the statement.
        {"SELECT '\xE6\x97' & Name FROM People WHERE Name =",
         "SELECT '\xE6\x97' & Name FROM People WHERE Name =\n" + std::string(43, ' ') + "^\n"},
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
    // A place inside a stored query the statement uses.
    const JetError elsewhere =
        JetError::makeAt(JetErrorCode::SyntaxErrorInFrom, "near 'xyz'", 3, "Jet SQL")
            .within("query 'Q'");
    EXPECT_FALSE(errorCharacter(elsewhere, statement));
    const JetError noPlace = JetError::make(JetErrorCode::InputTableNotFound, "T", "Database");
    EXPECT_FALSE(errorCharacter(noPlace, statement));
    const JetError pastTheEnd =
        JetError::makeAt(JetErrorCode::SyntaxErrorInExpression, "", 11, "Jet SQL");
    EXPECT_FALSE(errorCharacter(pastTheEnd, statement));
    const JetError atEnd =
        JetError::makeAt(JetErrorCode::SyntaxErrorInExpression, "at the end", 10, "Jet SQL");
    ASSERT_TRUE(errorCharacter(atEnd, statement));
    EXPECT_EQ(caretLines(statement, *errorCharacter(atEnd, statement)), "Bad Query\n         ^\n");
}

} // namespace tabulon::test
