#include "tools/jetread/NativeWriter.h"

#include "core/base/JetError.h"
#include "core/data/engine/SqliteSupport.h"
#include "core/data/jetsql/SqlText.h"

#include <sqlite3.h>

namespace tabulon::jetread {

namespace {

constexpr const char* kCatalog[] = {
    "CREATE TABLE MSysQueries (Name TEXT(255) COLLATE NOCASE PRIMARY KEY, SQL LONGTEXT NOT NULL, "
    "DateCreate DATETIME, DateUpdate DATETIME)",
    "CREATE TABLE MSysObjects (Id INTEGER PRIMARY KEY AUTOINCREMENT, Name TEXT(255) NOT NULL, "
    "Container TEXT(64) NOT NULL, DateCreate DATETIME, DateUpdate DATETIME)",
    "CREATE TABLE MSysACEs (ObjectName TEXT(255) COLLATE NOCASE PRIMARY KEY, "
    "ReadDenied YESNO NOT NULL DEFAULT 0)",
    "CREATE TABLE MSysDbProperties (Name TEXT(64) COLLATE NOCASE PRIMARY KEY, Value LONGTEXT)",
};

} // namespace

NativeWriter::NativeWriter(const std::string& path) {
    const int rc =
        sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) throw engine::sqliteError(m_db, rc, "creating " + path, "DBEngine");
    for (const char* sql : {"PRAGMA journal_mode=OFF", "PRAGMA synchronous=OFF", "BEGIN"})
        engine::execSql(m_db, sql, "DBEngine");
    for (const char* sql : kCatalog)
        engine::execSql(m_db, sql, "DBEngine");
}

NativeWriter::~NativeWriter() {
    m_insert.reset();
    sqlite3_close(m_db);
}

void NativeWriter::beginTable(const SourceTable& table) {
    m_insert.reset();
    std::string create = "CREATE TABLE " + engine::quoteIdentifier(table.name) + " (";
    std::string insert = "INSERT INTO " + engine::quoteIdentifier(table.name) + " VALUES (";
    // An AutoNumber that is the whole key becomes SQLite's row id, which the
    // engine numbers as Jet would.
    const bool autoNumberKey =
        table.primaryKey.size() == 1 && table.columns[table.primaryKey[0]].type.autoNumber;
    for (size_t i = 0; i < table.columns.size(); ++i) {
        const SourceColumn& c = table.columns[i];
        if (i) {
            create += ", ";
            insert += ", ";
        }
        create += engine::quoteIdentifier(c.name) + " ";
        if (autoNumberKey && table.primaryKey[0] == static_cast<int>(i))
            create += "INTEGER PRIMARY KEY AUTOINCREMENT";
        else
            create += declaredTypeFor(c.type);
        if (c.type.type == DaoType::Text || c.type.type == DaoType::Memo)
            create += " COLLATE NOCASE";
        else if (c.type.type == DaoType::Boolean && c.unreadable.empty())
            create += " NOT NULL DEFAULT 0"; // Jet's Yes/No is never Null
        insert += "?" + std::to_string(i + 1);
    }
    if (!table.primaryKey.empty() && !autoNumberKey) {
        create += ", PRIMARY KEY (";
        for (size_t k = 0; k < table.primaryKey.size(); ++k)
            create +=
                (k ? ", " : "") + engine::quoteIdentifier(table.columns[table.primaryKey[k]].name);
        create += ")";
    }
    engine::execSql(m_db, create + ")", "DBEngine");
    for (size_t i = 0; i < table.columns.size(); ++i)
        if (table.columns[i].type.autoNumber &&
            !(autoNumberKey && table.primaryKey[0] == static_cast<int>(i)))
            engine::execSql(m_db, jetsql::counterNumberingSql(table.name, table.columns[i].name),
                            "DBEngine");
    m_insert = std::make_unique<engine::Statement>(m_db, insert + ")", "DBEngine");
}

void NativeWriter::addRow(const std::vector<Cell>& cells) {
    engine::Statement& st = *m_insert;
    for (size_t i = 0; i < cells.size(); ++i) {
        const Cell& c = cells[i];
        const int index = static_cast<int>(i) + 1;
        switch (c.kind) {
        case Cell::Null:
            st.bindNull(index);
            break;
        case Cell::Integer:
            st.bindInt(index, c.integer);
            break;
        case Cell::Real:
            st.bindDouble(index, c.real);
            break;
        case Cell::Text:
            st.bindText(index, c.bytes);
            break;
        case Cell::Blob:
            st.bindBlob(index, c.bytes.data(), c.bytes.size());
            break;
        }
    }
    st.step();
    st.reset();
}

void NativeWriter::discardRows(const SourceTable& table) {
    engine::execSql(m_db, "DELETE FROM " + engine::quoteIdentifier(table.name), "DBEngine");
}

void NativeWriter::addQuery(const std::string& name, const std::string& sql) {
    engine::Statement st(m_db, "INSERT OR REPLACE INTO MSysQueries (Name, SQL) VALUES (?1, ?2)",
                         "DBEngine");
    st.bindText(1, name);
    st.bindText(2, sql);
    st.step();
}

void NativeWriter::addDocument(const std::string& name, const std::string& container) {
    engine::Statement st(m_db, "INSERT INTO MSysObjects (Name, Container) VALUES (?1, ?2)",
                         "DBEngine");
    st.bindText(1, name);
    st.bindText(2, container);
    st.step();
}

void NativeWriter::setProperty(const std::string& name, const std::string& value) {
    engine::Statement st(m_db, "INSERT OR REPLACE INTO MSysDbProperties VALUES (?1, ?2)",
                         "DBEngine");
    st.bindText(1, name);
    st.bindText(2, value);
    st.step();
}

void NativeWriter::commit() {
    m_insert.reset();
    engine::execSql(m_db, "COMMIT", "DBEngine");
}

} // namespace tabulon::jetread
