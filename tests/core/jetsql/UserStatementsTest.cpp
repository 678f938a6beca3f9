// Statements users type or store: joins, grouping, functions, TOP, UNION,
// stored queries, action statements and DDL.
#include "FakeSchema.h"

#include <gtest/gtest.h>

namespace tabulon::jetsql {
namespace {

// One expected translation: the Jet text and the exact SQLite text it must produce.
struct Case {
    const char* jet;
    const char* sqlite;
};

// Translates each case against one shared fake schema and compares the whole SQL string, so any
// change in spacing, quoting or clause order fails. The Jet text is traced so that a failure names
// its case.
void expectTranslations(const Case* begin, const Case* end) {
    testing::FakeSchema schema;
    for (const Case* c = begin; c != end; ++c) {
        SCOPED_TRACE(c->jet);
        EXPECT_EQ(translate(c->jet, schema).sql, c->sqlite);
    }
}

// A select from one base table without grouping, DISTINCT, TOP or UNION gets that table's rowid
// appended as a last column. Unnamed expressions are numbered Expr1000, Expr1001 and so on in list
// order, while an aggregate over one field is named after it, as SumOfAmount. Text comparisons and
// sorts get COLLATE JETNOCASE; numeric ones do not.
TEST(UserStatements, SelectsTranslate) {
    // TOP with ORDER BY ranks the rows so that ties with the fifth are kept, while TOP without
    // ORDER BY is a plain LIMIT. TOP 10 PERCENT rounds the kept count up: with 7 rows, (7 * 10 +
    // 99) / 100 is 169 / 100, which integer division makes 1. Dates in # signs or quotes become
    // 'YYYY-MM-DD HH:MM:SS' text. Date - Date subtracts julianday values, and a stored query
    // becomes a WITH clause.
    const Case cases[] = {
        // Access nests joins to the left; SQLite reads them flat.
        {"SELECT p.Name, o.Amount FROM (People AS p INNER JOIN Orders AS o ON p.ID = o.PersonID) "
         "LEFT JOIN [Order Details] d ON o.ID = d.OrderID WHERE o.Amount > 10 ORDER BY p.Name",
         R"(SELECT "p"."Name", "o"."Amount" FROM "People" AS "p" INNER JOIN "Orders" AS "o" )"
         R"(ON "p"."ID" = "o"."PersonID" LEFT JOIN "Order Details" AS "d" )"
         R"(ON "o"."ID" = "d"."OrderID" WHERE "o"."Amount" > 10 )"
         R"(ORDER BY "p"."Name" COLLATE JETNOCASE)"},
        {"SELECT Name, Sum(Amount), Count(*) FROM Orders GROUP BY Name HAVING Sum(Amount) > 100",
         R"(SELECT "Orders"."Name", sum("Orders"."Amount") AS "SumOfAmount", count(*) AS )"
         R"("Expr1000" FROM "Orders" GROUP BY "Orders"."Name" COLLATE JETNOCASE )"
         R"(HAVING sum("Orders"."Amount") > 100)"},
        {"SELECT IIf(Age > 30, 'old', 'young') AS Band, Nz(Name) FROM People",
         R"(SELECT CASE WHEN "People"."Age" > 30 THEN 'old' ELSE 'young' END AS "Band", )"
         R"(coalesce("People"."Name", '') AS "Expr1000", "People".rowid FROM "People")"},
        // TOP keeps the rows that tie with the last one.
        {"SELECT TOP 5 Name FROM People ORDER BY Age DESC",
         R"(SELECT "Name" FROM (SELECT "People"."Name", rank() OVER (ORDER BY "People"."Age" )"
         R"(DESC) AS "Tabulon rank" FROM "People") WHERE "Tabulon rank" <= 5 )"
         R"(ORDER BY "Tabulon rank")"},
        {"SELECT TOP 5 Name FROM People", R"(SELECT "People"."Name" FROM "People" LIMIT 5)"},
        {"SELECT TOP 10 PERCENT Name FROM People",
         R"(SELECT "Name" FROM (SELECT *, row_number() OVER () AS "Tabulon row", count(*) )"
         R"(OVER () AS "Tabulon rows" FROM (SELECT "People"."Name" FROM "People")) WHERE )"
         R"("Tabulon row" <= ("Tabulon rows" * 10 + 99) / 100 ORDER BY "Tabulon row")"},
        {"SELECT Name FROM People UNION SELECT Name FROM Orders ORDER BY Name",
         R"(SELECT "People"."Name" COLLATE JETNOCASE AS "Name" FROM "People" UNION SELECT )"
         R"("Orders"."Name" COLLATE JETNOCASE AS "Name" FROM "Orders" ORDER BY "Name" COLLATE )"
         R"(JETNOCASE)"},
        {"SELECT Name & ' ' & Age AS Label, Age \\ 2, Age Mod 3, Age ^ 2, Age / 2, Name + 'x', "
         "-Age, - -Age FROM People",
         R"(SELECT jet_concat(jet_concat("People"."Name", ' '), "People"."Age") AS "Label", )"
         R"(jet_intdiv("People"."Age", 2) AS "Expr1000", jet_mod("People"."Age", 3) AS "Expr1001", )"
         R"(pow("People"."Age", 2) AS "Expr1002", CAST("People"."Age" AS REAL) / 2 AS )"
         R"("Expr1003", jet_add("People"."Name", 'x') AS "Expr1004", -"People"."Age" AS )"
         R"("Expr1005", -(-"People"."Age") AS "Expr1006", "People".rowid FROM "People")"},
        {"SELECT DISTINCT Name FROM People WHERE Born Between #1/1/1980# And '12/31/1989'",
         R"(SELECT DISTINCT "People"."Name" COLLATE JETNOCASE AS "Name" FROM "People" WHERE )"
         R"("People"."Born" BETWEEN )"
         R"('1980-01-01 00:00:00' AND '1989-12-31 00:00:00')"},
        {"SELECT Name FROM People WHERE Age In (1, 2) AND Name Not In ('a', 'b') AND "
         "ID In (SELECT PersonID FROM Orders)",
         R"(SELECT "People"."Name", "People".rowid FROM "People" WHERE (("People"."Age" IN )"
         R"((1, 2)) AND ("People"."Name" COLLATE JETNOCASE NOT IN ('a', 'b'))) AND )"
         R"(("People"."ID" IN (SELECT "Orders"."PersonID" FROM "Orders")))"},
        {"SELECT Name FROM People AS p WHERE Exists (SELECT * FROM Orders o WHERE "
         "o.PersonID = p.ID)",
         R"(SELECT "p"."Name", "p".rowid FROM "People" AS "p" WHERE EXISTS (SELECT "o"."ID", )"
         R"("o"."PersonID", "o"."Name", "o"."Amount", "o"."Date" FROM "Orders" AS "o" )"
         R"(WHERE "o"."PersonID" = "p"."ID"))"},
        // In a select list Jet shows comparisons as -1/0.
        {"SELECT Age > 30, Not (Age > 30), IsNull(Name) FROM People WHERE True",
         R"(SELECT -("People"."Age" > 30) AS "Expr1000", -(NOT ("People"."Age" > 30)) AS )"
         R"("Expr1001", -("People"."Name" IS NULL) AS "Expr1002", "People".rowid )"
         R"(FROM "People" WHERE -1)"},
        {"SELECT Switch(Age < 10, 'kid', Age < 20, 'teen'), Choose(2, 'a', 'b'), "
         "CStr(Born), CStr(Age), Format(Born, 'yyyy') FROM People",
         R"(SELECT CASE WHEN "People"."Age" < 10 THEN 'kid' WHEN "People"."Age" < 20 THEN )"
         R"('teen' END AS "Expr1000", CASE CAST(2 AS INTEGER) WHEN 1 THEN 'a' WHEN 2 THEN 'b' )"
         R"(END AS "Expr1001", jet_cstr_date("People"."Born") AS "Expr1002", )"
         R"(jet_cstr("People"."Age") AS "Expr1003", jet_format("People"."Born", 'yyyy') AS )"
         R"("Expr1004", "People".rowid FROM "People")"},
        // An alias used later in the list is replaced by its expression.
        {"SELECT a.Name AS x, x & '!' AS y FROM People a ORDER BY y, 1",
         R"(SELECT "a"."Name" AS "x", jet_concat(("a"."Name"), '!') AS "y", "a".rowid )"
         R"(FROM "People" AS "a" ORDER BY (jet_concat(("a"."Name"), '!')) COLLATE JETNOCASE)"},
        {"SELECT * FROM AskAge",
         R"(WITH "AskAge" AS (SELECT "People"."Name" FROM "People" WHERE "People"."Age" > ?1) )"
         R"(SELECT "AskAge"."Name" AS "Name" FROM "AskAge" AS "AskAge")"},
        {"SELECT Date - 1, Date - Date, Date + 1 FROM Orders",
         R"(SELECT jet_add("Orders"."Date", -(1)) AS "Expr1000", julianday("Orders"."Date") - )"
         R"(julianday("Orders"."Date") AS "Expr1001", jet_add("Orders"."Date", 1) AS "Expr1002", )"
         R"("Orders".rowid FROM "Orders")"},
    };
    // std::begin and std::end of the array bound the range, so adding a case needs no count.
    expectTranslations(std::begin(cases), std::end(cases));
}

// SELECT INTO first creates the target table with types taken from the source fields, then inserts
// into it. INSERT without a column list names the target columns after the selected fields. Jet
// type names are kept in the DDL: text columns get COLLATE NOCASE, and YESNO becomes not null with
// default 0.
TEST(UserStatements, ActionsAndDdlTranslate) {
    // A COUNTER that becomes neither the primary key nor the only unique AutoNumber stays a plain
    // column. It gets a trigger that fills in the current maximum plus one when a row arrives
    // without it. Table and column names are matched without case and written as the schema spells
    // them, so people becomes People.
    const Case cases[] = {
        {"SELECT Name, Amount INTO Archive FROM Orders WHERE Amount > 90",
         "CREATE TABLE \"Archive\" (\"Name\" TEXT(50) COLLATE NOCASE, \"Amount\" CURRENCY);\n"
         R"(INSERT INTO "Archive" SELECT "Orders"."Name", "Orders"."Amount" FROM "Orders" )"
         R"(WHERE "Orders"."Amount" > 90)"},
        {"INSERT INTO People (Name, Age, Born) VALUES ('Ann', 33, '1/2/1990')",
         R"(INSERT INTO "People" ("Name", "Age", "Born") VALUES ('Ann', 33, )"
         R"('1990-01-02 00:00:00'))"},
        // Without a column list Jet appends by field name.
        {"INSERT INTO Orders SELECT Name, ID FROM People",
         R"(INSERT INTO "Orders" ("Name", "ID") SELECT "People"."Name", "People"."ID" )"
         R"(FROM "People")"},
        {"UPDATE People SET Age = Age + 1, People.Name = UCase(Name) WHERE ID = 3",
         R"(UPDATE "People" SET "Age" = "People"."Age" + 1, "Name" = jet_ucase("People"."Name") )"
         R"(WHERE "People"."ID" = 3)"},
        {"DELETE People.* FROM People WHERE Born < #1/1/1900#",
         R"(DELETE FROM "People" WHERE "People"."Born" < '1900-01-01 00:00:00')"},
        {"CREATE TABLE Customers (ID COUNTER CONSTRAINT pk PRIMARY KEY, Name TEXT(50) NOT NULL, "
         "Notes MEMO, Paid CURRENCY, Joined DATETIME, Active YESNO)",
         R"(CREATE TABLE "Customers" ("ID" INTEGER PRIMARY KEY AUTOINCREMENT, "Name" TEXT(50) )"
         R"(COLLATE NOCASE NOT NULL, "Notes" LONGTEXT COLLATE NOCASE, "Paid" CURRENCY, )"
         R"("Joined" DATETIME, "Active" YESNO NOT NULL ON CONFLICT REPLACE DEFAULT 0))"},
        {"CREATE TABLE Lines (OrderID LONG, LineNo INTEGER, Price DECIMAL(10,2), "
         "CONSTRAINT pk PRIMARY KEY (OrderID, LineNo))",
         R"(CREATE TABLE "Lines" ("OrderID" LONG, "LineNo" LONG, "Price" DECIMAL(10,2), )"
         R"(CONSTRAINT "pk" PRIMARY KEY ("OrderID", "LineNo")))"},
        // With no primary key, an AutoNumber that is the only key becomes the row number.
        {"CREATE TABLE Tags (TagID AUTOINCREMENT UNIQUE, Tag TEXT(20))",
         R"(CREATE TABLE "Tags" ("TagID" INTEGER PRIMARY KEY AUTOINCREMENT, "Tag" TEXT(20) )"
         R"(COLLATE NOCASE))"},
        {"CREATE TABLE Log (N COUNTER, Msg TEXT(20) PRIMARY KEY)",
         R"(CREATE TABLE "Log" ("N" COUNTER, "Msg" TEXT(20) COLLATE NOCASE PRIMARY KEY);)"
         "\n"
         R"(CREATE TRIGGER "Tabulon counter Log.N" AFTER INSERT ON "Log" WHEN NEW."N" IS NULL )"
         R"(BEGIN UPDATE "Log" SET "N" = (SELECT coalesce(max("N"), 0) + 1 FROM "Log") )"
         R"(WHERE rowid = NEW.rowid; END)"},
        {"CREATE UNIQUE INDEX ixName ON people (name DESC, Age)",
         R"(CREATE UNIQUE INDEX "ixName" ON "People" ("Name" DESC, "Age"))"},
        {"DROP INDEX ixName ON People", R"(DROP INDEX "ixName")"},
        {"drop table [order details];", R"(DROP TABLE "Order Details")"},
        {"ALTER TABLE People ADD COLUMN Email TEXT(100)",
         R"(ALTER TABLE "People" ADD COLUMN "Email" TEXT(100) COLLATE NOCASE)"},
        {"ALTER TABLE People DROP COLUMN age", R"(ALTER TABLE "People" DROP COLUMN "Age")"},
    };
    expectTranslations(std::begin(cases), std::end(cases));
}

// The stored query AdultOrders reports the tables beneath it, People then Orders; a select over a
// stored query has no base table.
TEST(UserStatements, ReportWhatTheyTouch) {
    testing::FakeSchema schema;
    Translation t = translate("SELECT * FROM AdultOrders", schema);
    EXPECT_EQ(t.tablesRead, (std::vector<std::string>{"People", "Orders"}));
    EXPECT_TRUE(t.tablesWritten.empty());
    EXPECT_FALSE(t.baseTable);

    // The written table is reported in the schema's spelling, so orders is reported as Orders.
    t = translate("INSERT INTO orders (Name) SELECT Name FROM People", schema);
    EXPECT_EQ(t.kind, StatementKind::Insert);
    EXPECT_EQ(t.tablesRead, std::vector<std::string>{"People"});
    EXPECT_EQ(t.tablesWritten, std::vector<std::string>{"Orders"});

    // SELECT INTO reports the table it creates as written, even though the schema does not hold it
    // yet.
    t = translate("SELECT Name INTO Archive FROM People", schema);
    EXPECT_EQ(t.kind, StatementKind::SelectInto);
    EXPECT_EQ(t.tablesWritten, std::vector<std::string>{"Archive"});
}

// A field keeps its own name unless another selected column has the same field name; then both are
// prefixed by their table, as People.Name and Orders.Name. Max over Amount is named MaxOfAmount,
// and the remaining unnamed expressions get Expr numbers.
TEST(UserStatements, AnswerColumnsAreNamedAsJetNamesThem) {
    testing::FakeSchema schema;
    Translation t = translate("SELECT People.*, Orders.Name, Max(Orders.Amount), Age + 1, "
                              "Count(*) FROM People INNER JOIN Orders ON People.ID = "
                              "Orders.PersonID GROUP BY People.ID, People.Name, People.Age, "
                              "People.Born, Orders.Name",
                              schema);
    std::vector<std::string> names;
    for (const auto& c : t.columns)
        names.push_back(c.name);
    EXPECT_EQ(names, (std::vector<std::string>{"ID", "People.Name", "Age", "Born", "Orders.Name",
                                               "MaxOfAmount", "Expr1000", "Expr1001"}));
    // The ASSERT stops the test before the empty type of a column could be read.
    ASSERT_TRUE(t.columns[5].type && t.columns[7].type);
    EXPECT_EQ(t.columns[5].type->type, DaoType::Currency);
    // Max keeps Amount's Currency type, while Count's column is always Long.
    EXPECT_EQ(t.columns[7].type->type, DaoType::Long); // Count is Long
    // A grouped join gives no base table and no SQL for fetching a single row.
    EXPECT_FALSE(t.baseTable);
    EXPECT_TRUE(t.rowSql.empty());
}

// Each of these selects is read-only: no base table is set and the SQL carries no rowid column.
TEST(UserStatements, OnlyPlainOneTableSelectsAreUpdatable) {
    testing::FakeSchema schema;
    for (const char* jet :
         {"SELECT DISTINCT Name FROM People", "SELECT TOP 1 Name FROM People",
          "SELECT Count(*) FROM People", "SELECT Name FROM People GROUP BY Name",
          "SELECT * FROM Adults", "SELECT * FROM (SELECT * FROM People)",
          "SELECT Name FROM People UNION SELECT Name FROM Orders", "SELECT * FROM Snapshot"}) {
        SCOPED_TRACE(jet);
        Translation t = translate(jet, schema);
        EXPECT_FALSE(t.baseTable);
        // Searching the whole SQL for rowid also catches one inside a subquery or a stored query's
        // expansion.
        EXPECT_EQ(t.sql.find("rowid"), std::string::npos);
    }
}

} // namespace
} // namespace tabulon::jetsql
