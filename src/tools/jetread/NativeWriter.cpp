/*
 * Builds the SQLite copy inside a single transaction opened by the constructor and ended by
 * `commit`. Each table is written by `beginTable`, then `addRow` once per row, then `endTable`.
 * `beginTable` creates the table and prepares one insert that `addRow` reuses, and `endTable` adds
 * the indexes once the rows are in. Catalog entries and properties go through the engine's catalog
 * functions. Anything that cannot be expressed in SQLite gathers in m_notCarried for the caller to
 * record.
 */
#include "tools/jetread/NativeWriter.h"

#include "core/base/JetError.h"
#include "core/data/engine/Catalog.h"
#include "core/data/engine/SqliteSupport.h"
#include "core/data/jetfile/ColumnRules.h"
#include "core/data/jetsql/NativeColumn.h"
#include "core/data/jetsql/SqlText.h"

#include <sqlite3.h>

namespace tabulon::jetread {

// m_db may be set even when opening fails, and sqliteError uses it for the message.
NativeWriter::NativeWriter(const std::string& path) {
    const int rc =
        sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) throw engine::sqliteError(m_db, rc, "creating " + path, "DBEngine");
    // Journaling and syncing are off for speed. BEGIN holds every later write in one transaction.
    for (const char* sql : {"PRAGMA journal_mode=OFF", "PRAGMA synchronous=OFF", "BEGIN"})
        engine::execSql(m_db, sql, "DBEngine");
    // The engine's catalog tables are created first, inside the same transaction.
    engine::catalog::ensureCatalog(m_db);
}

NativeWriter::~NativeWriter() {
    // The prepared insert is finalized first; sqlite3_close returns SQLITE_BUSY while statements
    // are still open.
    m_insert.reset();
    sqlite3_close(m_db);
}

void NativeWriter::beginTable(const SourceTable& table,
                              const std::vector<SourceRelationship>& references) {
    // The table is copied because endTable needs its indexes and columns after the caller's table
    // is gone.
    m_insert.reset();
    m_table = table;
    const std::string tableName = engine::quoteIdentifier(table.name);
    std::string create = "CREATE TABLE " + tableName + " (";
    std::string insert = "INSERT INTO " + tableName + " VALUES (";
    // An AutoNumber that is the whole key becomes SQLite's row id, which the
    // engine numbers as Jet would; AUTOINCREMENT continues after the highest
    // value copied.
    const bool autoNumberKey =
        table.primaryKey.size() == 1 && table.columns[table.primaryKey[0]].type.autoNumber;
    auto inKey = [&](size_t i) {
        for (int k : table.primaryKey)
            if (k == static_cast<int>(i)) return true;
        return false;
    };
    // Records a default or rule that could not be translated, one line each, for SchemaNotCarried.
    auto skip = [&](const SourceColumn& c, const std::string& what, const std::string& text) {
        m_notCarried += "[" + table.name + "].[" + c.name + "]: " + what + " " + text + "\n";
    };
    for (size_t i = 0; i < table.columns.size(); ++i) {
        const SourceColumn& c = table.columns[i];
        const std::string column = engine::quoteIdentifier(c.name);
        if (i) {
            create += ", ";
            insert += ", ";
        }
        const bool isAutoNumberKey = autoNumberKey && table.primaryKey[0] == static_cast<int>(i);
        // Values of an unreadable column are copied as Null: no rule can hold.
        const bool readable = c.unreadable.empty();
        // nativeColumnSql is given the name, the type, required-or-key, whether this is the row-id
        // key, and whether the column is unreadable.
        create += jetsql::nativeColumnSql(
            {c.name, c.type, c.required || inKey(i), isAutoNumberKey, !readable});
        // Parameters ?1..?n follow column order, matching addRow's index i+1, so cells must come
        // in that order.
        insert += "?" + std::to_string(i + 1);
        if (isAutoNumberKey || !readable) continue;
        // Defaults of Boolean columns are left out without a report.
        if (!c.defaultValue.empty() && c.type.type != DaoType::Boolean) {
            // An empty result means the Jet expression has no SQLite form, so it is reported
            // instead.
            if (auto value = jetfile::sqliteDefault(c.defaultValue, c.type))
                create += " DEFAULT (" + *value + ")";
            else
                skip(c, "default value", c.defaultValue);
        }
        if (!c.validationRule.empty()) {
            if (auto check = jetfile::sqliteCheck(c.validationRule, column, c.type))
                create += " CHECK (" + *check + ")";
            else
                skip(c, "validation rule", c.validationRule);
        }
    }
    // A single AutoNumber key is already the column's own row id, so only other keys need this
    // table constraint.
    if (!table.primaryKey.empty() && !autoNumberKey) {
        create += ", PRIMARY KEY (";
        for (size_t k = 0; k < table.primaryKey.size(); ++k)
            create +=
                (k ? ", " : "") + engine::quoteIdentifier(table.columns[table.primaryKey[k]].name);
        create += ")";
    }
    for (const SourceRelationship& r : references) {
        auto list = [](const std::vector<std::string>& names) {
            std::string out;
            for (const auto& n : names)
                out += (out.empty() ? "" : ", ") + engine::quoteIdentifier(n);
            return out;
        };
        create += ", CONSTRAINT " + engine::quoteIdentifier(r.name) + " FOREIGN KEY (" +
                  list(r.childColumns) + ") REFERENCES " + engine::quoteIdentifier(r.parent) +
                  " (" + list(r.parentColumns) + ")";
        // The cascade options are carried over; without them SQLite's default applies.
        if (r.cascadeUpdate) create += " ON UPDATE CASCADE";
        if (r.cascadeDelete) create += " ON DELETE CASCADE";
    }
    engine::execSql(m_db, create + ")", "DBEngine");
    // Counter numbering is set up after CREATE TABLE because its SQL names the table.
    for (size_t i = 0; i < table.columns.size(); ++i)
        if (jetsql::needsCounterNumbering(
                {table.columns[i].name, table.columns[i].type, false,
                 autoNumberKey && table.primaryKey[0] == static_cast<int>(i)}))
            engine::execSql(m_db, jetsql::counterNumberingSql(table.name, table.columns[i].name),
                            "DBEngine");
    // Prepared once per table and reused by every addRow.
    m_insert = std::make_unique<engine::Statement>(m_db, insert + ")", "DBEngine");
}

void NativeWriter::endTable() {
    m_insert.reset();
    // Indexes are built after the rows, so a unique clash fails the index, not the insert of a
    // row.
    for (const SourceIndex& index : m_table.indexes) {
        // Index names are per table in Jet and per database in SQLite: a
        // name already taken gets its table's name in front.
        engine::Statement taken(m_db, "SELECT 1 FROM sqlite_master WHERE name = ?1 COLLATE NOCASE",
                                "DBEngine");
        taken.bindText(1, index.name);
        // For example, an index Name in table Orders, with Name already taken, becomes
        // "Orders.Name". The prefixed name is not checked again.
        const std::string name = taken.step() ? m_table.name + "." + index.name : index.name;
        std::string sql = std::string(index.unique ? "CREATE UNIQUE INDEX " : "CREATE INDEX ") +
                          engine::quoteIdentifier(name) + " ON " +
                          engine::quoteIdentifier(m_table.name) + " (";
        for (size_t k = 0; k < index.columns.size(); ++k)
            sql += (k ? ", " : "") +
                   engine::quoteIdentifier(m_table.columns[index.columns[k]].name) +
                   (index.descending[k] ? " DESC" : "");
        // A failed index is skipped and reported, and the remaining indexes are still tried.
        try {
            engine::execSql(m_db, sql + ")", "DBEngine");
        } catch (const JetError& e) {
            // Rows Jet took as distinct that SQLite does not (a case or
            // accent difference): keep the rows, report the index.
            m_notCarried +=
                "[" + m_table.name + "]: index " + index.name + " (" + e.description() + ")\n";
        }
    }
}

void NativeWriter::addRow(const std::vector<Cell>& cells) {
    engine::Statement& st = *m_insert;
    // Every cell is bound again for each row, so no value from the previous row carries over.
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
    // Reset lets the same statement run again for the next row.
    st.reset();
}

void NativeWriter::discardRows(const SourceTable& table) {
    // Only the rows go; the table and its constraints stay, and endTable still adds the indexes.
    engine::execSql(m_db, "DELETE FROM " + engine::quoteIdentifier(table.name), "DBEngine");
}

// The catalog's rows are written as the engine writes them, creation dates
// included.
void NativeWriter::addQuery(const std::string& name, const std::string& sql) {
    try {
        engine::catalog::insertQuery(m_db, name, sql);
    } catch (const JetError& e) {
        // When a name is listed twice, the first query is kept and the later one is reported.
        if (e.code() != JetErrorCode::DuplicateKey) throw;
        m_notCarried += "query " + name + ": listed twice, the first kept\n";
    }
}

void NativeWriter::addDocument(const std::string& name, const std::string& container) {
    engine::catalog::insertDocument(m_db, container, name);
}

void NativeWriter::setProperty(const std::string& name, const std::string& value) {
    engine::catalog::setProperty(m_db, name, value);
}

void NativeWriter::commit() {
    // The insert is finalized before COMMIT.
    m_insert.reset();
    engine::execSql(m_db, "COMMIT", "DBEngine");
}

} // namespace tabulon::jetread
