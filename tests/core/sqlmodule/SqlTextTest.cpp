/*
 * Checks the SQL text helpers and the DataRequest statement builder as strings, with no database.
 * Literals double each apostrophe, names go in brackets, and a lookup's literal form follows the
 * value's own type rather than the field's.
 */
#include "core/data/sqlmodule/SqlText.h"
#include "core/base/JetDate.h"
#include "core/base/JetError.h"
#include "core/data/sqlmodule/SQLmodule.h"

#include <gtest/gtest.h>

namespace tabulon {
namespace {

TEST(SqlText, LiteralsAndNames) {
    EXPECT_EQ(sqlTextLiteral("O'Brien"), "'O''Brien'");
    // Each of the two apostrophes doubles to four, and the surrounding quotes make six.
    EXPECT_EQ(sqlTextLiteral("''"), "''''''");
    EXPECT_EQ(bracketName("Order Details"), "[Order Details]");
    // A closing bracket, or an empty name, cannot be bracketed, so it throws JetError.
    EXPECT_THROW(bracketName("a]b"), JetError);
    EXPECT_THROW(bracketName(""), JetError);
    // A plain name is left unbracketed.
    EXPECT_EQ(tableSelectSql("People"), "Select * From People;");
    EXPECT_EQ(tableSelectSql("Order Details"), "Select * From [Order Details];");
    EXPECT_EQ(recentListDeleteSql("C:\\O'Brien\\a.mdb"),
              "DELETE * From Lists Where item = 'C:\\O''Brien\\a.mdb' ;");
}

TEST(DataRequestStatement, QuotesByTheValuesOwnType) {
    struct Case {
        std::string field;
        Value value;
        std::string expected;
    };
    // Text "1" is quoted and integer 1 is not. A midnight date shows no time. An empty field
    // becomes [*]. Empty text, Empty and Null drop the Where clause, leaving a trailing space.
    const Case cases[] = {
        {"Name", Value::text("ann"),
         "Select  *  From [People]  Where  ([People].[Name] = 'ann') ;"},
        {"Name", Value::text("O'Brien"),
         "Select  *  From [People]  Where  ([People].[Name] = 'O''Brien') ;"},
        {"id", Value::integer(1), "Select  *  From [People]  Where  ([People].[id] = 1) ;"},
        {"id", Value::text("1"), "Select  *  From [People]  Where  ([People].[id] = '1') ;"},
        {"Paid", Value::boolean(true),
         "Select  *  From [People]  Where  ([People].[Paid] = True) ;"},
        {"Born", Value::date(toDateValue({2024, 1, 2, 0, 0, 0})),
         "Select  *  From [People]  Where  ([People].[Born] = #1/2/2024#) ;"},
        {"Born", Value::date(toDateValue({2024, 1, 2, 15, 4, 5})),
         "Select  *  From [People]  Where  ([People].[Born] = #1/2/2024 15:04:05#) ;"},
        {"", Value::integer(3), "Select  *  From [People]  Where  ([People].[*] = 3) ;"},
        {"Name", Value::text(""), "Select  *  From [People] "},
        {"Name", Value(), "Select  *  From [People] "},
        {"Name", Value::null(), "Select  *  From [People] "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dataRequestStatement("People", c.field, c.value), c.expected) << c.field;
}

} // namespace
} // namespace tabulon
