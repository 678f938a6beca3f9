/*
 * Wraps the SQLite C API for the engine. sqliteError turns a failed SQLite call into a JetError by
 * checking a raised Jet function error first, then extended constraint codes, then primary codes.
 * Statement owns one prepared statement and binds Values the way Jet stores them. It counts
 * executions in a process-wide counter and, before throwing, refines foreign-key failures through
 * removesParent. execSql runs a statement to completion, and Savepoint builds on it so a scope's
 * changes are undone unless release() succeeds.
 */
#include "core/data/engine/SqliteSupport.h"

#include "core/base/JetDate.h"
#include "core/data/sqlfunctions/FunctionError.h"

#include <atomic>
#include <cctype>
#include <utility>

namespace tabulon::engine {

namespace {

// Appends context in parentheses only when there is some: ("disk I/O error", "reading table
// People") gives "disk I/O error (reading table People)", and an empty text gives just "(reading
// table People)".
std::string withContext(std::string_view text, std::string_view context) {
    std::string out(text);
    if (!context.empty()) {
        out += out.empty() ? "(" : " (";
        out += context;
        out += ')';
    }
    return out;
}

// SQLite's own limits on the size of a statement, which Jet reports as a
// query too complex.
bool isComplexityLimit(std::string_view message) {
    // A plain substring search on SQLite's message, so a match anywhere in it counts.
    for (std::string_view limit :
         {"parser stack overflow", "too many references to", "Expression tree is too large",
          "tables in a join", "too many FROM clause terms", "too many columns"})
        if (message.find(limit) != std::string_view::npos) return true;
    return false;
}

// A DELETE, or an UPDATE of a table that other tables' foreign keys refer
// to, fails a foreign key as a parent.
bool removesParent(sqlite3_stmt* stmt) {
    // A null statement text is treated as empty, and so as no parent. Leading blanks are skipped
    // so that the keyword test starts at the first word.
    std::string_view sql = sqlite3_sql(stmt) ? sqlite3_sql(stmt) : "";
    while (!sql.empty() && std::isspace(static_cast<unsigned char>(sql.front())))
        sql.remove_prefix(1);
    // Case-insensitive prefix test against an upper-case word, so "delete from T" matches
    // "DELETE". A text shorter than the word never matches.
    auto startsWith = [&](std::string_view word) {
        if (sql.size() < word.size()) return false;
        for (size_t i = 0; i < word.size(); ++i)
            if (std::toupper(static_cast<unsigned char>(sql[i])) != word[i]) return false;
        return true;
    };
    // Every DELETE counts, since deleting a row can only break a reference to it.
    if (startsWith("DELETE")) return true;
    // Any other statement, such as an INSERT, can only fail a foreign key as the child.
    if (!startsWith("UPDATE")) return false;
    // The updated table is a parent when some table refers to it.
    sqlite3* db = sqlite3_db_handle(stmt);
    sqlite3_stmt* probe = nullptr;
    // Checks the statement text against every parent table named in any table's foreign keys. The
    // name may appear as UPDATE "name" followed by anything, or as UPDATE name followed by a
    // space. LIKE compares ASCII letters without regard to case.
    const char* find = "SELECT 1 FROM sqlite_master AS m, pragma_foreign_key_list(m.name) AS f "
                       "WHERE m.type = 'table' AND (?1 LIKE 'UPDATE \"' || f.\"table\" || '\"%' "
                       "OR ?1 LIKE 'UPDATE ' || f.\"table\" || ' %') LIMIT 1";
    bool parent = false;
    if (sqlite3_prepare_v2(db, find, -1, &probe, nullptr) == SQLITE_OK) {
        // SQLITE_TRANSIENT makes SQLite copy the text, since sql is a view into the statement's
        // own text.
        sqlite3_bind_text(probe, 1, sql.data(), static_cast<int>(sql.size()), SQLITE_TRANSIENT);
        parent = sqlite3_step(probe) == SQLITE_ROW;
    }
    // Runs whether or not the prepare succeeded, because finalizing a null handle does nothing. A
    // probe that never prepared leaves parent false.
    sqlite3_finalize(probe);
    return parent;
}

} // namespace

// Each number keeps the table's wording; SQLite's message and what was being
// done go into the detail.
JetError sqliteError(sqlite3* db, int rc, std::string_view context, std::string source) {
    // With no connection only rc is known. With one, the extended code of the connection's last
    // error is used, which is what separates the constraint kinds below.
    const int extended = db ? sqlite3_extended_errcode(db) : rc;
    const std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    const auto make = [&](JetErrorCode code, std::string_view detail) {
        return JetError::make(code, withContext(detail, context), std::move(source));
    };
    // A Jet function that failed left its number beside SQLite's message.
    if (auto raised = sqlfn::takeRaisedError(db, message))
        return make(raised->code, raised->detail);

    // Constraint failures are split by extended code first; any code not listed falls through to
    // the primary-code switch.
    switch (extended) {
    case SQLITE_CONSTRAINT_UNIQUE:
    case SQLITE_CONSTRAINT_PRIMARYKEY:
        return make(JetErrorCode::DuplicateKey, message);
    case SQLITE_CONSTRAINT_NOTNULL:
        return make(JetErrorCode::FieldRequired, message);
    case SQLITE_CONSTRAINT_CHECK:
        return make(JetErrorCode::ValidationRuleViolated, message);
    case SQLITE_CONSTRAINT_FOREIGNKEY:
        // SQLite does not say which side failed; Statement::step tells from
        // the statement (a DELETE can only break a parent).
        return make(JetErrorCode::RelatedRecordRequired, message);
    default:
        break;
    }
    // The low eight bits of an extended code are its primary code. So SQLITE_IOERR_READ lands in
    // the SQLITE_IOERR case, and a constraint kind not listed above lands in SQLITE_CONSTRAINT.
    switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        // Lock and read-only errors carry no SQLite text, only the context if one was given.
        return make(JetErrorCode::CurrentlyLocked, {});
    case SQLITE_READONLY:
        return make(JetErrorCode::ReadOnly, {});
    case SQLITE_CANTOPEN:
        return make(JetErrorCode::CannotOpenFile, message);
    case SQLITE_NOTADB:
        return make(JetErrorCode::UnrecognizedFormat, "not a database file");
    case SQLITE_CORRUPT:
        return make(JetErrorCode::CannotOpenDatabase, message);
    case SQLITE_FULL:
    case SQLITE_IOERR:
        return make(JetErrorCode::DiskError, message);
    case SQLITE_CONSTRAINT:
        return make(JetErrorCode::InvalidOperation,
                    "the change breaks a rule of the table: " + message);
    case SQLITE_INTERRUPT:
        return make(JetErrorCode::Cancelled, {});
    default:
        // Only codes without a case of their own are checked for statement-size limits.
        if (isComplexityLimit(message)) return make(JetErrorCode::QueryTooComplex, message);
        return make(JetErrorCode::InternalError, message);
    }
}

Statement::Statement(sqlite3* db, std::string_view sql, std::string source)
    : m_db(db), m_source(std::move(source)) {
    // A constructor that throws never runs the destructor, so any partial handle is finalized and
    // cleared here before throwing.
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
    // sqlite3_prepare_v2 moves tail to the first byte after the prepared statement. When only
    // blanks or comments remain, it returns SQLITE_OK with m_stmt null, which operator bool
    // reports as empty.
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

// Finalizes the statement this object held before taking the other's. The moved-from object is
// left holding no statement.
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
// Only ever read as a count through statementExecutions, so relaxed ordering is enough.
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
    // sqliteError reports every foreign-key failure as RelatedRecordRequired. For a DELETE, or an
    // UPDATE of a referenced table, that becomes RelatedRecordsExist, and SQLite's message is
    // replaced by the fixed advice.
    if (error.code() == JetErrorCode::RelatedRecordRequired && removesParent(m_stmt))
        error = JetError::make(JetErrorCode::RelatedRecordsExist,
                               "(delete or change the related records first)", m_source);
    // Reset so the statement can be stepped again after the caller catches the error.
    sqlite3_reset(m_stmt);
    throw error;
}

void Statement::reset() {
    sqlite3_reset(m_stmt);
}

// The index goes into the context, so a refused bind of parameter 3 ends with "(binding parameter
// 3)".
void Statement::check(int rc, int index) const {
    if (rc != SQLITE_OK)
        throw sqliteError(m_db, rc, "binding parameter " + std::to_string(index), m_source);
}

void Statement::bindNull(int index) {
    check(sqlite3_bind_null(m_stmt, index), index);
}

void Statement::bindInt(int index, std::int64_t v) {
    check(sqlite3_bind_int64(m_stmt, index, v), index);
}

void Statement::bindDouble(int index, double v) {
    check(sqlite3_bind_double(m_stmt, index, v), index);
}

void Statement::bindText(int index, std::string_view v) {
    // SQLITE_TRANSIENT copies the bytes, so v need not outlive the call; the 64-bit form takes the
    // size without narrowing it.
    check(sqlite3_bind_text64(m_stmt, index, v.data(), v.size(), SQLITE_TRANSIENT, SQLITE_UTF8),
          index);
}

void Statement::bindBlob(int index, const void* data, std::size_t size) {
    // A null pointer would bind Null, so an empty array passes a pointer to "" with size 0, which
    // binds a zero-length blob instead.
    check(sqlite3_bind_blob64(m_stmt, index, size ? data : "", size, SQLITE_TRANSIENT), index);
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
        // True binds as -1 and False as 0.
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

void Statement::bindAll(std::span<const Value> values) {
    // Parameters are 1-based, so values[0] binds ?1; an empty span binds nothing.
    for (std::size_t i = 0; i < values.size(); ++i)
        bindValue(static_cast<int>(i + 1), values[i]);
}

std::string Statement::columnText(int col) const {
    // Text is fetched before its byte count so the length measures the text form, and using that
    // length keeps embedded NUL bytes. A Null column gives an empty string; only columnIsNull
    // tells it apart from empty text.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, col));
    if (!text) return {};
    return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(m_stmt, col)));
}

void execSql(sqlite3* db, std::string_view sql, std::string source) {
    // Any rows are stepped past and discarded. The Statement finalizes when the function returns
    // or throws.
    Statement stmt(db, sql, std::move(source));
    while (stmt.step()) {
    }
}

Savepoint::Savepoint(sqlite3* db, const char* name) : m_db(db), m_name(name) {
    // The name goes into the SQL unquoted, so it must be a plain identifier.
    execSql(m_db, "SAVEPOINT " + m_name);
}

Savepoint::~Savepoint() {
    // Does nothing after release() or an earlier rollback(), since both clear m_open.
    rollback();
}

void Savepoint::release() {
    execSql(m_db, "RELEASE " + m_name);
    // m_open is cleared only after RELEASE succeeds, so a failed release leaves the savepoint for
    // the destructor to undo.
    m_open = false;
}

void Savepoint::rollback() noexcept {
    // Cleared first so the destructor never repeats the rollback.
    if (!m_open) return;
    m_open = false;
    // Fails harmlessly when SQLite already rolled the whole transaction back
    // (after a full disk, say): the savepoint is gone with it.
    const std::string sql = "ROLLBACK TO " + m_name + "; RELEASE " + m_name;
    // ROLLBACK TO undoes the changes but keeps the savepoint, so RELEASE then removes it. The
    // result is ignored, which keeps this noexcept.
    sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, nullptr);
}

} // namespace tabulon::engine
