// The opener against helpers that misbehave on purpose (small shell scripts),
// and the cache's life cycle with the real helper.
#include "core/base/JetError.h"
#include "core/data/jetfile/AccessFileReader.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using namespace tabulon;
using namespace tabulon::jetfile;

namespace {

std::string script(const test::TempDir& dir, const std::string& name, const std::string& body) {
    const std::string path = dir.file(name);
    std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
    fs::permissions(path, fs::perms::owner_all);
    return path;
}

std::string realHelper() {
    return (test::binaryDir() / "tabulon-jetread").string();
}

std::string sampleFile() {
    const fs::path dir = test::testDataDir();
    return dir.empty() ? std::string() : (dir / "testV1997.mdb").string();
}

// Points the cache at a fresh folder for the test's lifetime.
class CacheFolder {
public:
    CacheFolder() {
        const char* old = std::getenv("XDG_CACHE_HOME");
        if (old) m_old = old;
        setenv("XDG_CACHE_HOME", m_dir.path().c_str(), 1);
    }
    ~CacheFolder() {
        if (m_old.empty())
            unsetenv("XDG_CACHE_HOME");
        else
            setenv("XDG_CACHE_HOME", m_old.c_str(), 1);
    }
    size_t files() const {
        size_t n = 0;
        std::error_code ec;
        for (auto it = fs::recursive_directory_iterator(m_dir.path(), ec);
             it != fs::recursive_directory_iterator(); ++it)
            n += it->is_regular_file();
        return n;
    }

private:
    test::TempDir m_dir;
    std::string m_old;
};

} // namespace

TEST(HelperProcess, MisbehavingHelperBecomesTheDamagedFileError) {
    test::TempDir dir;
    const std::string input = script(dir, "input.mdb", "");
    struct Case {
        const char* what;
        const char* body;
    };
    const Case cases[] = {
        {"crash", "kill -SEGV $$"},
        {"garbage", "echo 'hello there'; exit 0"},
        {"success without DONE", "exit 0"},
        {"DONE without a database", "echo DONE >&3; echo junk > \"$2\"; exit 0"},
        {"non-zero exit", "echo DONE >&3; exit 3"},
        {"hang", "sleep 30"},
        {"hang after closing the pipe", "exec 3>&-; sleep 30"},
        {"error line", "echo 'ERROR 3049 bad page' >&3; exit 2"},
    };
    HelperLimits limits;
    limits.stallSeconds = 1;
    for (const auto& c : cases) {
        const std::string helper = script(dir, "helper.sh", c.body);
        const std::string output = dir.file("out.sqlite");
        const auto started = std::chrono::steady_clock::now();
        try {
            runHelper(helper, input, output, nullptr, limits);
            ADD_FAILURE() << c.what << ": no error";
        } catch (const JetError& e) {
            EXPECT_EQ(e.code(), JetErrorCode::CannotOpenDatabase) << c.what;
            EXPECT_NE(e.description().find("looks damaged"), std::string::npos) << c.what;
        }
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10)) << c.what;
        EXPECT_FALSE(fs::exists(output)) << c.what;
    }
}

TEST(HelperProcess, PasswordErrorIsPassedOn) {
    test::TempDir dir;
    const std::string helper = script(dir, "helper.sh", "echo 'ERROR 3031 protected' >&3; exit 2");
    try {
        runHelper(helper, dir.file("in.mdb"), dir.file("out"), nullptr);
        ADD_FAILURE() << "no error";
    } catch (const JetError& e) {
        EXPECT_EQ(e.code(), JetErrorCode::NotValidPassword);
    }
}

TEST(AccessFileCache, CancelLeavesNothingInTheCache) {
    if (sampleFile().empty()) GTEST_SKIP() << "test data folder absent";
    CacheFolder cache;
    auto cancel = [](const std::string&, long long, long long) { return false; };
    try {
        openAccessFileCopy(realHelper(), sampleFile(), cancel);
        ADD_FAILURE() << "not cancelled";
    } catch (const JetError& e) {
        EXPECT_EQ(e.code(), JetErrorCode::Cancelled);
    }
    EXPECT_EQ(cache.files(), 0u);
}

TEST(AccessFileCache, ReusedWhileUnchangedAndRefreshedWhenChanged) {
    if (sampleFile().empty()) GTEST_SKIP() << "test data folder absent";
    CacheFolder cache;
    test::TempDir dir;
    const std::string access = dir.file("copy.mdb");
    fs::copy_file(sampleFile(), access);

    const std::string first = openAccessFileCopy(realHelper(), access, nullptr);
    const auto firstTime = fs::last_write_time(first);
    const std::string again = openAccessFileCopy(realHelper(), access, nullptr);
    EXPECT_EQ(again, first);
    EXPECT_EQ(fs::last_write_time(again), firstTime);

    fs::last_write_time(access, fs::last_write_time(access) + std::chrono::seconds(5));
    const std::string refreshed = openAccessFileCopy(realHelper(), access, nullptr);
    EXPECT_NE(refreshed, first);
    EXPECT_TRUE(fs::exists(refreshed));
    EXPECT_FALSE(fs::exists(first)) << "the stale copy stays behind";
    EXPECT_EQ(cache.files(), 1u);
}
