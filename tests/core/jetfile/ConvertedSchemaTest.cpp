// A converted copy enforces what the Access file enforced: keys, required
// columns, defaults, AutoNumber seeds and relationships with their cascades.
#include "core/base/JetError.h"
#include "core/data/engine/DBEngine.h"
#include "core/data/jetfile/AccessFileReader.h"
#include "core/data/jetfile/ColumnRules.h"
#include "core/data/jetfile/HelperProcess.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <optional>
#include <regex>

using namespace tabulon;

namespace {

std::shared_ptr<engine::Database> convertedCopy(const char* file, const test::TempDir& dir) {
    const std::string out = dir.file(std::string(file) + ".sqlite");
    jetfile::runHelper((test::binaryDir() / "tabulon-jetread").string(),
                       (test::testDataDir() / file).string(), out, nullptr);
    return engine::DBEngine::OpenDatabase(out);
}

// Reads field "x" of the first row that the SQL opens and returns it as text, so every check query
// has to name its single value AS x.
std::string scalar(engine::Database& db, const std::string& sql) {
    return db.OpenRecordset(sql)->GetFields()(std::string_view("x")).GetValue().toText();
}

// One statement paired with the JetErrorCode it must raise, or with nullopt when it must succeed.
struct Case {
    const char* sql;
    std::optional<JetErrorCode> error; // none: the statement runs
    const char* check = nullptr;       // then this SELECT ... AS x
    const char* expected = nullptr;
};

// Runs the cases in order on one database, so each case sees the rows that earlier cases added,
// changed or removed.
void runCases(engine::Database& db, const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        try {
            db.Execute(c.sql);
            // gtest builds the streamed message only when the expectation fails, so *c.error is
            // read only when an error was expected.
            EXPECT_FALSE(c.error) << "ran, expected " << static_cast<int>(*c.error);
        } catch (const JetError& e) {
            // When the case expected success, the optional is nullopt, this comparison fails, and
            // the caught description is printed.
            EXPECT_EQ(c.error, e.code()) << e.description();
        }
        // The check runs whether or not the statement raised an error, so it also shows that a
        // refused statement left the data unchanged.
        if (c.check) {
            EXPECT_EQ(scalar(db, c.check), c.expected);
        }
    }
}

} // namespace

TEST(ConvertedSchema, KeysRequiredValuesAndDefaultsHold) {
    // An empty test data directory skips the test instead of failing it.
    if (test::testDataDir().empty()) GTEST_SKIP() << "test data folder absent";
    test::TempDir dir;
    auto db = convertedCopy("testV2007.accdb", dir);
    // Table1: key A (text), defaults 0 on its numbers; Table4: GUID key made by GenGUID().
    runCases(*db,
             {
                 {"INSERT INTO Table1 (A) VALUES ('A')", JetErrorCode::DuplicateKey}, // 'a' exists
                 {"INSERT INTO Table1 (B) VALUES ('no key')", JetErrorCode::FieldRequired},
                 {"INSERT INTO Table1 (A) VALUES ('new')", std::nullopt,
                  "SELECT C & '/' & E & '/' & I AS x FROM Table1 WHERE A = 'new'", "0/0/0"},
                 {"INSERT INTO Table4 (name) VALUES ('made')", std::nullopt,
                  "SELECT Len(data) AS x FROM Table4 WHERE name = 'made'", "38"},
             });
    // The regex asks for uppercase hex in braces, in groups of 8-4-4-4-12, which is 2 braces + 32
    // digits + 4 hyphens = 38 characters, the same length the Len check expects.
    const std::string guid = scalar(*db, "SELECT data AS x FROM Table4 WHERE name = 'made'");
    EXPECT_TRUE(
        std::regex_match(guid, std::regex(R"(\{[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\})")))
        << guid;
}

TEST(ConvertedSchema, RelationshipsCascadeAndAutoNumbersContinue) {
    if (test::testDataDir().empty()) GTEST_SKIP() << "test data folder absent";
    test::TempDir dir;
    // The new group gets Id 12 because the existing groups run from 1 to 11. Deleting category 2
    // cascades to groups 2-8 and, through group 2, to all 16 of its objects.
    auto db = convertedCopy("calcFieldTestV2010.accdb", dir);
    // Categories 1-3 own groups 1-11 (category 2: groups 2-8); group 2 owns
    // 16 objects. Both relationships cascade updates and deletes.
    runCases(*db,
             {
                 {"INSERT INTO MSysNavPaneGroups (GroupCategoryID) VALUES (99)",
                  JetErrorCode::RelatedRecordRequired},
                 {"INSERT INTO MSysNavPaneGroups (Id, GroupCategoryID) VALUES (1, 1)",
                  JetErrorCode::DuplicateKey},
                 {"INSERT INTO MSysNavPaneGroups (GroupCategoryID, Name) VALUES (3, 'new')",
                  std::nullopt, "SELECT Id AS x FROM MSysNavPaneGroups WHERE Name = 'new'", "12"},
                 {"UPDATE MSysNavPaneGroupCategories SET Id = 30 WHERE Id = 3", std::nullopt,
                  "SELECT Count(*) AS x FROM MSysNavPaneGroups WHERE GroupCategoryID = 30", "3"},
                 {"DELETE FROM MSysNavPaneGroupCategories WHERE Id = 2", std::nullopt,
                  "SELECT Count(*) AS x FROM MSysNavPaneGroupToObjects", "0"},
             });
    // 11 original groups + 1 inserted − 7 deleted (groups 2-8) = 5 groups left.
    EXPECT_EQ(scalar(*db, "SELECT Count(*) AS x FROM MSysNavPaneGroups"), "5"); // 1, 9-12
}

// A relationship without cascades refuses a parent delete with children
// (3200), a child without a parent (3201) and dropping the parent (3303); a
// validation rule's CHECK answers 3317.
TEST(ConvertedSchema, RestrictAndValidationErrorsCarryJetNumbers) {
    // This file is built directly with sqlite3 and not through the helper, so the test needs no
    // test data folder.
    test::TempDir dir;
    const std::string path = dir.file("restrict.sqlite");
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &raw), SQLITE_OK);
    // sqlite3_exec runs the whole semicolon-separated script. Parent 2 has no child, which the
    // later delete case relies on.
    ASSERT_EQ(
        sqlite3_exec(raw,
                     "CREATE TABLE Parent (Id LONG PRIMARY KEY);"
                     "CREATE TABLE Child (Id LONG PRIMARY KEY, ParentId LONG "
                     "REFERENCES Parent (Id), Qty LONG CHECK (Qty > 0));"
                     "INSERT INTO Parent VALUES (1), (2); INSERT INTO Child VALUES (1, 1, 5);",
                     nullptr, nullptr, nullptr),
        SQLITE_OK);
    // The raw handle is closed before DBEngine opens the same file.
    sqlite3_close(raw);
    auto db = engine::DBEngine::OpenDatabase(path);
    // The order matters. Child (2, 7) leaves Qty NULL, and a NULL CHECK does not fail in SQLite,
    // so only the foreign key refuses it. Deleting Parent 2 succeeds because no child points at
    // it, which leaves the count at 1. After that, DROP TABLE is still refused because Child
    // refers to Parent 1.
    runCases(*db, {
                      {"DELETE FROM Parent WHERE Id = 1", JetErrorCode::RelatedRecordsExist},
                      {"UPDATE Parent SET Id = 5 WHERE Id = 1", JetErrorCode::RelatedRecordsExist},
                      {"INSERT INTO Child (Id, ParentId) VALUES (2, 7)",
                       JetErrorCode::RelatedRecordRequired},
                      {"UPDATE Child SET ParentId = 7", JetErrorCode::RelatedRecordRequired},
                      {"UPDATE Child SET Qty = 0", JetErrorCode::ValidationRuleViolated},
                      {"DELETE FROM Parent WHERE Id = 2", std::nullopt,
                       "SELECT Count(*) AS x FROM Parent", "1"},
                      {"DROP TABLE Parent", JetErrorCode::PartOfRelationship},
                  });
}

TEST(ColumnRules, WhatSqliteCanSayIsTranslatedTheRestIsRefused) {
    const ColumnType number{DaoType::Long, 0, 0, 0, false}, text{DaoType::Text, 0, 0, 0, false},
        date{DaoType::Date, 0, 0, 0, false}, yesNo{DaoType::Boolean, 0, 0, 0, false};
    struct Default {
        const char* jet;
        ColumnType type;
        std::optional<std::string> sqlite;
    };
    // Each entry is a Jet default text, a column type, and the expected SQLite default expression,
    // or nullopt when no translation exists. A leading "=" is dropped. Text is put in single
    // quotes, a doubled double quote becomes one, and the apostrophe is doubled. Yes becomes -1.
    // Text put into a number, references to other fields, and DateAdd are all refused.
    for (const Default& d : std::vector<Default>{
             {"0", number, "0"},
             {"=-1.5", number, "-1.5"},
             {"0", text, "'0'"},
             {"\"it's \"\"here\"\"\"", text, "'it''s \"here\"'"},
             {"Yes", yesNo, "-1"},
             {"False", yesNo, "0"},
             {"Now()", date, "strftime('%Y-%m-%d %H:%M:%S', 'now', 'localtime')"},
             {"\"abc\"", number, std::nullopt},
             {"[OtherField]+1", number, std::nullopt},
             {"DateAdd(\"d\",7,Date())", date, std::nullopt},
         }) {
        SCOPED_TRACE(d.jet);
        // nullopt means the default is refused and is not given a default expression.
        EXPECT_EQ(jetfile::sqliteDefault(d.jet, d.type), d.sqlite);
    }
    struct Rule {
        const char* jet;
        ColumnType type;
        std::optional<std::string> sqlite;
    };
    // The column name is passed in already quoted and is placed before the translated operator.
    // Like patterns and date comparisons get nullopt.
    for (const Rule& r : std::vector<Rule>{
             {">0", number, "\"Q\" > 0"},
             {"<> 0", number, "\"Q\" <> 0"},
             {"Between 1 And 10", number, "\"Q\" BETWEEN 1 AND 10"},
             {"Is Not Null", text, "\"Q\" IS NOT NULL"},
             {">0", text, std::nullopt}, // Jet compares as text there
             {"Like \"A*\"", text, std::nullopt},
             {">Date()", date, std::nullopt},
         }) {
        SCOPED_TRACE(r.jet);
        EXPECT_EQ(jetfile::sqliteCheck(r.jet, "\"Q\"", r.type), r.sqlite);
    }
}
