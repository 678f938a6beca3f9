/*
 * Turns an Access file into a cached SQLite copy and hands that copy out. cachePathFor names the
 * copy from two hashes: one of the absolute path, one of the file's size, times, device and inode,
 * so any change to the file gives a new name. openAccessFileCopy reuses a copy that exists.
 * Otherwise it runs the helper into a temporary name, renames the result into place and deletes
 * older copies that share the path hash. convertAccessFile copies the cached file to a chosen
 * output through the SQLite backup API, and installAccessFileOpener registers openAccessFileCopy
 * with DBEngine.
 */
#include "core/data/jetfile/AccessFileReader.h"

#include "core/base/JetError.h"
#include "core/data/engine/DBEngine.h"
#include "core/data/engine/FileStart.h"

#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;

// Where an installed tabulon-jetread is, seen from the programs' folder.
#ifndef TABULON_HELPER_DIR_FROM_BIN
#define TABULON_HELPER_DIR_FROM_BIN "../libexec/tabulon"
#endif

namespace tabulon::jetfile {

namespace {

// Each byte is XORed in and then multiplied. The cache names rely on this non-cryptographic hash
// to tell paths and versions apart.
std::uint64_t fnv1a(const std::string& text) {
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

// Always 16 zero-padded lowercase digits, so every path prefix is 17 characters once the '-' is
// added.
std::string hex(std::uint64_t v) {
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
    return buf;
}

// The copies of one Access file share this prefix, whatever its size and time.
std::string prefixFor(const std::string& absolutePath) {
    return hex(fnv1a(absolutePath)) + "-";
}

// The pid keeps processes apart and the atomic counter keeps threads apart, giving for example
// "x.sqlite.part-4242-0". removeAbandonedCopies parses exactly this form.
std::string uniqueTemporary(const std::string& finalPath) {
    static std::atomic<unsigned> counter{0};
    return finalPath + ".part-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
}

// The cached copy may be open in this process, so it is copied through SQLite
// (see FileStart.h for why no descriptor of ours may touch it).
void copyDatabase(const std::string& from, const std::string& to, std::error_code& ec) {
    sqlite3* source = nullptr;
    sqlite3* target = nullptr;
    int rc = sqlite3_open_v2(from.c_str(), &source, SQLITE_OPEN_READONLY, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_open_v2(to.c_str(), &target, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                             nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_backup* backup = sqlite3_backup_init(target, "main", source, "main");
        if (!backup) {
            rc = sqlite3_errcode(target);
        } else {
            // Passing -1 copies every page in one step. Any step error is reported by
            // sqlite3_backup_finish, which supplies rc.
            sqlite3_backup_step(backup, -1);
            rc = sqlite3_backup_finish(backup);
        }
    }
    // A failed close of the target counts as an I/O error only when nothing failed before it.
    // Closing a handle that was never opened (null) does nothing.
    if (sqlite3_close_v2(target) != SQLITE_OK && rc == SQLITE_OK) rc = SQLITE_IOERR;
    sqlite3_close_v2(source);
    if (rc != SQLITE_OK)
        ec = std::make_error_code(rc == SQLITE_FULL ? std::errc::no_space_on_device
                                                    : std::errc::io_error);
}

void removeOlderCopies(const fs::path& folder, const std::string& prefix, const fs::path& keep) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        // Skips keep and any ".part-" file, which another process may still be writing. Removal
        // errors are ignored.
        if (name.rfind(prefix, 0) == 0 && entry.path() != keep &&
            name.find(".part-") == std::string::npos)
            fs::remove(entry.path(), ec);
    }
}

// A copy being written is named after its writer's process; one whose
// writer is gone was abandoned half-written (the program was killed, and its
// reader with it) and is removed.
void removeAbandonedCopies(const fs::path& folder) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        const auto mark = name.find(".part-");
        if (mark == std::string::npos) continue;
        char* end = nullptr;
        // Reads the digits that follow the 6-character ".part-" marker.
        const long pid = std::strtol(name.c_str() + mark + 6, &end, 10);
        // The digits must be followed by '-', as uniqueTemporary writes them.
        if (pid <= 0 || *end != '-') continue;
        // Signal 0 only tests whether the process exists. The file is removed only on ESRCH, so a
        // live process of another user (EPERM) keeps its file.
        if (kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) {
            std::error_code ignored;
            fs::remove(entry.path(), ignored);
        }
    }
}

} // namespace

std::string cacheFolder() {
    // XDG_CACHE_HOME is used only when it is an absolute path; otherwise HOME is used, or /tmp
    // when HOME is unset or empty.
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg == '/')
        return (fs::path(xdg) / "tabulon").string();
    const char* home = std::getenv("HOME");
    return (fs::path(home && *home ? home : "/tmp") / ".cache" / "tabulon").string();
}

std::string helperPathFor(const std::string& programFolder) {
    const fs::path folder(programFolder);
    const fs::path candidates[] = {folder / "tabulon-jetread",
                                   folder / TABULON_HELPER_DIR_FROM_BIN / "tabulon-jetread"};
    for (const auto& candidate : candidates)
        if (access(candidate.c_str(), X_OK) == 0) return candidate.lexically_normal().string();
    // Named in the error when a conversion is asked for.
    return candidates[0].string();
}

std::string defaultHelperPath() {
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    // Without /proc/self/exe, the bare name is returned, so it is resolved against the working
    // directory.
    if (ec) return "tabulon-jetread";
    return helperPathFor(self.parent_path().string());
}

std::string cachePathFor(const std::string& accessFile) {
    // A pipe or a device would block the reader or never end.
    engine::requireRegularFile(accessFile);
    struct stat st {};
    // stat runs after requireRegularFile, so its fields describe a regular file.
    if (stat(accessFile.c_str(), &st) != 0)
        throw JetError::make(JetErrorCode::FileNotFound, accessFile, "DBEngine");
    std::error_code ec;
    fs::path absolute = fs::absolute(accessFile, ec);
    // Falls back to the path as given when it cannot be made absolute.
    const std::string path = ec ? accessFile : absolute.lexically_normal().string();
    // The inode and change time catch a replaced file, or an edit of the
    // same size whose modification time was put back.
    const std::string version =
        path + '\0' + std::to_string(st.st_size) + '\0' + std::to_string(st.st_mtim.tv_sec) + '.' +
        std::to_string(st.st_mtim.tv_nsec) + '\0' + std::to_string(st.st_dev) + ':' +
        std::to_string(st.st_ino) + '\0' + std::to_string(st.st_ctim.tv_sec) + '.' +
        std::to_string(st.st_ctim.tv_nsec);
    // The name is path hash, '-', version hash, ".sqlite".
    return (fs::path(cacheFolder()) / (prefixFor(path) + hex(fnv1a(version)) + ".sqlite")).string();
}

std::string openAccessFileCopy(const std::string& helperPath, const std::string& accessFile,
                               const ProgressCallback& progress, const HelperLimits& limits) {
    const fs::path target = cachePathFor(accessFile);
    std::error_code ec;
    // An existing file counts as current, because its name already encodes the file's version. An
    // error from exists() is treated as no copy.
    if (fs::exists(target, ec)) return target.string();

    fs::create_directories(target.parent_path(), ec);
    if (ec)
        throw JetError::make(JetErrorCode::DiskError,
                             target.parent_path().string() +
                                 " (cannot create the cache folder: " + ec.message() + ")",
                             "DBEngine");
    // Checked before converting, so an unwritable folder is named at once instead of after a long
    // conversion.
    if (access(target.parent_path().c_str(), W_OK | X_OK) != 0)
        throw JetError::make(JetErrorCode::DiskError,
                             target.parent_path().string() +
                                 " (the cache folder cannot be written: " + std::strerror(errno) +
                                 "; make it writable or set XDG_CACHE_HOME to another folder)",
                             "DBEngine");
    removeAbandonedCopies(target.parent_path());
    const std::string temporary = uniqueTemporary(target.string());
    runHelper(helperPath, accessFile, temporary, progress, limits);
    // The rename is within one folder, so other readers see either no copy or a complete one.
    fs::rename(temporary, target, ec);
    if (ec) {
        fs::remove(temporary, ec);
        throw JetError::make(JetErrorCode::DiskError, target.string(), "DBEngine");
    }
    const std::string name = target.filename().string();
    // The prefix up to and including the first '-' is the path hash, so every other version of
    // this Access file is deleted.
    removeOlderCopies(target.parent_path(), name.substr(0, name.find('-') + 1), target);
    return target.string();
}

void convertAccessFile(const std::string& helperPath, const std::string& accessFile,
                       const std::string& output, const ProgressCallback& progress) {
    std::error_code ec;
    // An existing output is refused and never overwritten.
    if (fs::exists(output, ec))
        throw JetError::make(JetErrorCode::ObjectExists, output, "DBEngine");
    const std::string copy = openAccessFileCopy(helperPath, accessFile, progress);
    // The temporary sits beside the output, so the final rename stays on one filesystem.
    const std::string temporary = uniqueTemporary(output);
    copyDatabase(copy, temporary, ec);
    if (!ec) fs::rename(temporary, output, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        throw JetError::make(JetErrorCode::DiskError, output + " (" + ec.message() + ")",
                             "DBEngine");
    }
}

void installAccessFileOpener(std::string helperPath, ProgressCallback progress) {
    if (helperPath.empty()) helperPath = defaultHelperPath();
    engine::DBEngine::setAccessFileOpener(
        [helperPath, progress](const std::string& path, engine::FileFormat) {
            return openAccessFileCopy(helperPath, path, progress);
        });
}

} // namespace tabulon::jetfile
