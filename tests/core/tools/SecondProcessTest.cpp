// Another process reads and writes our files while this one holds them open:
// our SQLite locks must survive everything we do meanwhile (opening more
// connections, telling a file's format), or that process deletes the live
// -wal and -shm and what we write next is lost.
#include "core/data/engine/DBEngine.h"
#include "core/data/engine/Database.h"
#include "core/data/engine/Recordset.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace tabulon::test {

namespace {

using engine::DBEngine;

std::string shellQuote(const std::string& text) {
    std::string out = "'";
    for (char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Runs tabulon-sql on path as a separate process; true when it succeeded.
bool runOutside(const std::string& path, const std::string& statement) {
    const std::string command = shellQuote((binaryDir() / "tabulon-sql").string()) + " " +
                                shellQuote(path) + " " + shellQuote(statement) + " >/dev/null";
    return std::system(command.c_str()) == 0;
}

long long count(engine::Database& db, const std::string& table) {
    return db.OpenRecordset("SELECT Count(*) AS N FROM " + table)->Collect("N").asInteger();
}

std::string integrityCheck(const std::string& path) {
    sqlite3* db = nullptr;
    std::string result = "cannot open";
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        result.clear();
        sqlite3_exec(
            db, "PRAGMA integrity_check",
            [](void* out, int, char** values, char**) {
                *static_cast<std::string*>(out) += values[0] ? values[0] : "NULL";
                return 0;
            },
            &result, nullptr);
    }
    sqlite3_close_v2(db);
    return result;
}

} // namespace

TEST(SecondProcessTest, OurLocksSurviveWhileAnotherProcessReadsAndWrites) {
    TempDir dir;
    const std::string settingsPath = dir.file("Settings.db");
    const std::string userPath = dir.file("User.db");
    {
        auto settings = DBEngine::CreateDatabase(settingsPath);
        settings->Execute("CREATE TABLE Recent (Path TEXT(255))");
        auto user = DBEngine::CreateDatabase(userPath);
        user->Execute("CREATE TABLE Orders (ID COUNTER PRIMARY KEY, Item TEXT(50))");
        user->Execute("INSERT INTO Orders (Item) VALUES ('first')");
    }

    // As the application does: long-lived connections to both files, then
    // more opens of the same files (each one tells the format first).
    auto settings = DBEngine::OpenDatabase(settingsPath);
    auto user = DBEngine::OpenDatabase(userPath);
    settings->Execute("INSERT INTO Recent (Path) VALUES ('one')");
    auto grid = DBEngine::OpenDatabase(userPath);
    auto settingsAgain = DBEngine::OpenDatabase(settingsPath);
    EXPECT_EQ(DBEngine::DetectFormat(userPath), engine::FileFormat::Native);
    EXPECT_EQ(DBEngine::DetectFormat(settingsPath), engine::FileFormat::Native);
    auto rows = grid->OpenRecordset("Orders");

    ASSERT_TRUE(runOutside(settingsPath, "SELECT * FROM Recent"));
    ASSERT_TRUE(runOutside(userPath, "SELECT * FROM Orders"));
    ASSERT_TRUE(runOutside(userPath, "INSERT INTO Orders (Item) VALUES ('from outside')"));

    for (const std::string& path : {settingsPath, userPath}) {
        EXPECT_TRUE(std::filesystem::exists(path + "-wal")) << path;
        EXPECT_TRUE(std::filesystem::exists(path + "-shm")) << path;
    }
    // The next refresh shows the outside change.
    rows->Requery();
    rows->MoveLast();
    EXPECT_EQ(rows->Collect("Item").asText(), "from outside");

    // What we save now is still there once everything is closed and reopened.
    settings->Execute("INSERT INTO Recent (Path) VALUES ('two')");
    user->Execute("INSERT INTO Orders (Item) VALUES ('after')");
    ASSERT_TRUE(runOutside(userPath, "SELECT * FROM Orders"));
    rows.reset();
    for (auto* db : {&settings, &user, &grid, &settingsAgain}) {
        (*db)->Close();
        db->reset();
    }

    auto checkSettings = DBEngine::OpenDatabase(settingsPath);
    auto checkUser = DBEngine::OpenDatabase(userPath);
    EXPECT_EQ(count(*checkSettings, "Recent"), 2);
    EXPECT_EQ(count(*checkUser, "Orders"), 3);
    for (const std::string& path : {settingsPath, userPath})
        EXPECT_EQ(integrityCheck(path), "ok") << path;
}

} // namespace tabulon::test
