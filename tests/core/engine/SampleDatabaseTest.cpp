// The sample database a first run creates: it must show every column type
// and the awkward values, so that a user trying Tabulon meets them at once.
#include "EngineFixture.h"

#include "core/data/engine/Database.h"
#include "core/data/engine/SampleDatabase.h"

#include <filesystem>
#include <set>

namespace tabulon::engine::test {

namespace {

// Runs the statement and reads the first field of the current (first) row as an integer, so it
// suits one-row aggregates such as SELECT Count(*).
std::int64_t countOf(Database& db, const std::string& sql) {
    return db.OpenRecordset(sql)->GetFields()[0].GetValue().asInteger();
}

} // namespace

TEST(SampleDatabase, HoldsEveryTypeTheAwkwardValuesAndTwoQueries) {
    ::tabulon::test::TempDir dir;
    const std::string path = dir.file("Sample.mdb");
    writeSampleDatabase(path);
    auto db = DBEngine::OpenDatabase(path);

    // A set keeps each code once, however many columns across all user tables share it.
    std::set<int> codes;
    bool nameWithSpace = false;
    for (const TableDef& table : db->TableDefs()) {
        // System tables are skipped, so they can neither supply a type code nor the name with a
        // space.
        if (table.system) continue;
        nameWithSpace = nameWithSpace || table.name.find(' ') != std::string::npos;
        auto rs = db->OpenRecordset(table.name);
        for (auto& field : rs->GetFields())
            codes.insert(static_cast<int>(field.Type()));
    }
    EXPECT_TRUE(nameWithSpace);
    // Fifteen codes must each appear at least once; 13, 14, 16, 18 and 19 are not required.
    for (int code : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 15, 17, 20})
        EXPECT_EQ(codes.count(code), 1u) << "no column of type " << code;

    const std::int64_t people = countOf(*db, "SELECT Count(*) FROM People");
    EXPECT_GE(people, 100);
    EXPECT_LE(people, 1000);
    struct Case {
        const char* where;
        const char* what;
    };
    const Case present[] = {
        {"Name Like \"*'*\"", "a name with an apostrophe"},
        {"Name Like '*[éüøół]*'", "a name with an accent"},
        {"Born Is Null", "a Null date"},
        {"Salary Is Null", "a Null amount"},
        {"Notes Is Null", "a Null memo"},
        {"Len(Notes) > 40", "a longer memo"},
        {"Active = True", "a Yes"},
        {"Active = False", "a No"},
    };
    // Each condition is appended to a Count(*) statement. For example, "Born Is Null" becomes
    // "SELECT Count(*) FROM People WHERE Born Is Null", which must count at least one row.
    for (const Case& c : present)
        EXPECT_GT(countOf(*db, std::string("SELECT Count(*) FROM People WHERE ") + c.where), 0)
            << c.what;

    int queries = 0;
    for (const QueryDef& query : db->QueryDefs()) {
        auto rs = db->OpenRecordset(query.name);
        // Opening each stored query by name must run it and give at least one row.
        EXPECT_FALSE(rs->EOF_()) << query.name;
        ++queries;
    }
    EXPECT_EQ(queries, 2);

    // The engine's permission table is listed but cannot be read.
    const auto tables = db->TableDefs();
    const TableDef* aces = tables.find("MSysACEs");
    ASSERT_NE(aces, nullptr);
    EXPECT_TRUE(aces->system);
    EXPECT_EQ(errorNumberOf([&] { db->OpenRecordset("MSysACEs"); }), 3112);

    // A second sample never replaces the first.
    db->Close();
    const auto size = std::filesystem::file_size(path);
    // The second write must end in a nonzero error number; the unchanged file size and People
    // count then show the first file was left as it was.
    EXPECT_NE(errorNumberOf([&] { writeSampleDatabase(path); }), 0);
    EXPECT_EQ(std::filesystem::file_size(path), size);
    EXPECT_EQ(countOf(*DBEngine::OpenDatabase(path), "SELECT Count(*) FROM People"), people);
}

} // namespace tabulon::engine::test
