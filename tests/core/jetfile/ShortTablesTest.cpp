// A table libmdb reads short costs that table, not the file: the copy opens,
// the table names itself in a 3049 when used, and everything else works.
#include "core/base/JetError.h"
#include "core/data/engine/DBEngine.h"
#include "core/data/jetfile/AccessFileReader.h"
#include "support/ShortTableCopy.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;
using namespace tabulon;

namespace {

// Each test gets its own cache folder and its own folder for the damaged copies.
class ShortTables : public ::testing::Test {
protected:
    void SetUp() override {
        // Without the sample files there is nothing to copy, so the test is skipped rather than
        // failed.
        if (test::testDataDir().empty()) GTEST_SKIP() << "test data folder absent";
        // Points the cache at this test's folder so nothing cached carries over between tests;
        // TearDown clears the variable again.
        setenv("XDG_CACHE_HOME", m_cache.path().c_str(), 1);
        // Files are opened through the tabulon-jetread program built next to the tests.
        jetfile::installAccessFileOpener((test::binaryDir() / "tabulon-jetread").string(), nullptr);
    }
    void TearDown() override { unsetenv("XDG_CACHE_HOME"); }

    test::TempDir m_cache, m_files;
};

TEST_F(ShortTables, AShortUserTableFailsAloneNamingItself) {
    const auto file = m_files.path() / "short.mdb";
    // The copy differs from the sample only as fixture::kShortTable1 sets it up, so every failure
    // below comes from that one table.
    ASSERT_TRUE(fixture::copyClaimingRows(test::testDataDir() / "testV2000.mdb", file,
                                          fixture::kShortTable1));
    auto db = engine::DBEngine::OpenDatabase(file.string());

    // Opening the table by name, counting its rows, and joining it as the second table must each
    // fail with 3049. The description must quote 'Table1' and say that only 2 rows could be read.
    for (const char* use : {"Table1", "SELECT Count(*) FROM Table1",
                            "SELECT * FROM Table3 INNER JOIN Table1 ON Table3.a = Table1.A"}) {
        try {
            db->OpenRecordset(use);
            ADD_FAILURE() << use << " ran";
        } catch (const JetError& e) {
            EXPECT_EQ(e.number(), 3049) << use;
            EXPECT_NE(e.description().find("'Table1'"), std::string::npos) << e.description();
            EXPECT_NE(e.description().find("only 2 could be read"), std::string::npos)
                << e.description();
        }
    }
    // Other tables in the same file still open, and the short table is listed in MissingParts.
    EXPECT_NO_THROW(db->OpenRecordset("SELECT * FROM Table3"));
    EXPECT_NO_THROW(db->OpenRecordset("Table4"));
    EXPECT_NE(db->MissingParts().find("Table1"), std::string::npos);
}

TEST_F(ShortTables, AShortQueryTableCostsOnlyTheStoredQueries) {
    const auto file = m_files.path() / "noqueries.mdb";
    ASSERT_TRUE(fixture::copyClaimingRows(test::testDataDir() / "queryTestV2000.mdb", file,
                                          fixture::kShortQueryTable));
    auto db = engine::DBEngine::OpenDatabase(file.string());

    // With the query table short no stored query is listed, yet the tables themselves still open.
    EXPECT_EQ(db->QueryDefs().Count(), 0);
    EXPECT_NO_THROW(db->OpenRecordset("SELECT * FROM Table1"));
    const std::string missing = db->MissingParts();
    EXPECT_NE(missing.find("stored queries"), std::string::npos) << missing;
    // Exactly one newline means the loss is reported as a single line for all stored queries, not
    // one line per query.
    EXPECT_EQ(std::count(missing.begin(), missing.end(), '\n'), 1)
        << "said once, not per query: " << missing;
}

} // namespace
