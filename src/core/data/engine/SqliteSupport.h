// Small helpers over the SQLite C API that the engine uses everywhere: an
// owning statement handle, value binding and the mapping of SQLite failures
// to Jet error numbers.
#pragma once

#include "core/base/JetError.h"
#include "core/base/Value.h"
#include "core/data/jetsql/SqlText.h"

#include <sqlite3.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tabulon::engine {

// The engine quotes names for SQLite as the translator does.
using jetsql::quoteIdentifier;

// The Jet error for a failed SQLite call on db. context says what was being
// done ("reading table People"); source is the engine object raising it.
JetError sqliteError(sqlite3* db, int rc, std::string_view context, std::string source);

// A prepared statement that finalizes itself.
class Statement {
public:
    Statement() = default;
    // Throws JetError (mapped from SQLite) when the text does not prepare.
    Statement(sqlite3* db, std::string_view sql, std::string source = "Database");
    // Prepares the next statement of a text of several and moves tail past
    // it; the result is empty when only blanks were left.
    Statement(sqlite3* db, const char*& tail, const char* end, std::string source);
    ~Statement();
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    sqlite3_stmt* get() const { return m_stmt; }
    explicit operator bool() const { return m_stmt != nullptr; }

    // Steps once: true for a row, false when done; throws JetError otherwise.
    bool step();
    void reset();

    // Each bind throws JetError when SQLite refuses it (no such parameter, a
    // value too big, no memory), instead of running with the parameter Null.
    void bindNull(int index);
    void bindInt(int index, std::int64_t v);
    void bindDouble(int index, double v);
    void bindText(int index, std::string_view v);
    void bindBlob(int index, const void* data, std::size_t size);
    // Binds a value as stored in a native database: dates as ISO text,
    // True as -1, currency as its amount, bytes as a blob, Empty as Null.
    void bindValue(int index, const Value& v);
    // Binds values to parameters 1, 2, ... in order.
    void bindAll(std::span<const Value> values);

    std::int64_t columnInt(int col) const { return sqlite3_column_int64(m_stmt, col); }
    double columnDouble(int col) const { return sqlite3_column_double(m_stmt, col); }
    std::string columnText(int col) const;
    bool columnIsNull(int col) const { return sqlite3_column_type(m_stmt, col) == SQLITE_NULL; }
    int columnCount() const { return sqlite3_column_count(m_stmt); }

private:
    void check(int rc, int index) const;

    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_stmt = nullptr;
    std::string m_source;
};

// How many statement executions (first steps after a prepare or reset) the
// engine has started in this process; benchmarks and tests compare it.
std::int64_t statementExecutions();

// Runs a statement without results (DDL, pragmas); throws JetError.
void execSql(sqlite3* db, std::string_view sql, std::string source = "Database");

// Changes made while a Savepoint lives are kept by release() and undone
// otherwise: by rollback(), or by the destructor when an exception leaves
// the scope first. name is one of the engine's own constant names.
class Savepoint {
public:
    Savepoint(sqlite3* db, const char* name);
    ~Savepoint();
    Savepoint(const Savepoint&) = delete;
    Savepoint& operator=(const Savepoint&) = delete;

    // Keeps the changes; throws JetError when SQLite cannot (the changes are
    // then undone when the Savepoint ends).
    void release();
    // Undoes the changes now, for a caller that must look at the database as
    // it was before deciding which error to raise.
    void rollback() noexcept;

private:
    sqlite3* m_db;
    std::string m_name;
    bool m_open = true;
};

} // namespace tabulon::engine
