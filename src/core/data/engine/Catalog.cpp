/*
 * Reads and writes the engine's catalog tables through statements with positional parameters.
 * ensureCatalog creates the four tables. The readers first check tableExists and return empty
 * results when a table is absent, while the writers assume the table is there. Query and document
 * rows are stamped with the current time as ISO text, and unreadTables parses a property stored as
 * tab-separated lines.
 */
#include "core/data/engine/Catalog.h"

#include "core/base/CaseFold.h"
#include "core/base/JetDate.h"
#include "core/data/engine/SqliteSupport.h"

#include <chrono>

namespace tabulon::engine::catalog {

namespace {

std::string nowIsoText() {
    // The time is floored to whole seconds, so the stored stamp carries no fraction.
    return toIsoText(toDateValue(std::chrono::floor<std::chrono::seconds>(wallClock().now())));
}

} // namespace

bool tableExists(sqlite3* db, std::string_view name) {
    // With NOCASE, a differently cased name counts as the same table.
    Statement stmt(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1 "
                       "COLLATE NOCASE");
    stmt.bindText(1, name);
    return stmt.step();
}

bool isCatalogTable(std::string_view name) {
    for (auto table : {kQueries, kObjects, kAces, kProperties})
        if (equalsNoCase(name, table)) return true;
    return false;
}

void ensureCatalog(sqlite3* db) {
    static constexpr const char* kCreate[] = {
        "CREATE TABLE IF NOT EXISTS MSysQueries (Name TEXT(255) COLLATE NOCASE PRIMARY KEY, "
        "SQL LONGTEXT NOT NULL, DateCreate DATETIME, DateUpdate DATETIME)",
        "CREATE TABLE IF NOT EXISTS MSysObjects (Id INTEGER PRIMARY KEY AUTOINCREMENT, "
        "Name TEXT(255) NOT NULL, Container TEXT(64) NOT NULL, DateCreate DATETIME, "
        "DateUpdate DATETIME)",
        "CREATE TABLE IF NOT EXISTS MSysACEs (ObjectName TEXT(255) COLLATE NOCASE PRIMARY KEY, "
        "ReadDenied YESNO NOT NULL DEFAULT 0)",
        "CREATE TABLE IF NOT EXISTS MSysDbProperties (Name TEXT(64) COLLATE NOCASE PRIMARY KEY, "
        "Value LONGTEXT)",
    };
    bool missing = false;
    for (auto name : {kQueries, kObjects, kAces, kProperties})
        missing = missing || !tableExists(db, name);
    if (!missing) return;
    // The creates run under one savepoint, and release() is reached only after every create has
    // run.
    Savepoint savepoint(db, "tabulon_catalog");
    for (const char* sql : kCreate)
        execSql(db, sql);
    savepoint.release();
}

std::vector<StoredQuery> storedQueries(sqlite3* db) {
    std::vector<StoredQuery> out;
    if (!tableExists(db, kQueries)) return out;
    Statement stmt(db, "SELECT Name, SQL FROM MSysQueries");
    while (stmt.step())
        out.push_back({stmt.columnText(0), stmt.columnText(1)});
    return out;
}

void insertQuery(sqlite3* db, std::string_view name, std::string_view sql) {
    Statement stmt(db, "INSERT INTO MSysQueries (Name, SQL, DateCreate, DateUpdate) "
                       "VALUES (?1, ?2, ?3, ?3)");
    stmt.bindText(1, name);
    stmt.bindText(2, sql);
    stmt.bindText(3, nowIsoText());
    stmt.step();
}

bool updateQuery(sqlite3* db, std::string_view name, std::string_view sql) {
    Statement stmt(db, "UPDATE MSysQueries SET SQL = ?2, DateUpdate = ?3 WHERE Name = ?1 "
                       "COLLATE JETNOCASE");
    stmt.bindText(1, name);
    stmt.bindText(2, sql);
    stmt.bindText(3, nowIsoText());
    stmt.step();
    // sqlite3_changes counts the rows touched by this connection's last statement, so zero means
    // no name matched.
    return sqlite3_changes(db) > 0;
}

bool deleteQuery(sqlite3* db, std::string_view name) {
    Statement stmt(db, "DELETE FROM MSysQueries WHERE Name = ?1 COLLATE JETNOCASE");
    stmt.bindText(1, name);
    stmt.step();
    return sqlite3_changes(db) > 0;
}

std::vector<DocumentRow> documents(sqlite3* db) {
    std::vector<DocumentRow> out;
    if (!tableExists(db, kObjects)) return out;
    Statement stmt(db, "SELECT Container, Name FROM MSysObjects ORDER BY Id");
    while (stmt.step())
        out.push_back({stmt.columnText(0), stmt.columnText(1)});
    return out;
}

void insertDocument(sqlite3* db, std::string_view container, std::string_view name) {
    // Container and Name carry no uniqueness, so inserting the same pair twice yields two rows.
    Statement stmt(db, "INSERT INTO MSysObjects (Name, Container, DateCreate, DateUpdate) "
                       "VALUES (?1, ?2, ?3, ?3)");
    stmt.bindText(1, name);
    stmt.bindText(2, container);
    stmt.bindText(3, nowIsoText());
    stmt.step();
}

std::vector<std::string> readDeniedTables(sqlite3* db) {
    std::vector<std::string> out;
    if (!tableExists(db, kAces)) return out;
    Statement stmt(db, "SELECT ObjectName FROM MSysACEs WHERE ReadDenied <> 0");
    while (stmt.step())
        out.push_back(stmt.columnText(0));
    return out;
}

void setReadDenied(sqlite3* db, std::string_view table, bool denied) {
    Statement stmt(db, "INSERT INTO MSysACEs (ObjectName, ReadDenied) VALUES (?1, ?2) "
                       "ON CONFLICT(ObjectName) DO UPDATE SET ReadDenied = excluded.ReadDenied");
    stmt.bindText(1, table);
    // True is stored as -1, matching Jet's yes/no, and readDeniedTables treats any nonzero value
    // as denied.
    stmt.bindInt(2, denied ? -1 : 0);
    stmt.step();
}

void setProperty(sqlite3* db, std::string_view name, std::string_view value) {
    Statement stmt(db, "INSERT INTO MSysDbProperties (Name, Value) VALUES (?1, ?2) "
                       "ON CONFLICT(Name) DO UPDATE SET Value = excluded.Value");
    stmt.bindText(1, name);
    stmt.bindText(2, value);
    stmt.step();
}

std::string property(sqlite3* db, std::string_view name) {
    if (!tableExists(db, kProperties)) return {};
    Statement stmt(db, "SELECT Value FROM MSysDbProperties WHERE Name = ?1");
    stmt.bindText(1, name);
    return stmt.step() ? stmt.columnText(0) : std::string();
}

std::vector<UnreadTable> unreadTables(sqlite3* db) {
    std::vector<UnreadTable> out;
    const std::string text = property(db, kUnreadTables);
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        const std::size_t tab = line.find('\t');
        // Lines without a tab are skipped, and the reason is everything after the first tab.
        // "Orders<TAB>page damaged", a newline, then "Log" yields one entry for Orders and drops
        // Log.
        if (tab != std::string::npos) out.push_back({line.substr(0, tab), line.substr(tab + 1)});
        // After the last line, start passes the end, so a trailing newline adds nothing.
        start = end + 1;
    }
    return out;
}

} // namespace tabulon::engine::catalog
