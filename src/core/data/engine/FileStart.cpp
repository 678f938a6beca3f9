/*
 * Reads the first bytes of a file through SQLite's own file layer instead of a descriptor of its
 * own, and checks that a path names a regular file, turning each failure into a JetError.
 * readFileStart first uses stat to reject anything that is not a regular file and to cap the
 * length. It then opens a read-only connection, borrows that connection's file handle and reads
 * from offset 0. requireRegularFile maps the errno of a failed stat to a JetError code and names
 * folders and other non-regular files apart.
 */
#include "core/data/engine/FileStart.h"

#include "core/base/JetError.h"

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace tabulon::engine {

std::size_t readFileStart(const std::string& path, char* buffer, std::size_t size) {
    // Zeroing first leaves the unread tail as zeros: with size 16 and a 10-byte file, length is 10
    // and bytes 10 to 15 stay 0.
    std::memset(buffer, 0, size);
    struct stat st {};
    // Checked before opening, so a pipe or device is never opened and the read cannot block.
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return 0;
    const auto length = std::min(size, static_cast<std::size_t>(st.st_size));
    if (length == 0) return 0;

    // Opening a connection reads nothing, takes no lock and leaves no
    // journal behind; the file itself is open once it returns.
    sqlite3* db = nullptr;
    std::size_t got = 0;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) ==
        SQLITE_OK) {
        sqlite3_file* file = nullptr;
        // The read is made only when SQLite hands back a file with methods attached; otherwise got
        // stays 0.
        if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) == SQLITE_OK &&
            file && file->pMethods) {
            const int rc = file->pMethods->xRead(file, buffer, static_cast<int>(length), 0);
            // A short read zero-fills; the size taken before tells how much
            // is real unless the file shrank meanwhile.
            if (rc == SQLITE_OK) got = length;
        }
    }
    // Closes even when the open failed, because sqlite3_open_v2 can still return a handle; a null
    // handle is a no-op.
    sqlite3_close_v2(db);
    return got;
}

void requireRegularFile(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        const int err = errno;
        // Each errno gets its own error code; any errno not handled earlier falls through to
        // CannotOpenFile with the system's text.
        if (err == ELOOP)
            throw JetError::make(JetErrorCode::InvalidPath,
                                 path + " (its symbolic links form a loop)", "DBEngine");
        if (err == EACCES)
            throw JetError::make(JetErrorCode::CannotOpenFile, path + " (permission denied)",
                                 "DBEngine");
        if (err == ENOENT || err == ENOTDIR)
            throw JetError::make(JetErrorCode::FileNotFound, path, "DBEngine");
        throw JetError::make(JetErrorCode::CannotOpenFile, path + " (" + std::strerror(err) + ")",
                             "DBEngine");
    }
    // A folder and a pipe, socket or device are told apart only in the message; both throw
    // CannotOpenDatabase.
    if (!S_ISREG(st.st_mode))
        throw JetError::make(JetErrorCode::CannotOpenDatabase,
                             path + (S_ISDIR(st.st_mode)
                                         ? " (a folder, not a file)"
                                         : " (not a regular file but a pipe, socket or device)"),
                             "DBEngine");
}

} // namespace tabulon::engine
