// The opener against helpers that misbehave on purpose (small shell scripts),
// and the cache's life cycle with the real helper.
#include "core/data/jetfile/HelperProcess.h"
#include "core/base/JetError.h"
#include "core/data/jetfile/AccessFileReader.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace fs = std::filesystem;
using namespace tabulon;
using namespace tabulon::jetfile;

namespace {

// Writes an executable /bin/sh script in dir. Tests that reuse one name overwrite the previous
// script, so each case gets its own body.
std::string script(const test::TempDir& dir, const std::string& name, const std::string& body) {
    const std::string path = dir.file(name);
    std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
    fs::permissions(path, fs::perms::owner_all);
    return path;
}

std::string realHelper() {
    return (test::binaryDir() / "tabulon-jetread").string();
}

// An empty string means there is no test data folder, and tests use it as their signal to skip.
std::string sampleFile() {
    const fs::path dir = test::testDataDir();
    return dir.empty() ? std::string() : (dir / "testV1997.mdb").string();
}

// Points the cache at a fresh folder for the test's lifetime.
class CacheFolder {
public:
    // Saves any current XDG_CACHE_HOME and points it at this object's temporary folder. The
    // destructor restores the old value, but an old value that was empty is restored as unset.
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
    // Counts regular files at any depth. Passing ec means a folder that does not exist counts as 0
    // instead of throwing.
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
    // The scripts write their status lines to descriptor 3 and treat $2 as the output path. Every
    // case, including a clean exit with a bad status, must give CannotOpenDatabase with "looks
    // damaged".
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
    // A one-second stall limit lets the two "sleep 30" cases end well inside the 10-second bound
    // checked below.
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
        // A failed run leaves no output file behind.
        EXPECT_FALSE(fs::exists(output)) << c.what;
    }
}

TEST(HelperProcess, PasswordErrorIsPassedOn) {
    test::TempDir dir;
    // ERROR 3031 is passed on as NotValidPassword instead of turning into the damaged-file error.
    const std::string helper = script(dir, "helper.sh", "echo 'ERROR 3031 protected' >&3; exit 2");
    try {
        runHelper(helper, dir.file("in.mdb"), dir.file("out"), nullptr);
        ADD_FAILURE() << "no error";
    } catch (const JetError& e) {
        EXPECT_EQ(e.code(), JetErrorCode::NotValidPassword);
    }
}

// Failing to write the copy is about the copy's folder, not the Access file.
TEST(HelperProcess, AFullOrUnwritableCopyFolderIsNamed) {
    test::TempDir dir;
    const std::string output = dir.file("cache/out.sqlite");
    // All three codes map to DiskError, and the description names the output's folder followed by
    // " (", not the input file.
    for (const char* code : {"3043", "3051", "3027"}) {
        const std::string helper =
            script(dir, "helper.sh",
                   std::string("echo 'ERROR ") + code + " database or disk is full' >&3; exit 2");
        try {
            runHelper(helper, dir.file("in.mdb"), output, nullptr);
            ADD_FAILURE() << code << ": no error";
        } catch (const JetError& e) {
            EXPECT_EQ(e.code(), JetErrorCode::DiskError) << code;
            EXPECT_NE(e.description().find(dir.file("cache") + " ("), std::string::npos)
                << e.description();
        }
    }
}

TEST(AccessFileCache, CancelLeavesNothingInTheCache) {
    if (sampleFile().empty()) GTEST_SKIP() << "test data folder absent";
    CacheFolder cache;
    // A progress callback that returns false cancels the conversion.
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

    // A second open of an unchanged file returns the same path with the same write time, so no new
    // conversion ran.
    const std::string first = openAccessFileCopy(realHelper(), access, nullptr);
    const auto firstTime = fs::last_write_time(first);
    const std::string again = openAccessFileCopy(realHelper(), access, nullptr);
    EXPECT_EQ(again, first);
    EXPECT_EQ(fs::last_write_time(again), firstTime);

    // Moving the Access file's time forward by 5 seconds gives a new cache path. The old copy is
    // removed, so one file remains.
    fs::last_write_time(access, fs::last_write_time(access) + std::chrono::seconds(5));
    const std::string refreshed = openAccessFileCopy(realHelper(), access, nullptr);
    EXPECT_NE(refreshed, first);
    EXPECT_TRUE(fs::exists(refreshed));
    EXPECT_FALSE(fs::exists(first)) << "the stale copy stays behind";
    EXPECT_EQ(cache.files(), 1u);
}

TEST(AccessFileCache, SpecialFilesAreRefusedBeforeAnyReaderStarts) {
    CacheFolder cache;
    test::TempDir dir;
    const std::string fifo = dir.file("pipe.mdb");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // A reader that ran would leave its mark.
    const std::string helper = script(dir, "helper.sh", "touch \"$0.ran\"; sleep 30");
    for (const std::string& input : {fifo, std::string("/dev/zero")}) {
        try {
            convertAccessFile(helper, input, dir.file("out.sqlite"), nullptr);
            ADD_FAILURE() << input << " converted";
        } catch (const JetError& e) {
            EXPECT_EQ(e.code(), JetErrorCode::CannotOpenDatabase) << input;
            EXPECT_NE(e.description().find("not a regular file"), std::string::npos)
                << e.description();
        }
    }
    EXPECT_FALSE(fs::exists(helper + ".ran"));
}

TEST(AccessFileCache, AnEditOfTheSameSizeWithItsTimePutBackIsSeen) {
    test::TempDir dir;
    const std::string access = dir.file("edited.mdb");
    std::ofstream(access) << "before";
    const auto time = fs::last_write_time(access);
    const std::string first = cachePathFor(access);
    // ctime has the clock's granularity; make sure it moves.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // "before" and "after!" are both 6 bytes, and the write time is put back, yet cachePathFor
    // must still return a different path.
    std::ofstream(access) << "after!";
    fs::last_write_time(access, time);
    EXPECT_EQ(fs::file_size(access), 6u);
    EXPECT_NE(cachePathFor(access), first);
}

// Copies left half-written by a program that was killed are removed at the
// next conversion; a copy another live process is writing is left alone.
TEST(AccessFileCache, AbandonedPartialCopiesAreRemoved) {
    CacheFolder cache;
    test::TempDir dir;
    const std::string access = dir.file("in.mdb");
    std::ofstream(access) << "input";
    const fs::path folder = fs::path(cachePathFor(access)).parent_path();
    fs::create_directories(folder);
    // Past the kernel's largest process id: no such process.
    const fs::path abandoned = folder / "0123456789abcdef-x.sqlite.part-2147483647-0";
    const fs::path live =
        folder / ("0123456789abcdef-x.sqlite.part-" + std::to_string(getpid()) + "-99");
    std::ofstream(abandoned) << "half";
    std::ofstream(live) << "half";
    // The helper writes the SQLite file header to $2 and reports DONE. That success triggers the
    // cleanup of the cache folder.
    const std::string helper =
        script(dir, "helper.sh", "printf 'SQLite format 3\\000' > \"$2\"; echo DONE >&3; exit 0");
    openAccessFileCopy(helper, access, nullptr);
    EXPECT_FALSE(fs::exists(abandoned));
    EXPECT_TRUE(fs::exists(live));
}

// A program killed while its reader works takes the reader with it.
TEST(HelperProcess, ReaderDiesWithTheProgramThatStartedIt) {
    test::TempDir dir;
    const std::string pidFile = dir.file("reader.pid");
    // exec makes sleep take over the shell's process id, so the id written to the file is the
    // process that must die.
    const std::string helper =
        script(dir, "helper.sh", "echo $$ > \"" + pidFile + "\"; exec sleep 30");
    const pid_t program = fork();
    ASSERT_GE(program, 0);
    // The child runs runHelper and leaves through _exit, so gtest's state is not torn down a
    // second time in the forked copy.
    if (program == 0) {
        try {
            runHelper(helper, dir.file("in.mdb"), dir.file("out.sqlite"), nullptr);
        } catch (...) {
        }
        _exit(0);
    }
    pid_t reader = 0;
    // Polls for the reader's pid for up to 500 × 10 ms = 5 seconds.
    for (int i = 0; i < 500 && reader == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream(pidFile) >> reader;
    }
    ASSERT_GT(reader, 0) << "the reader did not start";
    kill(program, SIGKILL);
    waitpid(program, nullptr, 0);
    bool gone = false;
    // Polls /proc for up to 200 × 10 ms = 2 seconds. The third field of stat is the process state.
    for (int i = 0; i < 200 && !gone; ++i) {
        // Gone, or a zombie waiting for init to reap it.
        std::ifstream stat("/proc/" + std::to_string(reader) + "/stat");
        std::string pid, name, state;
        gone = !(stat >> pid >> name >> state) || state == "Z";
        if (!gone) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(gone) << "reader " << reader << " outlived its program";
    // Kills a reader that outlived its program so it does not linger after a failed test.
    if (!gone) kill(reader, SIGKILL);
}
