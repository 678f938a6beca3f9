// The statements the program itself builds (criteria builder, table list,
// operator and recent lists), exactly as it writes them, blanks included.
#include "FakeSchema.h"

#include "core/base/JetError.h"

#include <gtest/gtest.h>

namespace tabulon::jetsql {
namespace {

// What * expands to for People: every column qualified and double-quoted in schema order, with
// rowid appended last.
const std::string kPeopleList =
    R"(SELECT "People"."ID", "People"."Name", "People"."Age", "People"."Born", "People".rowid)";
// The full unfiltered select, used as the prefix of most expected strings.
const std::string kPeople = kPeopleList + R"( FROM "People")";

// A statement exactly as the program writes it, and the SQLite text it must become.
struct Case {
    const char* jet;
    std::string sqlite;
};

TEST(GeneratedStatements, TranslateToTheExpectedSqlite) {
    // Text compared with = or <> gets COLLATE JETNOCASE while numeric comparisons stay plain, and
    // Like becomes jet_like. A date literal #1/2/1990# becomes '1990-01-02 00:00:00'. A lone
    // condition loses its parentheses, while each side of AND or OR keeps them. When * covers two
    // tables, the shared names ID and Name get "Table.Column" aliases and no rowid is added.
    // Count([People].Name) is named CountOfName.
    const Case cases[] = {
        {"Select * From People Where  ([People].[Name] like '*ann*') ;",
         kPeople + R"( WHERE jet_like("People"."Name", '*ann*'))"},
        {"Select * From People Where  ([People].[Name] = 'ann')  and ([People].[Age] > 30) ;",
         kPeople +
             R"( WHERE ("People"."Name" = 'ann' COLLATE JETNOCASE) AND ("People"."Age" > 30))"},
        {"Select * From People Where  ([People].[Age] >30) ;",
         kPeople + R"( WHERE "People"."Age" > 30)"},
        {"Select * From People Where  ([People].[Name] <> 'x')  OR ([People].[Name] not like "
         "'*y*') ;",
         kPeople + R"( WHERE ("People"."Name" <> 'x' COLLATE JETNOCASE) OR )"
                   R"((NOT jet_like("People"."Name", '*y*')))"},
        {"Select * From People Where  (DateValue([People].[Born]) = DateValue(#1/2/1990#)) ;",
         kPeople + R"( WHERE jet_datevalue("People"."Born") = )"
                   R"(jet_datevalue('1990-01-02 00:00:00'))"},
        {"Select * From People Where  (DateValue([People].[Born]) > DateValue(#1/2/1990#)) ;",
         kPeople + R"( WHERE jet_datevalue("People"."Born") > )"
                   R"(jet_datevalue('1990-01-02 00:00:00'))"},
        {"Select * From People Where  (cstr(DateValue([People].[Born])) like '*1990*') ;",
         kPeople + R"( WHERE jet_like(jet_cstr_date(jet_datevalue("People"."Born")), '*1990*'))"},
        {"Select * From People Where  (cstr(DateValue([People].[Born])) not like '*1/2/1990*') ;",
         kPeople + R"( WHERE NOT jet_like(jet_cstr_date(jet_datevalue("People"."Born")), )"
                   R"('*1/2/1990*'))"},
        {"Select * From People Where  IsNull([People].[Name] ) ;",
         kPeople + R"( WHERE "People"."Name" IS NULL)"},
        {"Select * From People, Orders Where  ([People].[Name] = 'a') ;",
         R"(SELECT "People"."ID" AS "People.ID", "People"."Name" AS "People.Name", )"
         R"("People"."Age", "People"."Born", "Orders"."ID" AS "Orders.ID", "Orders"."PersonID", )"
         R"("Orders"."Name" AS "Orders.Name", "Orders"."Amount", "Orders"."Date" )"
         R"(FROM "People", "Orders" WHERE "People"."Name" = 'a' COLLATE JETNOCASE)"},
        {"Select * From People;", kPeople},
        {"Select * From [Order Details];",
         R"(SELECT "Order Details"."OrderID", "Order Details"."Qty", "Order Details".rowid )"
         R"(FROM "Order Details")"},
        {"Select * From People ; ", kPeople},
        {"Select  *  From [CTL]  Where  ([CTL].[id] = 1) ;",
         R"(SELECT "CTL"."id", "CTL"."Value", "CTL".rowid FROM "CTL" WHERE "CTL"."id" = 1)"},
        {"Select  *  From [People] ", kPeople},
        {"Select  *  From [People]  Where  ([People].[Name] = 'O''Brien') ;",
         kPeople + R"( WHERE "People"."Name" = 'O''Brien' COLLATE JETNOCASE)"},
        {"Select  *  From [People]  Where  ([People].[Born] = #1/2/1990#) ;",
         kPeople + R"( WHERE "People"."Born" = '1990-01-02 00:00:00')"},
        {"Select  Count([People].Name)   From People Where  ([People].[Name] = 'ann') ;",
         R"(SELECT count("People"."Name") AS "CountOfName" FROM "People" )"
         R"(WHERE "People"."Name" = 'ann' COLLATE JETNOCASE)"},
        {"Select * From CTL Where ID = 1;",
         R"(SELECT "CTL"."id", "CTL"."Value", "CTL".rowid FROM "CTL" WHERE "CTL"."id" = 1)"},
        {"Delete  *  From [People]  Where  ([People].[ID] = 3) ;",
         R"(DELETE FROM "People" WHERE "People"."ID" = 3)"},
        {"Delete  *  From [People] ", R"(DELETE FROM "People")"},
        {"Select * from Lists where lType Like'*database*' ;",
         R"(SELECT "Lists"."ID", "Lists"."lType", "Lists"."item", "Lists".rowid FROM "Lists" )"
         R"(WHERE jet_like("Lists"."lType", '*database*'))"},
        {"Select * from Lists where lType Like'*database*' ORDER BY ID DESC;",
         R"(SELECT "Lists"."ID", "Lists"."lType", "Lists"."item", "Lists".rowid FROM "Lists" )"
         R"(WHERE jet_like("Lists"."lType", '*database*') ORDER BY "Lists"."ID" DESC)"},
        {R"(DELETE * From Lists Where item = 'C:\data\a.mdb' ;)",
         R"(DELETE FROM "Lists" WHERE "Lists"."item" = 'C:\data\a.mdb' COLLATE JETNOCASE)"},
        {"Select * From Operators Where type not like'*join*';",
         R"(SELECT "Operators"."ID", "Operators"."type", "Operators".rowid FROM "Operators" )"
         R"(WHERE NOT jet_like("Operators"."type", '*join*'))"},
    };
    testing::FakeSchema schema;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.jet);
        Translation t = translate(c.jet, schema);
        EXPECT_EQ(t.sql, c.sqlite);
        // None of these statements declares or needs a parameter.
        EXPECT_TRUE(t.parameters.empty());
    }
}

TEST(GeneratedStatements, MalformedOnesFailWithTheirJetNumber) {
    // Each pair is a statement and the Jet number its JetError must carry.
    const std::pair<const char*, int> cases[] = {
        // The criteria builder inserts the join word NOT verbatim.
        {"Select * From People Where  IsNull([People].[Name] )NOT ([People].[Age] = 3) ;", 3075},
        // An unbracketed name with a blank must never run as "Order" aliased "Details".
        {"Select * From Order Details;", 3131},
    };
    testing::FakeSchema schema;
    for (const auto& [jet, number] : cases) {
        SCOPED_TRACE(jet);
        try {
            translate(jet, schema);
            ADD_FAILURE() << "translated";
        } catch (const JetError& e) {
            EXPECT_EQ(e.number(), number);
            // The source must be "Jet SQL" here as well.
            EXPECT_EQ(e.source(), "Jet SQL");
        }
    }
}

TEST(GeneratedStatements, TableBrowsingIsUpdatableRowByRow) {
    testing::FakeSchema schema;
    // A select over one table with a WHERE is still browsable row by row.
    Translation t = translate("Select * From People Where  ([People].[Age] >30) ;", schema);
    // baseTable names the one table whose rows the result maps to.
    ASSERT_TRUE(t.baseTable);
    EXPECT_EQ(*t.baseTable, "People");
    // rowSql keeps the full column list but replaces the original WHERE with a rowid lookup, so a
    // row can be read back even after it stops matching Age > 30.
    EXPECT_EQ(t.rowSql, kPeople + " WHERE rowid = ?");
    // columns holds the four schema columns only; the trailing rowid in the SQL is not among them.
    ASSERT_EQ(t.columns.size(), 4u);
    EXPECT_EQ(t.columns[1].name, "Name");
    EXPECT_EQ(t.columns[1].baseColumn, "Name");
    // Born's type comes from the schema, so it is known to be a date.
    ASSERT_TRUE(t.columns[3].type);
    EXPECT_EQ(t.columns[3].type->type, DaoType::Date);
    // tablesRead names each table the statement reads, here People alone.
    EXPECT_EQ(t.tablesRead, std::vector<std::string>{"People"});
}

} // namespace
} // namespace tabulon::jetsql
