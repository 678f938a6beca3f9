#include "core/data/engine/SqliteSupport.h"

#include "core/base/JetDate.h"

#include <atomic>
#include <cctype>
#include <utility>

namespace tabulon::engine {

namespace {

// The runtime functions report Jet errors as "NNNN: text" (3464 mostly).
bool splitJetPrefix(std::string_view message, int& number, std::string_view& rest) {
    if (message.size() < 5 || message[4] != ':') return false;
    int n = 0;
    for (int i = 0; i < 4; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(message[i]))) return false;
        n = n * 10 + (message[i] - '0');
    }
    if (n < 3000 || n > 3999) return false;
    number = n;
    rest = message.substr(5);
    while (!rest.empty() && rest.front() == ' ')
        rest.remove_prefix(1);
    return true;
}

std::string withContext(std::string_view text, std::string_view context) {
    std::string out(text);
    if (!context.empty()) {
        out += " (";
        out += context;
        out += ')';
    }
    return out;
}

} // namespace

JetError sqliteError(sqlite3* db, int rc, std::string_view context, std::string source) {
    const int extended = db ? sqlite3_extended_errcode(db) : rc;
    const std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    int number = 0;
    std::string_view rest;
    if (splitJetPrefix(message, number, rest))
        return JetError(static_cast<JetErrorCode>(number), withContext(rest, context),
                        std::move(source));

    switch (extended) {
    case SQLITE_CONSTRAINT_UNIQUE:
    case SQLITE_CONSTRAINT_PRIMARYKEY:
        return JetError(JetErrorCode::DuplicateKey,
                        withContext("The changes were not made because they would create a "
                                    "duplicate value in a key or unique index: " +
                                        message,
                                    context),
                        std::move(source));
    case SQLITE_CONSTRAINT_NOTNULL:
        return JetError(JetErrorCode::FieldRequired,
                        withContext("A required field has no value: " + message, context),
                        std::move(source));
    default:
        break;
    }
    switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return JetError(JetErrorCode::CurrentlyLocked,
                        withContext("The database is currently locked by another user or "
                                    "window; try again in a moment",
                                    context),
                        std::move(source));
    case SQLITE_READONLY:
        return JetError(JetErrorCode::ReadOnly,
                        withContext("The database is read-only; it cannot be changed", context),
                        std::move(source));
    case SQLITE_CANTOPEN:
        return JetError(JetErrorCode::CannotOpenFile,
                        withContext("The file cannot be opened: " + message, context),
                        std::move(source));
    case SQLITE_NOTADB:
        return JetError(
            JetErrorCode::UnrecognizedFormat,
            withContext("The file is not in a database format Tabulon recognises", context),
            std::move(source));
    case SQLITE_CORRUPT:
        return JetError(JetErrorCode::CannotOpenDatabase,
                        withContext("The database file is damaged: " + message, context),
                        std::move(source));
    case SQLITE_FULL:
    case SQLITE_IOERR:
        return JetError(JetErrorCode::DiskError,
                        withContext("The disk could not be read or written: " + message, context),
                        std::move(source));
    case SQLITE_CONSTRAINT:
        return JetError(JetErrorCode::InvalidOperation,
                        withContext("The change breaks a rule of the table: " + message, context),
                        std::move(source));
    case SQLITE_INTERRUPT:
        return JetError(JetErrorCode::Cancelled,
                        withContext("The operation was cancelled", context), std::move(source));
    default:
        return JetError(JetErrorCode::InternalError,
                        withContext("The database engine failed: " + message, context),
                        std::move(source));
    }
}

Statement::Statement(sqlite3* db, std::string_view sql, std::string source)
    : m_db(db), m_source(std::move(source)) {
    const int rc =
        sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &m_stmt, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        throw sqliteError(db, rc, {}, m_source);
    }
}

Statement::Statement(sqlite3* db, const char*& tail, const char* end, std::string source)
    : m_db(db), m_source(std::move(source)) {
    const int rc = sqlite3_prepare_v2(db, tail, static_cast<int>(end - tail), &m_stmt, &tail);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        throw sqliteError(db, rc, {}, m_source);
    }
}

Statement::~Statement() {
    sqlite3_finalize(m_stmt);
}

Statement::Statement(Statement&& other) noexcept
    : m_db(other.m_db), m_stmt(std::exchange(other.m_stmt, nullptr)),
      m_source(std::move(other.m_source)) {}

Statement& Statement::operator=(Statement&& other) noexcept {
    if (this != &other) {
        sqlite3_finalize(m_stmt);
        m_db = other.m_db;
        m_stmt = std::exchange(other.m_stmt, nullptr);
        m_source = std::move(other.m_source);
    }
    return *this;
}

namespace {
std::atomic<std::int64_t> g_executions{0};
} // namespace

std::int64_t statementExecutions() {
    return g_executions.load(std::memory_order_relaxed);
}

bool Statement::step() {
    // A step on a statement that is not running starts a new execution.
    if (!sqlite3_stmt_busy(m_stmt)) g_executions.fetch_add(1, std::memory_order_relaxed);
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    JetError error = sqliteError(m_db, rc, {}, m_source);
    sqlite3_reset(m_stmt);
    throw error;
}

void Statement::reset() {
    sqlite3_reset(m_stmt);
}

void Statement::bindNull(int index) {
    sqlite3_bind_null(m_stmt, index);
}

void Statement::bindInt(int index, std::int64_t v) {
    sqlite3_bind_int64(m_stmt, index, v);
}

void Statement::bindDouble(int index, double v) {
    sqlite3_bind_double(m_stmt, index, v);
}

void Statement::bindText(int index, std::string_view v) {
    sqlite3_bind_text64(m_stmt, index, v.data(), v.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

void Statement::bindBlob(int index, const void* data, std::size_t size) {
    sqlite3_bind_blob64(m_stmt, index, size ? data : "", size, SQLITE_TRANSIENT);
}

void Statement::bindValue(int index, const Value& v) {
    switch (v.type()) {
    case VarType::Empty:
    case VarType::Null:
    case VarType::Object:
        bindNull(index);
        break;
    case VarType::Integer:
    case VarType::Long:
    case VarType::Byte:
        bindInt(index, v.asInteger());
        break;
    case VarType::Boolean:
        bindInt(index, v.asBoolean() ? -1 : 0);
        break;
    case VarType::Single:
    case VarType::Double:
        bindDouble(index, v.asDouble());
        break;
    case VarType::Currency:
        bindDouble(index, v.asCurrency().toDouble());
        break;
    case VarType::Date:
        bindText(index, toIsoText(v.asDate()));
        break;
    case VarType::String:
        bindText(index, v.asText());
        break;
    case VarType::ByteArray: {
        const auto& bytes = v.asBytes();
        bindBlob(index, bytes.data(), bytes.size());
        break;
    }
    }
}

std::string Statement::columnText(int col) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, col));
    if (!text) return {};
    return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(m_stmt, col)));
}

void execSql(sqlite3* db, std::string_view sql, std::string source) {
    Statement stmt(db, sql, std::move(source));
    while (stmt.step()) {
    }
}

} // namespace tabulon::engine
