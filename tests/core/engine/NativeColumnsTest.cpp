// Every path that makes a table declares a column of one Jet type the same
// way: Jet DDL, a make-table query and the sample database (the converter's
// declarations are checked against a real Access file in the jetfile tests).
#include "EngineFixture.h"

#include "core/data/engine/Database.h"
#include "core/data/engine/SampleDatabase.h"

#include <sqlite3.h>

#include <string>
#include <vector>

namespace tabulon::engine::test {

namespace {

// "type|notnull|default" of each column, straight from SQLite.
std::vector<std::string> declarations(const std::string& path, const std::string& table) {
    // Opens its own read-only SQLite handle on the file, separate from the engine's connection,
    // and returns one string per column in cid order of the form name|type|notnull|default, such
    // as "ID|INTEGER|0|".
    sqlite3* raw = nullptr;
    sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    // ifnull turns a missing default into an empty string, so the default field is never null and
    // a column without one ends in a bare separator.
    const std::string sql = "SELECT name, type, \"notnull\", ifnull(dflt_value, '') "
                            "FROM pragma_table_info(?1) ORDER BY cid";
    sqlite3_prepare_v2(raw, sql.c_str(), -1, &st, nullptr);
    // SQLITE_TRANSIENT makes SQLite take its own copy of the table name.
    sqlite3_bind_text(st, 1, table.c_str(), -1, SQLITE_TRANSIENT);
    std::vector<std::string> out;
    while (sqlite3_step(st) == SQLITE_ROW) {
        std::string row;
        for (int i = 0; i < 4; ++i)
            row += (i ? "|" : "") +
                   std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, i)));
        out.push_back(row);
    }
    // The statement is finalized before the handle is closed, since sqlite3_close returns
    // SQLITE_BUSY while a statement is still open.
    sqlite3_finalize(st);
    sqlite3_close(raw);
    return out;
}

} // namespace

TEST_F(EngineTest, EveryPathDeclaresAColumnTypeTheSameWay) {
    // The sample's People table, column for column, as a user would type it.
    const std::string jetColumns =
        "ID COUNTER PRIMARY KEY, Name TEXT(50), Born DATETIME, Age SHORT, Salary CURRENCY, "
        "Active YESNO, Notes MEMO, Photo LONGBINARY, Rating SINGLE, Score DOUBLE, Floor BYTE, "
        "Visits LONG, Badge GUID, Tag BINARY(4), Token VARBINARY(16), Ratio DECIMAL(10,4)";
    db->Execute("CREATE TABLE People (" + jetColumns + ")");
    // The make-table query is the second path, copying People's columns into a new table.
    db->Execute("SELECT * INTO Copied FROM People");
    const std::string samplePath = dir.file("Sample.mdb");
    writeSampleDatabase(samplePath);

    const auto ddl = declarations(path(), "People");
    ASSERT_EQ(ddl.size(), 16u);
    // A COUNTER column is declared INTEGER, and a YESNO column is NOT NULL with default 0.
    EXPECT_EQ(ddl[0], "ID|INTEGER|0|");
    EXPECT_EQ(ddl[5], "Active|YESNO|1|0");
    // The sample's People table must be declared exactly as the DDL made it, names included.
    EXPECT_EQ(declarations(samplePath, "People"), ddl);
    // A make-table query keeps every type; an AutoNumber becomes a plain Long.
    auto copied = declarations(path(), "Copied");
    EXPECT_EQ(copied[0], "ID|LONG|0|");
    // Once ID is swapped for the DDL's declaration, every other column of the copy must match.
    copied[0] = ddl[0];
    EXPECT_EQ(copied, ddl);
}

// Stored queries and documents are dated alike whoever writes them.
TEST_F(EngineTest, EveryPathDatesItsCatalogRows) {
    db->CreateQueryDef("Adults", "SELECT * FROM MSysObjects;");
    // Closed so that the loop reopens this file through OpenDatabase, as it does the sample.
    db->Close();
    const std::string samplePath = dir.file("Sample.mdb");
    writeSampleDatabase(samplePath);
    for (const std::string& file : {path(), samplePath}) {
        auto opened = DBEngine::OpenDatabase(file);
        for (const char* table : {"MSysQueries", "MSysObjects"}) {
            SCOPED_TRACE(file + " " + table);
            auto count = [&](const std::string& where) {
                return opened->OpenRecordset("SELECT Count(*) FROM " + std::string(table) + where)
                    ->GetFields()[0]
                    .GetValue()
                    .asInteger();
            };
            // Rows are expected in both catalog tables of the sample, but in this file only in
            // MSysQueries.
            const bool expectRows = file == samplePath || std::string(table) == "MSysQueries";
            EXPECT_EQ(count("") > 0, expectRows);
            EXPECT_EQ(count(" WHERE DateCreate Is Null Or DateUpdate <> DateCreate"), 0);
        }
    }
}

TEST_F(EngineTest, AYesNoIsNeverNullAndAnAutoNumberNumbersNewRows) {
    db->Execute("CREATE TABLE Flags (ID LONG PRIMARY KEY, N COUNTER, Done YESNO)");
    // An explicit Null here and an omitted Done next, the copy set to Null and a YESNO added to
    // existing rows must all read False, so each count is 2.
    db->Execute("INSERT INTO Flags (ID, Done) VALUES (1, Null)");
    db->Execute("INSERT INTO Flags (ID) VALUES (2)");
    db->Execute("SELECT Flags.ID, Flags.Done INTO Made FROM Flags");
    db->Execute("UPDATE Made SET Done = Null WHERE ID = 2");
    db->Execute("ALTER TABLE Made ADD COLUMN Later YESNO");
    for (const char* check :
         {"Flags WHERE Done = False", "Made WHERE Done = False", "Made WHERE Later = False"}) {
        SCOPED_TRACE(check);
        auto rs = db->OpenRecordset(std::string("SELECT Count(*) FROM ") + check);
        EXPECT_EQ(rs->GetFields()[0].GetValue().asInteger(), 2);
    }
    auto numbered = db->OpenRecordset("SELECT Sum(N) FROM Flags");
    // COUNTER numbers the two rows 1 and 2 though no insert names N, so the sum is 3.
    EXPECT_EQ(numbered->GetFields()[0].GetValue().asInteger(), 3);

    const std::string samplePath = dir.file("Sample.mdb");
    writeSampleDatabase(samplePath);
    auto sample = DBEngine::OpenDatabase(samplePath);
    // In the sample, a row given only a Name gets an AutoNumber ID and an Active of False.
    sample->Execute("INSERT INTO People (Name) VALUES ('New person')");
    auto person = sample->OpenRecordset("SELECT ID, Active FROM People WHERE Name = 'New person'");
    EXPECT_EQ(person->GetFields()[0].GetValue().asInteger(), 301);
    EXPECT_TRUE(person->GetFields()[1].GetValue() == Value::boolean(false));
}

} // namespace tabulon::engine::test
