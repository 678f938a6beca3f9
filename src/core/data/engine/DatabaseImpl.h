// The state behind a Database: one SQLite connection, its schema cache and
// the recordsets open on it.
#pragma once

#include "core/data/engine/Database.h"
#include "core/data/engine/NativeSchema.h"
#include "core/data/engine/SqliteSupport.h"

#include <sqlite3.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tabulon::engine {

struct Database::Impl {
    std::string name; // the path as the caller gave it
    sqlite3* db = nullptr;
    bool accessCopy = false; // an Access file read through a native copy
    bool openedReadOnly = false;
    std::unique_ptr<NativeSchema> schema;
    std::int64_t recordsAffected = 0;
    std::vector<Recordset::Impl*> recordsets; // open on this connection
    std::int64_t localWrites = 0;             // row writes made through this connection
    std::optional<Statement> dataVersion;

    // Changes whenever this or another connection has written rows since;
    // a recordset drops its cached pages when it moves and this has changed.
    std::int64_t changeStamp();

    ~Impl();
    bool isOpen() const { return db != nullptr; }
    void requireOpen(const char* source) const;
    // Throws 3027 when nothing may be written (an Access file, or read-only).
    void requireWritable(const char* source) const;
    // Ends every open read on this connection, so that a write neither waits
    // on this connection's own snapshot nor sees a scan half done.
    void releaseCursors();
    // Throws 3112 when any of the tables may not be read.
    void checkReadable(const std::vector<std::string>& tables, const char* source) const;
};

} // namespace tabulon::engine
