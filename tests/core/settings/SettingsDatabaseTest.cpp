/*
 * Tests creating and locating the settings database. ensureSettingsDatabase builds a new settings
 * file with its tables, queries and default rows, and writes the sample database too when that is
 * absent. Any settings file that already exists is left byte for byte as it was, and a failed
 * build leaves no file. Each test runs in a fresh temporary folder in which SetUp first creates a
 * sample database. settingsDatabasePath picks the program folder, or, when that folder is missing
 * or is an installed system folder, a tabulon folder under XDG_DATA_HOME, which it creates.
 */
#include "support/TempDir.h"

#include "core/base/JetError.h"
#include "core/data/engine/DBEngine.h"
#include "core/shell/SettingsDatabase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

namespace tabulon {
namespace {

namespace fs = std::filesystem;
using engine::DBEngine;

// Field names of a recordset in their order, so tests check positions and not just presence.
std::vector<std::string> fieldNames(engine::Recordset& rs) {
    std::vector<std::string> names;
    for (auto& f : rs.GetFields())
        names.push_back(f.Name());
    return names;
}

// Reads one named field from every row into a set, walking the recordset until EOF_. Duplicate
// values count once and row order is ignored.
std::set<std::string> column(engine::Database& db, const std::string& sql, const char* name) {
    auto rs = db.OpenRecordset(sql);
    std::set<std::string> out;
    while (!rs->EOF_()) {
        out.insert(rs->Collect(name).toText());
        rs->MoveNext();
    }
    return out;
}

// m_settings names a file that does not exist yet. m_sample is created as an empty database, so
// ensureSettingsDatabase finds a sample already present.
class SettingsDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_settings = m_dir.file("Tabulon.mdb");
        m_sample = m_dir.file("Sample.mdb");
        // A sample that already exists is kept as it is.
        DBEngine::CreateDatabase(m_sample)->Close();
    }
    test::TempDir m_dir;
    std::string m_settings, m_sample;
};

TEST_F(SettingsDatabaseTest, NewFileHasEveryTableQueryAndRow) {
    ensureSettingsDatabase(m_settings, m_sample);
    auto db = DBEngine::OpenDatabase(m_settings);

    for (const char* table : {"CTL", "Lists", "Operators", "SQL"})
        EXPECT_TRUE(db->TableDefs().find(table)) << table;
    for (const char* query : {"get control", "Temp01"})
        EXPECT_TRUE(db->QueryDefs().find(query)) << query;

    // The Load SQL window reads SQL by position.
    auto sql = db->OpenRecordset("sql");
    EXPECT_EQ(fieldNames(*sql), (std::vector<std::string>{"ID", "date0", "tableName", "SQL",
                                                          "dbfileName", "pathLocation"}));
    // The SQL table starts with no rows.
    EXPECT_EQ(sql->RecordCount(), 0);
    auto lists = db->OpenRecordset("Lists");
    EXPECT_EQ(fieldNames(*lists), (std::vector<std::string>{"ID", "lType", "Item", "Tag"}));

    auto control = db->OpenRecordset("Select * From CTL Where ID = 1;");
    ASSERT_FALSE(control->EOF_());
    // The defaults record points the start-up folder at the folder holding the settings file, and
    // the start-up image at the sample path that was passed in.
    EXPECT_EQ(control->Collect("Startup Directory Path"), Value::text(m_dir.path().string()));
    EXPECT_EQ(control->Collect("Startup Image File"), Value::text(m_sample));

    // The field-operator lists offer every word the criteria builder knows;
    // join rows are there but left out by the lists' own query.
    const std::set<std::string> offered =
        column(*db, "Select * From Operators Where type not like'*join*';", "op");
    for (const char* word :
         {"=", "ALL", "*", "GREATER THAN", ">", "LESS THAN", "<", "NOT", "NOT EQUAL", "LIKE", "L",
          "CONTAINS", "NOT LIKE", "NOT CONTAINING", "NOT CONTAINS", "ISNULL", "ISEMPTY"})
        EXPECT_EQ(offered.count(word), 1u) << word;
    EXPECT_EQ(offered.count("AND"), 0u);
    // The rows whose type contains join hold exactly AND, OR and NOT. NOT is also among the
    // offered operators, so one word can appear in both sets.
    EXPECT_EQ(column(*db, "Select * From Operators Where type like '*join*';", "op"),
              (std::set<std::string>{"AND", "OR", "NOT"}));

    // Nothing is left beside the file.
    db->Close();
    // Only the two database files may remain in the folder after Close, so any temporary or lock
    // file made while building must be gone.
    for (const auto& entry : fs::directory_iterator(m_dir.path()))
        EXPECT_TRUE(entry.path().filename() == "Tabulon.mdb" ||
                    entry.path().filename() == "Sample.mdb")
            << entry.path();
}

// get control is an updatable two-field query. An edit through it is written to the file and
// survives reopening, quote in the path included, and the query still has exactly one row.
TEST_F(SettingsDatabaseTest, GetControlEditsTheDefaultsRecord) {
    ensureSettingsDatabase(m_settings, m_sample);
    {
        auto db = DBEngine::OpenDatabase(m_settings);
        auto rs = db->OpenRecordset("get control");
        EXPECT_EQ(fieldNames(*rs),
                  (std::vector<std::string>{"Startup Directory Path", "Startup Image File"}));
        ASSERT_TRUE(rs->Updatable());
        rs->Edit();
        rs->SetCollect("Startup Directory Path", Value::text("/home/o'brien/data"));
        rs->SetCollect("Startup Image File", Value::text("people.mdb"));
        rs->Update();
    }
    auto db = DBEngine::OpenDatabase(m_settings);
    auto rs = db->OpenRecordset("get control");
    EXPECT_EQ(rs->Collect("Startup Directory Path"), Value::text("/home/o'brien/data"));
    EXPECT_EQ(rs->Collect("Startup Image File"), Value::text("people.mdb"));
    rs->MoveLast();
    EXPECT_EQ(rs->RecordCount(), 1);
}

// With no sample file, ensureSettingsDatabase writes one that holds at least one table. A second
// call with both files present must rewrite neither, which their modification times show.
TEST_F(SettingsDatabaseTest, MissingSampleIsWritten) {
    fs::remove(m_sample);
    ensureSettingsDatabase(m_settings, m_sample);
    auto sample = DBEngine::OpenDatabase(m_sample);
    EXPECT_GT(sample->TableDefs().Count(), 0);
    // Asking again changes neither file.
    const auto settingsTime = fs::last_write_time(m_settings);
    const auto sampleTime = fs::last_write_time(m_sample);
    ensureSettingsDatabase(m_settings, m_sample);
    EXPECT_EQ(fs::last_write_time(m_settings), settingsTime);
    EXPECT_EQ(fs::last_write_time(m_sample), sampleTime);
}

std::string bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Two kinds of existing file are tried: a real settings database the user has changed, and a text
// file that is no database at all. Each file's bytes are taken before ensureSettingsDatabase runs
// and must be the same after it and after the reads.
TEST_F(SettingsDatabaseTest, AnExistingFileIsNeverTouched) {
    // A user's edits, including rows and queries a fresh file would have,
    // must survive start-up: nothing is repaired or topped up.
    const auto editSettings = [this] {
        ensureSettingsDatabase(m_settings, m_sample);
        auto db = DBEngine::OpenDatabase(m_settings);
        db->Execute("UPDATE CTL SET [Startup Image File] = 'mine.mdb' WHERE ID = 1");
        db->Execute("DELETE * FROM Operators WHERE op = 'L'");
        db->Execute("INSERT INTO Lists (lType, Item, Tag) VALUES ('database', '/d/o''k.mdb', 1)");
        db->DeleteQueryDef("Temp01");
    };
    const auto writeText = [this] {
        std::ofstream(m_settings) << "not a database, but the user's";
    };
    for (const auto& make :
         {std::function<void()>(editSettings), std::function<void()>(writeText)}) {
        // Removing the file first makes editSettings start from a freshly built file.
        fs::remove(m_settings);
        make();
        const std::string before = bytesOf(m_settings);
        ensureSettingsDatabase(m_settings, m_sample);
        // What start-up then reads from it.
        try {
            auto db = DBEngine::OpenDatabase(m_settings);
            for (const char* source : {"get control", "Operators", "Lists"})
                db->OpenRecordset(source)->Close();
        } catch (const JetError&) {
            // The text file is no database; start-up reports that.
        }
        EXPECT_EQ(bytesOf(m_settings), before);
    }
}

// A file inside folders that do not exist cannot be made; the call throws, and nothing appears at
// that path.
TEST_F(SettingsDatabaseTest, FailureLeavesNoFile) {
    const std::string inMissingFolder = m_dir.file("no/such/folder/Tabulon.mdb");
    EXPECT_ANY_THROW(ensureSettingsDatabase(inMissingFolder, m_sample));
    EXPECT_FALSE(fs::exists(inMissingFolder));
}

// An existing program folder holds the settings file itself. XDG_DATA_HOME is pointed at a
// temporary folder so that the fallback lands there. Its old value, or its absence, is put back at
// the end; failing EXPECTs do not return, so that code is reached.
TEST(SettingsDatabasePath, ProgramFolderOrUserDataFolder) {
    test::TempDir programDir, dataHome;
    EXPECT_EQ(settingsDatabasePath(programDir.path().string()),
              (programDir.path() / "Tabulon.mdb").string());

    const char* old = std::getenv("XDG_DATA_HOME");
    const std::string saved = old ? old : "";
    ::setenv("XDG_DATA_HOME", dataHome.path().c_str(), 1);
    const std::string missing = (programDir.path() / "gone").string();
    EXPECT_EQ(settingsDatabasePath(missing),
              (dataHome.path() / "tabulon" / "Tabulon.mdb").string());
    EXPECT_TRUE(fs::is_directory(dataHome.path() / "tabulon"));
    // Installed programs' folders, writable when run as root, are never used.
    for (const char* installed : {"/usr/bin", "/usr/local/bin/", "/opt/tabulon/bin", "/bin"})
        EXPECT_EQ(settingsDatabasePath(installed),
                  (dataHome.path() / "tabulon" / "Tabulon.mdb").string())
            << installed;
    // /tmp exists and is not one of the installed folders, so it is used directly.
    EXPECT_EQ(settingsDatabasePath("/tmp"), "/tmp/Tabulon.mdb");
    if (old)
        ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
}

} // namespace
} // namespace tabulon
