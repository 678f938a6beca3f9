// As in Jet, a name that is no column in scope is a parameter.
#include "FakeSchema.h"

#include <gtest/gtest.h>

namespace tabulon::jetsql {
namespace {

// Collects the parameter names in the order the translation lists them, so a test can compare the
// whole list, order included, against one vector.
std::vector<std::string> names(const Translation& t) {
    std::vector<std::string> out;
    for (const auto& p : t.parameters)
        out.push_back(p.name);
    return out;
}

// Each case gives a Jet statement, the parameters expected in first-use order, and a piece of
// SQLite text that must appear. In the first case [min AGE] differs from [Min age] only by case,
// so it adds no third parameter. In the AskAge case the stored query's own parameter takes ?1, so
// [Skip] becomes ?2.
TEST(Parameters, UnknownNamesBecomeNumberedParametersByFirstUse) {
    testing::FakeSchema schema;
    struct Case {
        const char* jet;
        std::vector<std::string> parameters;
        const char* sqlFragment;
    } cases[] = {
        {"SELECT * FROM People WHERE Age > [Min age] AND Age < [Max age] OR Age = [min AGE]",
         {"Min age", "Max age"},
         R"(("People"."Age" > ?1 COLLATE JETNOCASE) AND ("People"."Age" < ?2 COLLATE JETNOCASE))"},
        {"SELECT * FROM People WHERE Name = [Forms]![Main]![txtName]",
         {"Forms!Main!txtName"},
         "?1"},
        // A qualified name whose field the table lacks is asked for, as Jet does.
        {"SELECT Name FROM People WHERE People.Nickname = 'x'", {"People.Nickname"}, "?1 = 'x'"},
        {"SELECT Name, Rate * 2 FROM People", {"Rate"}, "?1 * 2"},
        // DESC is only a keyword after a sort term.
        {"SELECT Name FROM People ORDER BY Desc DESC",
         {"Desc"},
         "ORDER BY ?1 COLLATE JETNOCASE DESC"},
        {"UPDATE People SET Age = NewAge WHERE ID = Which", {"NewAge", "Which"}, "\"Age\" = ?1"},
        {"INSERT INTO People (Name) VALUES (Who)", {"Who"}, "VALUES (?1)"},
        // Parameters of a stored query come along with it.
        {"SELECT * FROM AskAge WHERE Name <> [Skip]", {"Min age", "Skip"}, "?2"},
        // Columns and outer columns are not parameters.
        {"SELECT Name FROM People AS p WHERE Exists (SELECT * FROM Orders WHERE PersonID = p.ID)",
         {},
         "\"Orders\".\"PersonID\" = \"p\".\"ID\""},
    };
    // The fragment is searched for rather than matched whole, so each case pins only the part that
    // shows a parameter's number or a column reference; the full SQL is printed on failure.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.jet);
        Translation t = translate(c.jet, schema);
        EXPECT_EQ(names(t), c.parameters);
        EXPECT_NE(t.sql.find(c.sqlFragment), std::string::npos) << t.sql;
    }
}

// Declared parameters are numbered first, in declaration order, and [Undeclared] follows as the
// fourth, with no type.
TEST(Parameters, DeclaredTypesAreKeptAndLeaveNumbersOutOfTextCollation) {
    testing::FakeSchema schema;
    Translation t = translate("PARAMETERS [Min age] Long, [Who] Text (50), [When] DateTime; "
                              "SELECT * FROM People WHERE Age > [Min age] AND Name = Who AND "
                              "Born = [When] AND ID = [Undeclared]",
                              schema);
    ASSERT_EQ(names(t), (std::vector<std::string>{"Min age", "Who", "When", "Undeclared"}));
    ASSERT_TRUE(t.parameters[0].type && t.parameters[1].type && t.parameters[2].type);
    // Jet's DateTime declaration is kept as DaoType::Date, and Text keeps its declared size of 50.
    EXPECT_EQ(t.parameters[0].type->type, DaoType::Long);
    EXPECT_EQ(t.parameters[1].type->type, DaoType::Text);
    EXPECT_EQ(t.parameters[1].type->size, 50);
    EXPECT_EQ(t.parameters[2].type->type, DaoType::Date);
    EXPECT_FALSE(t.parameters[3].type);
    // Long and DateTime parameters are compared without COLLATE JETNOCASE, while the Text
    // parameter and the untyped one get it.
    EXPECT_NE(t.sql.find(R"("People"."Age" > ?1))"), std::string::npos) << t.sql;
    EXPECT_NE(t.sql.find(R"("People"."Name" = ?2 COLLATE JETNOCASE)"), std::string::npos);
    EXPECT_NE(t.sql.find(R"("People"."Born" = ?3))"), std::string::npos);
    EXPECT_NE(t.sql.find(R"("People"."ID" = ?4 COLLATE JETNOCASE)"), std::string::npos);
}

// The first literal holds a doubled quote and SQL text and must come out as the same single
// literal. The double-quoted Jet string "q""" holds one quote character and is rewritten in single
// quotes as 'q"'.
TEST(Parameters, UserValuesNeverReachTheSqlUnescaped) {
    testing::FakeSchema schema;
    Translation t = translate("SELECT * FROM [People] WHERE Name = 'x'' OR 1=1 --' AND "
                              "[Na\"me] = \"q\"\"\"",
                              schema);
    EXPECT_NE(t.sql.find("'x'' OR 1=1 --'"), std::string::npos) << t.sql;
    EXPECT_NE(t.sql.find("'q\"'"), std::string::npos) << t.sql;
    // [Na"me] names no column, so it becomes a parameter whose name keeps the quote character.
    EXPECT_EQ(names(t), std::vector<std::string>{"Na\"me"});
}

} // namespace
} // namespace tabulon::jetsql
