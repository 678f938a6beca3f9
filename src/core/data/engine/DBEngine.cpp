// Opening and creating databases: format detection, the SQLite connection
// and its settings, and the hand-over of Access files to their reader.
#include "core/data/engine/DBEngine.h"

#include "core/data/engine/Catalog.h"
#include "core/data/engine/DatabaseImpl.h"
#include "core/data/engine/FileStart.h"
#include "core/data/engine/SqliteSupport.h"
#include "core/data/sqlfunctions/JetSqlFunctions.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace tabulon::engine {

namespace {

std::mutex g_openerMutex;
AccessFileOpener g_opener;
std::atomic<int> g_busyTimeoutMs{5000};

std::string formatName(FileFormat format) {
    switch (format) {
    case FileFormat::Jet3:
        return "Access 97 (Jet 3)";
    case FileFormat::Jet4:
        return "Access 2000-2003 (Jet 4)";
    case FileFormat::Ace:
        return "Access 2007+ (ACE)";
    default:
        return "unknown";
    }
}

// A file: URI that names path and asks SQLite to take the file as unchanging.
std::string immutableUri(const std::string& path) {
    std::string uri = "file:";
    for (unsigned char c : path) {
        if (c == '%' || c == '?' || c == '#' || c <= ' ' || c >= 0x7f) {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            uri += hex;
        } else {
            uri += static_cast<char>(c);
        }
    }
    return uri + "?immutable=1";
}

sqlite3* openConnection(const std::string& path, bool readOnly, bool create,
                        bool immutable = false) {
    sqlite3* db = nullptr;
    // Serialized: a statement runs on a worker thread while the window's
    // thread may still touch the same connection.
    int flags = (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_FULLMUTEX;
    if (create) flags |= SQLITE_OPEN_CREATE;
    if (immutable) flags |= SQLITE_OPEN_URI;
    const int rc =
        sqlite3_open_v2(immutable ? immutableUri(path).c_str() : path.c_str(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        JetError error = sqliteError(db, rc, "opening '" + path + "'", "DBEngine");
        sqlite3_close_v2(db);
        throw error;
    }
    sqlite3_extended_result_codes(db, 1);
    // Any SQLite file may be opened: its schema is data, not code. Defensive
    // mode keeps statements from corrupting the file's structure, and an
    // untrusted schema may call only functions without side effects.
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_busy_timeout(db, g_busyTimeoutMs.load());
    registerJetSqlFunctions(db);
    try {
        // Reading the schema is what tells a damaged or foreign file.
        execSql(db, "SELECT count(*) FROM sqlite_master", "DBEngine");
        if (!readOnly) {
            // WAL lets a reader and a writer work at once; where the file
            // system cannot share memory the default journal does.
            sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
        }
        sqlite3_exec(db, "PRAGMA foreign_keys=ON", nullptr, nullptr, nullptr);
    } catch (const JetError& e) {
        sqlite3_close_v2(db);
        throw e.within("the file '" + path + "'");
    }
    return db;
}

// Whether SQLite can create its side files (-wal, -shm) beside path.
bool canCreateBeside(const std::string& path) {
    const auto slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "."
                               : slash == 0               ? "/"
                                                          : path.substr(0, slash);
    return ::access(folder.c_str(), W_OK | X_OK) == 0;
}

bool canWriteBeside(const std::string& path) {
    return ::access(path.c_str(), W_OK) == 0 && canCreateBeside(path);
}

} // namespace

FileFormat DBEngine::DetectFormat(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return errno == ENOENT || errno == ENOTDIR ? FileFormat::Missing : FileFormat::Unknown;
    if (!S_ISREG(st.st_mode)) return FileFormat::Unknown;
    char head[32];
    const std::size_t got = readFileStart(path, head, sizeof head);
    if (got >= 16 && std::memcmp(head, "SQLite format 3\0", 16) == 0) return FileFormat::Native;
    if (got >= 21 && std::memcmp(head + 4, "Standard Jet DB", 15) == 0)
        return head[20] == 0 ? FileFormat::Jet3 : FileFormat::Jet4;
    if (got >= 19 && std::memcmp(head + 4, "Standard ACE DB", 15) == 0) return FileFormat::Ace;
    return FileFormat::Unknown;
}

std::shared_ptr<Database> DBEngine::OpenDatabase(const std::string& path, bool readOnly) {
    const FileFormat format = DetectFormat(path);
    auto impl = std::make_unique<Database::Impl>();
    impl->name = path;
    switch (format) {
    case FileFormat::Missing:
        throw JetError::make(JetErrorCode::FileNotFound,
                             path + " (check the path and the file name)", "DBEngine");
    case FileFormat::Unknown:
        requireRegularFile(path);
        if (::access(path.c_str(), R_OK) != 0 && errno == EACCES)
            throw JetError::make(JetErrorCode::CannotOpenFile, path + " (permission denied)",
                                 "DBEngine");
        throw JetError::make(JetErrorCode::UnrecognizedFormat,
                             path + " (neither a Tabulon (SQLite) database nor an Access file)",
                             "DBEngine");
    case FileFormat::Native:
        // A file or folder the user cannot write is still read: a writable
        // connection would want to create the -wal and -shm files beside it
        // and fail even to read. Writes are then refused as read-only.
        if (!readOnly && !canWriteBeside(path)) readOnly = true;
        try {
            impl->db = openConnection(path, readOnly, false);
        } catch (const JetError&) {
            // SQLite reads a WAL file only with its -shm beside it; where
            // none exists and none can be made, no one writes the file
            // through this folder now, and it is read as it stands.
            if (!readOnly || canCreateBeside(path) || ::access((path + "-wal").c_str(), F_OK) == 0)
                throw;
            impl->db = openConnection(path, true, false, true);
        }
        impl->openedReadOnly = readOnly;
        break;
    case FileFormat::Jet3:
    case FileFormat::Jet4:
    case FileFormat::Ace: {
        AccessFileOpener opener;
        {
            std::lock_guard lock(g_openerMutex);
            opener = g_opener;
        }
        if (!opener)
            throw JetError::make(JetErrorCode::UnrecognizedFormat,
                                 path + " (an " + formatName(format) +
                                     " file, and no reader for Access files is installed)",
                                 "DBEngine");
        const std::string copy = opener(path, format);
        impl->db = openConnection(copy, true, false);
        impl->accessCopy = true;
        break;
    }
    }
    impl->schema = std::make_unique<NativeSchema>(impl->db);
    return std::shared_ptr<Database>(new Database(std::move(impl)));
}

std::shared_ptr<Database> DBEngine::CreateDatabase(const std::string& path) {
    // O_EXCL: an existing file is never taken over, even one that appears
    // between a check and the create.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        const int err = errno;
        if (err == EEXIST)
            throw JetError::make(JetErrorCode::DatabaseExists, path + " (choose another name)",
                                 "DBEngine");
        throw JetError::make(err == ENOENT || err == ENOTDIR ? JetErrorCode::InvalidPath
                                                             : JetErrorCode::CannotOpenFile,
                             path + " (cannot create it: " + std::strerror(err) + ")", "DBEngine");
    }
    ::close(fd);
    auto impl = std::make_unique<Database::Impl>();
    impl->name = path;
    try {
        impl->db = openConnection(path, false, false);
        catalog::ensureCatalog(impl->db);
    } catch (...) {
        impl.reset();
        ::unlink(path.c_str());
        throw;
    }
    impl->schema = std::make_unique<NativeSchema>(impl->db);
    return std::shared_ptr<Database>(new Database(std::move(impl)));
}

void DBEngine::setAccessFileOpener(AccessFileOpener opener) {
    std::lock_guard lock(g_openerMutex);
    g_opener = std::move(opener);
}

void DBEngine::setBusyTimeout(int milliseconds) {
    g_busyTimeoutMs = milliseconds < 0 ? 0 : milliseconds;
}

} // namespace tabulon::engine
