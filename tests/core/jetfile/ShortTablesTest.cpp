// A table libmdb reads short costs that table, not the file: the copy opens,
// the table names itself in a 3049 when used, and everything else works.
// The fixtures are real files whose table header claims more rows than the
// table holds, which is how libmdb's short reads show.
#include "core/base/JetError.h"
#include "core/data/engine/DBEngine.h"
#include "core/data/jetfile/AccessFileReader.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using namespace tabulon;

namespace {

constexpr std::size_t kJet4Page = 4096;

// Copies an Access file and raises the row count in one table's definition
// page, after checking that the page is the table meant (Jet 4 layout: row
// count at 16, column count at 45).
fs::path copyWithRowCount(const fs::path& from, const fs::path& to, std::size_t page,
                          std::uint16_t columns, std::uint32_t rows, std::uint32_t claimed) {
    fs::copy_file(from, to);
    std::fstream f(to, std::ios::in | std::ios::out | std::ios::binary);
    unsigned char head[48];
    f.seekg(static_cast<std::streamoff>(page * kJet4Page));
    f.read(reinterpret_cast<char*>(head), sizeof head);
    EXPECT_EQ(head[0], 2);
    EXPECT_EQ(head[1], 1);
    EXPECT_EQ(head[45] | (head[46] << 8), columns);
    EXPECT_EQ(head[16] | (head[17] << 8) | (head[18] << 16) | (head[19] << 24),
              static_cast<int>(rows));
    unsigned char bytes[4] = {
        static_cast<unsigned char>(claimed), static_cast<unsigned char>(claimed >> 8),
        static_cast<unsigned char>(claimed >> 16), static_cast<unsigned char>(claimed >> 24)};
    f.seekp(static_cast<std::streamoff>(page * kJet4Page + 16));
    f.write(reinterpret_cast<const char*>(bytes), 4);
    return to;
}

class ShortTables : public ::testing::Test {
protected:
    void SetUp() override {
        if (test::testDataDir().empty()) GTEST_SKIP() << "test data folder absent";
        setenv("XDG_CACHE_HOME", m_cache.path().c_str(), 1);
        jetfile::installAccessFileOpener((test::binaryDir() / "tabulon-jetread").string(), nullptr);
    }
    void TearDown() override { unsetenv("XDG_CACHE_HOME"); }

    test::TempDir m_cache, m_files;
};

TEST_F(ShortTables, AShortUserTableFailsAloneNamingItself) {
    // Table1 of testV2000.mdb: 9 columns, 2 rows, defined on page 24.
    auto file = copyWithRowCount(test::testDataDir() / "testV2000.mdb",
                                 m_files.path() / "short.mdb", 24, 9, 2, 5);
    auto db = engine::DBEngine::OpenDatabase(file.string());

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
    EXPECT_NO_THROW(db->OpenRecordset("SELECT * FROM Table3"));
    EXPECT_NO_THROW(db->OpenRecordset("Table4"));
    EXPECT_NE(db->MissingParts().find("Table1"), std::string::npos);
}

TEST_F(ShortTables, AShortQueryTableCostsOnlyTheStoredQueries) {
    // MSysQueries of queryTestV2000.mdb: 8 columns, on page 4; its stored count
    // (82) lags behind its rows, as Access lets it.
    auto file = copyWithRowCount(test::testDataDir() / "queryTestV2000.mdb",
                                 m_files.path() / "noqueries.mdb", 4, 8, 82, 500);
    auto db = engine::DBEngine::OpenDatabase(file.string());

    EXPECT_EQ(db->QueryDefs().Count(), 0);
    EXPECT_NO_THROW(db->OpenRecordset("SELECT * FROM Table1"));
    const std::string missing = db->MissingParts();
    EXPECT_NE(missing.find("stored queries"), std::string::npos) << missing;
    EXPECT_EQ(std::count(missing.begin(), missing.end(), '\n'), 1)
        << "said once, not per query: " << missing;
}

} // namespace
