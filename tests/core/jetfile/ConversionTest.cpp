// Every real Access file of the test data converts, and the copy says what
// mdbtools' own tools say about the file; damaged copies fail cleanly.
#include "core/base/JetError.h"
#include "core/data/jetfile/AccessFileReader.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>

namespace fs = std::filesystem;
using namespace tabulon;

namespace {

std::string helper() {
    return (test::binaryDir() / "tabulon-jetread").string();
}

// Returns the .mdb and .accdb files sorted, or nothing when there is no test data folder. The
// sorted order makes the damaged-variant loop pick the same files on each run.
std::vector<fs::path> accessFiles() {
    std::vector<fs::path> out;
    const fs::path dir = test::testDataDir();
    if (dir.empty()) return out;
    for (const auto& e : fs::directory_iterator(dir)) {
        const auto ext = e.path().extension();
        if (ext == ".mdb" || ext == ".accdb") out.push_back(e.path());
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Runs a shell command with stderr discarded and returns all of stdout. The exit status is
// ignored, and a failed popen gives empty text.
std::string run(const std::string& command) {
    std::string out;
    if (FILE* p = popen((command + " 2>/dev/null").c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0)
            out.append(buf, n);
        pclose(p);
    }
    return out;
}

bool haveMdbTools() {
    // command -v prints a path only when mdb-export can be found.
    return !run("command -v mdb-export").empty();
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

// Rows of a query on the copy, columns joined by tabs.
std::vector<std::string> query(const std::string& db, const std::string& sql) {
    sqlite3* h = nullptr;
    // Opened read-only. A statement that fails to prepare yields no rows, and a Null column
    // becomes empty text in its row.
    sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    std::vector<std::string> out;
    if (sqlite3_prepare_v2(h, sql.c_str(), -1, &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW) {
            std::string row;
            for (int i = 0; i < sqlite3_column_count(st); ++i) {
                if (i) row += '\t';
                const auto* t = sqlite3_column_text(st, i);
                row += t ? reinterpret_cast<const char*>(t) : "";
            }
            out.push_back(row);
        }
    }
    sqlite3_finalize(st);
    sqlite3_close(h);
    return out;
}

std::string convert(const fs::path& file, const test::TempDir& dir) {
    // The copy is named after the input, for example testV2000.mdb becomes testV2000.mdb.sqlite in
    // dir; a failed conversion throws instead of returning.
    const std::string out = dir.file(file.filename().string() + ".sqlite");
    jetfile::runHelper(helper(), file.string(), out, nullptr);
    return out;
}

std::string quoted(const std::string& name) {
    // Wraps a table name for SQLite so names with spaces work; inner double quotes are not
    // doubled.
    return "\"" + name + "\"";
}

} // namespace

TEST(Conversion, EveryFileMatchesWhatMdbtoolsSays) {
    const auto files = accessFiles();
    if (files.empty()) GTEST_SKIP() << "test data folder absent";
    const bool mdbtools = haveMdbTools();
    test::TempDir dir;
    for (const auto& file : files) {
        SCOPED_TRACE(file.filename().string());
        std::string copy;
        // Conversion must succeed for every file; without mdbtools this is all that is checked.
        ASSERT_NO_THROW(copy = convert(file, dir));
        if (!mdbtools) continue;
        // Single quotes keep a path with spaces together on the shell line.
        const std::string f = "'" + file.string() + "'";
        for (const std::string& table : lines(run("mdb-tables -1 " + f))) {
            SCOPED_TRACE(table);
            // Header, then one line per row (-e escapes line breaks inside values).
            auto exported =
                lines(run("mdb-export -e -Q -d '\t' -b strip " + f + " '" + table + "'"));
            ASSERT_FALSE(exported.empty());
            std::vector<std::string> names;
            std::stringstream header(exported[0]);
            for (std::string n; std::getline(header, n, '\t');)
                names.push_back(n);
            std::vector<std::string> ours;
            for (const auto& r : query(copy, "SELECT name FROM pragma_table_info(" +
                                                 std::string("'") + table + "')"))
                ours.push_back(r);
            EXPECT_EQ(ours, names);
            // Exported lines minus the header line give the row count the copy must hold.
            EXPECT_EQ(query(copy, "SELECT count(*) FROM " + quoted(table))[0],
                      std::to_string(exported.size() - 1));
        }
    }
}

TEST(Conversion, ValuesThatBoundTextWouldLose) {
    const fs::path data = test::testDataDir();
    if (data.empty()) GTEST_SKIP() << "test data folder absent";
    test::TempDir dir;
    const std::string emoticons = convert(data / "testEmoticonsV2010.accdb", dir);
    // The first row must keep its four-byte UTF-8 sequence between two a's intact.
    EXPECT_EQ(query(emoticons, "SELECT * FROM data ORDER BY 1 LIMIT 1")[0],
              "128512\ta\xF0\x9F\x98\x80"
              "a");
    const std::string dates = convert(data / "oldDatesV2007.accdb", dir);
    const auto oldDates = query(dates, "SELECT * FROM Table1 ORDER BY 1");
    ASSERT_GE(oldDates.size(), 4u);
    // The third row's date in 1492 must come out as exact ISO text.
    EXPECT_EQ(oldDates[2], "3\t1492-01-10 00:00:00");
    const std::string types = convert(data / "testV2000.mdb", dir);
    // The generated schema is compared as text: NOCASE text columns, the column defaults, and a
    // Yes/No column that replaces Null with 0.
    EXPECT_EQ(query(types, "SELECT sql FROM sqlite_master WHERE name = 'Table1'")[0],
              "CREATE TABLE \"Table1\" (\"A\" TEXT(50) COLLATE NOCASE NOT NULL, \"B\" TEXT(100) "
              "COLLATE NOCASE, \"C\" BYTE DEFAULT (0), \"D\" SHORT DEFAULT (0), \"E\" LONG DEFAULT "
              "(0), \"F\" DOUBLE DEFAULT (0), \"G\" DATETIME, \"H\" CURRENCY DEFAULT (0), \"I\" "
              "YESNO NOT NULL ON CONFLICT REPLACE DEFAULT 0, PRIMARY KEY (\"A\"))");
    EXPECT_EQ(query(types, "SELECT Value FROM MSysDbProperties WHERE Name = 'SourceFormat'")[0],
              "Jet4");
    const std::string calc = convert(data / "calcFieldTestV2010.accdb", dir);
    // The calculated column is left empty in every row, and its absence is recorded under
    // UnreadColumns.
    EXPECT_EQ(query(calc, "SELECT count(*) FROM Table1 WHERE LastFirst IS NOT NULL")[0], "0");
    EXPECT_NE(
        query(calc, "SELECT Value FROM MSysDbProperties WHERE Name = 'UnreadColumns'")[0].find(
            "[Table1].[LastFirst]: calculated column"),
        std::string::npos);
}

TEST(Conversion, StoredQueriesAreListed) {
    const fs::path data = test::testDataDir();
    if (data.empty()) GTEST_SKIP() << "test data folder absent";
    test::TempDir dir;
    for (const char* name : {"queryTestV1997.mdb", "queryTestV2000.mdb"}) {
        const std::string copy = convert(data / name, dir);
        // All nine stored queries are listed by name; the passthrough one has SQL beginning
        // "UNSUPPORTED ".
        const auto queries = query(copy, "SELECT Name FROM MSysQueries ORDER BY Name");
        const std::vector<std::string> expected = {
            "AppendQuery", "CrosstabQuery",  "DataDefinitionQuery",
            "DeleteQuery", "MakeTableQuery", "PassthroughQuery",
            "SelectQuery", "UnionQuery",     "UpdateQuery"};
        EXPECT_EQ(queries, expected) << name;
        EXPECT_EQ(query(copy, "SELECT substr(SQL, 1, 12) FROM MSysQueries WHERE Name = "
                              "'PassthroughQuery'")[0],
                  "UNSUPPORTED ")
            << name;
    }
}

// Damaged variants: truncated at several lengths and with bytes flipped at
// seeded random places. Each must convert or fail with the clear error, and
// the helper's crash or hang must never reach this process.
TEST(Conversion, DamagedVariantsOpenOrFailCleanly) {
    const auto files = accessFiles();
    if (files.empty()) GTEST_SKIP() << "test data folder absent";
    test::TempDir dir;
    // A fixed seed makes the same variants on every run.
    std::mt19937 random(20261212);
    jetfile::HelperLimits limits;
    limits.stallSeconds = 5;
    // 512 << 20 is 512 MiB.
    limits.memoryBytes = 512ull << 20;
    const int total = 200;
    int opened = 0, failed = 0;
    for (int i = 0; i < total; ++i) {
        // The 200 variants cycle through the sorted files.
        const fs::path& file = files[i % files.size()];
        std::ifstream in(file, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), {});
        if (i % 4 == 0) {
            const double fractions[] = {0.02, 0.1, 0.3, 0.5, 0.75, 0.95};
            // Every fourth variant is truncated, with the fraction cycling: i = 0 keeps 2%, i = 4
            // keeps 10%, and i = 24 is back at 2%.
            bytes.resize(static_cast<size_t>(bytes.size() * fractions[(i / 4) % 6]));
        } else {
            // The others get 1 to 64 flips. Each XOR uses 1 to 255, so a chosen byte always
            // changes.
            const int flips = 1 + static_cast<int>(random() % 64);
            for (int k = 0; k < flips; ++k)
                bytes[random() % bytes.size()] ^= static_cast<char>(1 + random() % 255);
        }
        const std::string variant =
            dir.file("variant" + std::to_string(i) + file.extension().string());
        std::ofstream(variant, std::ios::binary) << bytes;
        const std::string out = dir.file("variant" + std::to_string(i) + ".sqlite");
        // A variant either converts, or fails with one of the two codes and leaves no output file;
        // any other exception fails the test.
        try {
            jetfile::runHelper(helper(), variant, out, nullptr, limits);
            ++opened;
        } catch (const JetError& e) {
            ++failed;
            EXPECT_TRUE(e.code() == JetErrorCode::CannotOpenDatabase ||
                        e.code() == JetErrorCode::NotValidPassword)
                << e.description();
            EXPECT_FALSE(fs::exists(out));
        }
        // Both files are removed so the folder does not grow across 200 variants.
        fs::remove(variant);
        fs::remove(out);
    }
    std::printf("damaged variants: %d, opened: %d, failed with the clear error: %d\n", total,
                opened, failed);
    // Every variant must have ended in one of the two outcomes.
    EXPECT_EQ(opened + failed, total);
}

// Found by fuzzing: one cleared byte (a name's length in the catalog) gave a
// table without a name, which the opener took for a garbled progress line.
TEST(Conversion, ATableWithoutANameIsReportedAsDamage) {
    if (accessFiles().empty()) GTEST_SKIP() << "test data folder absent";
    test::TempDir dir;
    std::ifstream in(fs::path(test::testDataDir()) / "testV1997.mdb", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    // The offset is only meaningful in this exact file, so its size is checked first.
    ASSERT_EQ(bytes.size(), 118784u);
    bytes[37877] = 0;
    const std::string crafted = dir.file("nameless.mdb");
    std::ofstream(crafted, std::ios::binary) << bytes;
    try {
        jetfile::runHelper(helper(), crafted, dir.file("out.sqlite"), nullptr);
        ADD_FAILURE() << "converted";
    } catch (const JetError& e) {
        EXPECT_EQ(e.code(), JetErrorCode::CannotOpenDatabase);
        EXPECT_NE(e.description().find("a table without a name"), std::string::npos)
            << e.description();
    }
    // The failed conversion must leave no output behind.
    EXPECT_FALSE(fs::exists(dir.file("out.sqlite")));
}

// Jet's magic followed by garbage fails the password check too; it is a
// damaged file, not a protected one.
TEST(Conversion, JetMagicFollowedByGarbageIsDamagedNotProtected) {
    const auto files = accessFiles();
    if (files.empty()) GTEST_SKIP() << "test data folder absent";
    test::TempDir dir;
    std::mt19937 random(7);
    for (const char* name : {"testV1997.mdb", "testV2000.mdb", "testV2007.accdb"}) {
        std::ifstream in(fs::path(test::testDataDir()) / name, std::ios::binary);
        // Keeps the real file's first 32 bytes, then appends 10000 random bytes.
        std::string bytes(32, '\0');
        in.read(bytes.data(), 32);
        for (int i = 0; i < 10000; ++i)
            bytes += static_cast<char>(random());
        const std::string crafted = dir.file(std::string("garbage-") + name);
        std::ofstream(crafted, std::ios::binary) << bytes;
        try {
            jetfile::runHelper(helper(), crafted, dir.file("out.sqlite"), nullptr);
            ADD_FAILURE() << name << ": converted";
        } catch (const JetError& e) {
            // Must be reported as a file that cannot be opened, not as a password failure.
            EXPECT_EQ(e.code(), JetErrorCode::CannotOpenDatabase)
                << name << ": " << e.description();
        }
    }
}
