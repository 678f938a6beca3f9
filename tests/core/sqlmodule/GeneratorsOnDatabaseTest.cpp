// The generated statements run on a real database, and what each kind word
// opens, returns and leaves in the shared variables.
#include "support/TempDir.h"

#include "core/base/JetDate.h"
#include "core/base/JetError.h"
#include "core/data/engine/DBEngine.h"
#include "core/data/sqlmodule/Globals.h"
#include "core/data/sqlmodule/SQLmodule.h"
#include "core/data/sqlmodule/SqlText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace tabulon {
namespace {

using engine::DBEngine;
using engine::Recordset;

// Each test gets a fresh database file in a temporary folder. People holds ann 30, Joanne 41,
// O'Brien 25 and bob with no Age or Born. Order Details holds two rows, CTL holds defaults record
// 1, and Lists starts empty. The file is closed and the shared handles are reset, so every test
// starts with nothing open.
class GeneratorsOnDatabase : public ::testing::Test {
protected:
    void SetUp() override {
        m_file = m_dir.file("people.mdb");
        auto db = DBEngine::CreateDatabase(m_file);
        db->Execute("CREATE TABLE People (ID COUNTER PRIMARY KEY, Name TEXT(50), Age LONG, "
                    "Born DATETIME, Paid YESNO)");
        db->Execute(
            "INSERT INTO People (Name, Age, Born, Paid) VALUES ('ann', 30, #1/2/1990#, True)");
        db->Execute(
            "INSERT INTO People (Name, Age, Born, Paid) VALUES ('Joanne', 41, #5/6/1983#, False)");
        // The doubled apostrophe is the literal's escape, so the stored name is O'Brien, the value
        // the quoting checks look up.
        db->Execute("INSERT INTO People (Name, Age, Born, Paid) VALUES ('O''Brien', 25, "
                    "#12/31/1999#, True)");
        // bob has Null Age and Born, so only ISNULL finds him, and no comparison, NOT or NOT
        // CONTAINS on those fields ever returns him.
        db->Execute("INSERT INTO People (Name, Paid) VALUES ('bob', False)");
        db->Execute(
            "CREATE TABLE [Order Details] (ID COUNTER PRIMARY KEY, Item TEXT(50), Qty LONG)");
        db->Execute("INSERT INTO [Order Details] (Item, Qty) VALUES ('pen', 1)");
        db->Execute("INSERT INTO [Order Details] (Item, Qty) VALUES ('ink', 5)");
        // The spaced column names must be bracketed; record 1 is what the "ctl" and "control"
        // requests and the query window's lookup read back.
        db->Execute("CREATE TABLE CTL (ID LONG PRIMARY KEY, [Startup Directory Path] TEXT(255), "
                    "[Startup Image File] TEXT(255))");
        db->Execute("INSERT INTO CTL VALUES (1, '/srv/data', 'people.mdb')");
        db->Execute("CREATE TABLE Lists (ID COUNTER PRIMARY KEY, lType TEXT(50), Item LONGTEXT, "
                    "Tag SHORT)");
        // The file is closed before the globals are reset, so the generators under test open it
        // themselves.
        db->Close();
        g_database.reset();
        g_recordset.reset();
    }
    // Every shared handle a generator may have left set is released, so none outlives the test's
    // temporary file.
    void TearDown() override {
        g_criteriaRecordset.reset();
        g_recordset.reset();
        g_database.reset();
    }

    // The five-row parameter grid: rows 0, 3 and 4 stay blank, the criteria sit in rows 1 and 2,
    // and a first row without a table gets People; the second row is passed as given.
    std::vector<ParameterRow> form(ParameterRow first, ParameterRow second = {}) {
        if (first.table.empty()) first.table = "People";
        return {ParameterRow{}, first, second, ParameterRow{}, ParameterRow{}};
    }
    // The table is left empty and the value is always text, so the type column (vbLong, vbDate,
    // vbString, vbNull) decides how the text is read. The join word sits before the value, e.g.
    // "OR" ties the row to the next.
    static ParameterRow row(std::string field, std::string type, std::string op, std::string value,
                            std::string join = {}) {
        return ParameterRow{{},
                            std::move(field),
                            std::move(type),
                            std::move(op),
                            std::move(join),
                            Value::text(std::move(value))};
    }

    // The Name column of every record of a recordset returned as a Value.
    static std::set<std::string> names(const Value& result) {
        // A non-recordset result and an empty recordset both give an empty set, so Empty and no
        // rows compare alike. Order Details has no Name column, so its Item column is read
        // instead.
        auto rs = std::dynamic_pointer_cast<Recordset>(result.asObject());
        std::set<std::string> out;
        if (!rs || rs->RecordCount() == 0) return out;
        for (rs->MoveFirst(); !rs->EOF_(); rs->MoveNext())
            out.insert(rs->GetFields()(rs->GetFields().find("Name") ? "Name" : "Item")
                           .GetValue()
                           .toText());
        return out;
    }

    test::TempDir m_dir;
    std::string m_file;
};

TEST_F(GeneratorsOnDatabase, CriteriaFindTheExpectedRows) {
    using Names = std::set<std::string>;
    struct Case {
        std::vector<ParameterRow> rows;
        Names expected;
    };
    // Worked cases: "Age > 28" gives ann (30) and Joanne (41). NOT EQUAL "ANN" still drops ann, so
    // text compares ignore case. Dates are read as "1/2/1990" or "1990-01-01". With no join word,
    // rows combine as AND, so LIKE "n" with Age > 35 leaves only Joanne. The operator "ALL" drops
    // its row, leaving Age < 31. The last case names its own table in row 1.
    const Case cases[] = {
        {form(row("Name", "vbString", "CONTAINS", "ann")), Names{"ann", "Joanne"}},
        {form(row("Name", "vbString", "=", "O'Brien")), Names{"O'Brien"}},
        {form(row("Name", "vbString", "NOT LIKE", "an")), Names{"O'Brien", "bob"}},
        {form(row("Name", "vbString", "GREATER THAN", "c")), Names{"Joanne", "O'Brien"}},
        {form(row("Name", "vbString", "NOT EQUAL", "ANN")), Names{"Joanne", "O'Brien", "bob"}},
        {form(row("Age", "vbLong", "not", "30")), Names{"Joanne", "O'Brien"}},
        {form(row("Age", "vbLong", ">", "28")), Names{"ann", "Joanne"}},
        {form(row("Age", "vbLong", "LESS THAN", "30")), Names{"O'Brien"}},
        {form(row("Age", "vbLong", "NOT CONTAINS", "30")), Names{"Joanne", "O'Brien"}},
        {form(row("Age", "vbLong", "CONTAINS", "30")), Names{"ann"}},
        {form(row("Age", "vbLong", "ISNULL", "")), Names{"bob"}},
        {form(row("Paid", "vbNull", "=", "True")), Names{"ann", "O'Brien"}},
        {form(row("Born", "vbDate", "=", "1/2/1990")), Names{"ann"}},
        {form(row("Born", "vbDate", "<", "1990-01-01")), Names{"Joanne"}},
        {form(row("Born", "vbDate", "NOT", "1/2/1990")), Names{"Joanne", "O'Brien"}},
        {form(row("Born", "vbDate", "CONTAINS", "1999-12-31")), Names{"O'Brien"}},
        {form(row("Born", "vbDate", "NOT CONTAINS", "12/31/1999")), Names{"ann", "Joanne"}},
        {form(row("Name", "vbString", "=", "ann", "OR"), row("Age", "vbLong", "=", "25")),
         Names{"ann", "O'Brien"}},
        {form(row("Name", "vbString", "LIKE", "n"), row("Age", "vbLong", ">", "35")),
         Names{"Joanne"}},
        {form(row("Name", "vbString", "ALL", "x"), row("Age", "vbLong", "<", "31")),
         Names{"ann", "O'Brien"}},
        {form(ParameterRow{"Order Details", "Qty", "vbLong", ">", "", Value::text("2")}),
         Names{"ink"}},
    };
    for (const Case& c : cases) {
        // The generated statement goes into each failure message, so a wrong answer shows the SQL
        // behind it.
        const std::string sql = criteriaStatement(c.rows);
        EXPECT_EQ(names(CriteriaQuery(Value::text(m_file), c.rows, "rec")), c.expected) << sql;
        // The count kind must agree with the record kind; names are unique here, so the set size
        // is the row count.
        EXPECT_EQ(CriteriaQuery(Value::text(m_file), c.rows, "ct"),
                  Value::longInt(static_cast<std::int32_t>(c.expected.size())))
            << sql;
    }
}

TEST_F(GeneratorsOnDatabase, CriteriaKinds) {
    const Value file = Value::text(m_file);
    const auto rows =
        form(row("Name", "vbString", "CONTAINS", "o"), row("Age", "vbLong", "<", "40"));

    // The "sql" kind answers the same text that criteriaStatement builds from the rows.
    EXPECT_EQ(CriteriaQuery(file, rows, "sql").asText(), criteriaStatement(rows));
    // Empty kind means "rec"; a recordset is returned even with no answer.
    auto rs = std::dynamic_pointer_cast<Recordset>(CriteriaQuery(file, rows).asObject());
    ASSERT_TRUE(rs);
    // Name containing "o" with Age < 40: Joanne fails at 41 and bob's Null Age fails, leaving
    // O'Brien.
    EXPECT_EQ(rs->RecordCount(), 1);
    const auto none = form(row("Name", "vbString", "=", "nobody"));
    auto empty = std::dynamic_pointer_cast<Recordset>(CriteriaQuery(file, none, "rec").asObject());
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->RecordCount(), 0);
    // "count" is an alias of "ct", and no match answers 0 rather than Empty.
    EXPECT_EQ(CriteriaQuery(file, none, "count"), Value::longInt(0));
    // The value kinds answer with the field of the last row read (row 2 here).
    EXPECT_EQ(CriteriaQuery(file, rows, "get"), Value::longInt(25));
    EXPECT_TRUE(CriteriaQuery(file, none, "one").isEmpty());
    // A statement the engine refuses: count gives Empty, rec gives Empty.
    const auto missing = form(ParameterRow{"Nowhere", "A", "vbLong", "=", "", Value::text("1")});
    EXPECT_TRUE(CriteriaQuery(file, missing, "ct").isEmpty());
    EXPECT_TRUE(CriteriaQuery(file, missing, "rec").isEmpty());

    // "dbp" answers Empty but leaves the opened database in g_database.
    g_database.reset();
    EXPECT_TRUE(CriteriaQuery(file, rows, "dbp").isEmpty());
    EXPECT_TRUE(g_database);
    // Other words, and those of the record request only, release the database.
    for (const char* word : {"delete", "ctl", "val", "string", "SQL"}) {
        Value result = CriteriaQuery(file, rows, word);
        EXPECT_EQ(result.type(), VarType::Object) << word;
        EXPECT_FALSE(result.asObject()) << word;
        EXPECT_FALSE(g_database) << word;
    }
}

// Search values are checked against their row type before any file opens: text that is not a
// number for vbLong, or not a date for vbDate, throws JetError 3464 and g_database stays unset.
TEST_F(GeneratorsOnDatabase, BadSearchValuesStopBeforeAnythingOpens) {
    g_database.reset();
    for (const auto& rows : {form(row("Age", "vbLong", "=", "1 or 1=1")),
                             form(row("Born", "vbDate", "CONTAINS", "yesterday"))}) {
        try {
            CriteriaQuery(Value::text(m_file), rows, "rec");
            ADD_FAILURE() << "no error";
        } catch (const JetError& e) {
            EXPECT_EQ(e.number(), 3464);
        }
        EXPECT_FALSE(g_database);
    }
    // A missing file throws even for "sql", which needs no query run.
    EXPECT_THROW(CriteriaQuery(Value::text(m_dir.file("missing.mdb")),
                               form(row("Age", "vbLong", "=", "1")), "sql"),
                 JetError);
}

TEST_F(GeneratorsOnDatabase, DataRequestKinds) {
    const Value file = Value::text(m_file);
    // The query window's own call: the start-up folder of the defaults record.
    EXPECT_EQ(DataRequest(Value::text(m_file), "ctl", "id", Value::integer(1),
                          Value::text("Startup Directory Path"), "get"),
              Value::text("/srv/data"));
    ASSERT_TRUE(g_recordset);
    // The return field is given by index: 2 is Age (ID 0, Name 1), so O'Brien answers 25.
    EXPECT_EQ(DataRequest(file, "People", "Name", Value::text("O'Brien"), Value::integer(2), "val"),
              Value::longInt(25));
    EXPECT_TRUE(
        DataRequest(file, "People", "Name", Value::text("nobody"), Value::text("Age"), "get")
            .isEmpty());

    // "*" counts every record (4). A named field skips Nulls, so Age counts 3 because bob has
    // none.
    EXPECT_EQ(DataRequest(file, "People", "*", {}, {}, "count"), Value::longInt(4));
    // Decided here: a named field counts its non-null values and answers the count.
    EXPECT_EQ(DataRequest(file, "People", "Age", {}, {}, "count"), Value::longInt(3));
    EXPECT_EQ(DataRequest(file, "Order Details", "Item", {}, {}, "count"), Value::longInt(2));
    EXPECT_TRUE(DataRequest(file, "Nowhere", "", {}, {}, "count").isEmpty());

    // An integer value goes in unquoted, and the table and field are bracketed and qualified.
    EXPECT_EQ(DataRequest(file, "People", "Age", Value::longInt(30), {}, "sql").asText(),
              "Select  *  From [People]  Where  ([People].[Age] = 30) ;");
    // The date value matches Born #5/6/1983#, Joanne's record.
    auto rs = std::dynamic_pointer_cast<Recordset>(
        DataRequest(file, "People", "Born", Value::date(toDateValue({1983, 5, 6})), {}, "rec")
            .asObject());
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->RecordCount(), 1);
    EXPECT_EQ(rs->Collect("Name"), Value::text("Joanne"));

    // "control" ignores table, field and value and returns the CTL defaults record.
    auto control = std::dynamic_pointer_cast<Recordset>(
        DataRequest(file, "ignored", "ignored", Value::text("x"), {}, "control").asObject());
    ASSERT_TRUE(control);
    EXPECT_EQ(control->Collect("Startup Image File"), Value::text("people.mdb"));

    // Delete answers Empty; the count falls from 4 to 3.
    EXPECT_TRUE(DataRequest(file, "People", "Name", Value::text("O'Brien"), {}, "del").isEmpty());
    EXPECT_EQ(DataRequest(file, "People", "*", {}, {}, "ct"), Value::longInt(3));
    // A Null equals nothing: no record goes, and never the whole table.
    EXPECT_TRUE(DataRequest(file, "People", "Name", Value::null(), {}, "del").isEmpty());
    EXPECT_EQ(DataRequest(file, "People", "*", {}, {}, "ct"), Value::longInt(3));
    // An empty field with no value deletes every record of the table.
    DataRequest(file, "Order Details", "", {}, {}, "delete"); // no value: every record
    EXPECT_EQ(DataRequest(file, "Order Details", "*", {}, {}, "ct"), Value::longInt(0));

    g_database.reset();
    EXPECT_TRUE(DataRequest(file, "People", "", {}, {}, "dbp").isEmpty());
    EXPECT_TRUE(g_database);
    // "CT" in capitals is not a kind word: it answers Empty and releases the database, as does a
    // call with no kind.
    EXPECT_TRUE(DataRequest(file, "People", "", {}, {}, "CT").isEmpty());
    EXPECT_FALSE(g_database);
    EXPECT_TRUE(DataRequest(file, "People").isEmpty());
    EXPECT_FALSE(g_database);

    EXPECT_THROW(DataRequest(Value::text(m_dir.file("missing.mdb")), "People", "", {}, {}, "sql"),
                 JetError);
}

// Every word of every group, on a lookup that finds one record; then the same
// words on a table that does not exist, where the engine's error ends the
// request quietly and only the opening of the file reaches the caller.
TEST_F(GeneratorsOnDatabase, EveryKindWordOfBothGenerators) {
    const Value file = Value::text(m_file);
    enum class Answer { Count, Value, Text, Records, Control, Nothing, Released };
    // Released accepts either Empty or a null Object, since the two generators release in
    // different forms; every other answer is checked against the single O'Brien record.
    const auto check = [](const Value& result, Answer answer, const std::string& word) {
        SCOPED_TRACE(word);
        const bool object = result.type() == VarType::Object;
        auto rs = object ? std::dynamic_pointer_cast<Recordset>(result.asObject()) : nullptr;
        switch (answer) {
        case Answer::Count:
            EXPECT_EQ(result, Value::longInt(1));
            break;
        case Answer::Value:
            EXPECT_EQ(result, Value::longInt(25));
            break;
        case Answer::Text:
            // The text kinds must hold the apostrophe doubled inside a quoted literal.
            EXPECT_NE(result.asText().find("'O''Brien'"), std::string::npos);
            break;
        case Answer::Records:
            ASSERT_TRUE(rs);
            EXPECT_EQ(rs->CountAll(), 1);
            EXPECT_EQ(rs->Collect("Name"), Value::text("O'Brien"));
            break;
        case Answer::Control:
            ASSERT_TRUE(rs);
            EXPECT_EQ(rs->Collect("Startup Image File"), Value::text("people.mdb"));
            break;
        case Answer::Nothing:
            EXPECT_TRUE(result.isEmpty());
            EXPECT_TRUE(g_database);
            break;
        case Answer::Released:
            EXPECT_TRUE(result.isEmpty() || (object && !result.asObject()));
            EXPECT_FALSE(g_database);
            break;
        }
    };
    struct Group {
        std::vector<const char*> words;
        Answer answer;
    };
    // Words match exactly: "Get", "CT" and "sql " (trailing space) release like the unknown
    // "list". An empty word releases here but means "rec" in CriteriaQuery.
    const Group requestGroups[] = {
        {{"count", "ct"}, Answer::Count},
        {{"get", "return", "value", "val"}, Answer::Value},
        {{"sql", "string", "source", "filter", "fltr"}, Answer::Text},
        {{"recordset", "rec"}, Answer::Records},
        {{"first", "ctl", "one", "control"}, Answer::Control},
        {{"dbp"}, Answer::Nothing},
        {{"", "Get", "CT", "sql ", "list"}, Answer::Released},
    };
    const Value obrien = Value::text("O'Brien");
    for (const Group& g : requestGroups) {
        for (const char* word : g.words) {
            // The reset before each word lets Nothing and Released see only this call's effect on
            // g_database.
            g_database.reset();
            check(DataRequest(file, "People", "Name", obrien, Value::text("Age"), word), g.answer,
                  std::string("DataRequest ") + word);
        }
    }
    // The second row's "ALL" drops it, so only Name = O'Brien filters; the value kinds still read
    // that row's Age, 25.
    const auto rows =
        form(row("Name", "vbString", "=", "O'Brien"), row("Age", "vbLong", "ALL", ""));
    // "one" is a value word here but a control word in DataRequest; "string", "val", "ctl" and
    // "delete" are DataRequest words, and "REC" is wrong by case.
    const Group criteriaGroups[] = {
        {{"count", "ct"}, Answer::Count},
        {{"get", "one"}, Answer::Value},
        {{"sql", "source", "filter", "fltr"}, Answer::Text},
        {{"recordset", "rec", ""}, Answer::Records},
        {{"dbp"}, Answer::Nothing},
        {{"string", "val", "ctl", "delete", "REC"}, Answer::Released},
    };
    for (const Group& g : criteriaGroups) {
        for (const char* word : g.words) {
            g_database.reset();
            check(CriteriaQuery(file, rows, word), g.answer, std::string("CriteriaQuery ") + word);
        }
    }

    // A missing table: every kind answers Empty (sql: its text), no throw.
    for (const char* word : {"count", "get", "sql", "rec", "del", "dbp"}) {
        Value result;
        EXPECT_NO_THROW(result =
                            DataRequest(file, "Nowhere", "Name", obrien, Value::text("Age"), word))
            << word;
        // Only "sql" answers non-Empty on the missing table, since its text is built without the
        // table.
        EXPECT_EQ(result.isEmpty(), std::string(word) != "sql") << word;
    }
    for (const char* word : {"count", "get", "sql", "rec"}) {
        Value result;
        EXPECT_NO_THROW(result = CriteriaQuery(
                            file,
                            form(ParameterRow{"Nowhere", "A", "vbLong", "=", "", Value::text("1")}),
                            word))
            << word;
        EXPECT_EQ(result.isEmpty(), std::string(word) != "sql") << word;
    }
    // The delete group last: it removes what the lookups above found.
    for (const char* word : {"del", "delete"}) {
        // Each delete word removes O'Brien, and the count confirms 0. The row is then inserted
        // directly so the next word has a record to remove.
        EXPECT_TRUE(DataRequest(file, "People", "Name", obrien, {}, word).isEmpty()) << word;
        EXPECT_EQ(DataRequest(file, "People", "Name", obrien, {}, "ct"), Value::longInt(0));
        auto db = DBEngine::OpenDatabase(m_file);
        db->Execute("INSERT INTO People (Name, Age) VALUES ('O''Brien', 25)");
    }
}

TEST_F(GeneratorsOnDatabase, ControlRecordsetComesBackEvenWhenEmpty) {
    auto db = DBEngine::OpenDatabase(m_file);
    // The CTL table is emptied; "ctl" must still answer a recordset, with zero records, not Empty.
    db->Execute("DELETE * FROM CTL");
    db->Close();
    auto rs = std::dynamic_pointer_cast<Recordset>(
        DataRequest(Value::text(m_file), "", "", {}, {}, "ctl").asObject());
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->RecordCount(), 0);
}

TEST_F(GeneratorsOnDatabase, RecentListDeleteMatchesPathsWithApostrophes) {
    auto db = DBEngine::OpenDatabase(m_file);
    // The path holds two apostrophes, so the delete matches only if both are doubled in the
    // literal.
    const std::string path = "/home/o'brien/Sales '24.mdb";
    auto lists = db->OpenRecordset("Lists", engine::RecordsetType::Table);
    for (const std::string& item : {path, std::string("/home/ann/a.mdb")}) {
        lists->AddNew();
        lists->SetCollect("lType", Value::text("database"));
        lists->SetCollect("Item", Value::text(item));
        lists->Update();
    }
    db->CreateQueryDef("Temp01", recentListDeleteSql(path));
    // Exactly one row goes, the apostrophe path; the other list entry stays.
    EXPECT_EQ(db->ExecuteQueryDef("Temp01"), 1);
    auto left = db->OpenRecordset("Select * from Lists where lType Like'*database*' ;");
    // The recordset moves to its last record before RecordCount is read, so the count covers every
    // row.
    left->MoveLast();
    EXPECT_EQ(left->RecordCount(), 1);
    EXPECT_EQ(left->Collect("Item"), Value::text("/home/ann/a.mdb"));

    // Table names from the table list, plain or not, select the whole table.
    EXPECT_EQ(db->OpenRecordset(tableSelectSql("Order Details"))->CountAll(), 2);
    EXPECT_EQ(db->OpenRecordset(tableSelectSql("People"))->CountAll(), 4);
}

} // namespace
} // namespace tabulon
