#include "core/data/engine/NativeSchema.h"

#include "core/base/CaseFold.h"
#include "core/data/engine/Catalog.h"
#include "core/data/engine/SqliteSupport.h"

namespace tabulon::engine {

std::vector<ColumnInfo> readColumns(sqlite3* db, const std::string& table) {
    // LIKE matches letters in any case, so this detects AUTOINCREMENT written in any case in the
    // table's CREATE text.
    Statement sql(db, "SELECT sql LIKE '%AUTOINCREMENT%' FROM sqlite_master WHERE name = ?1");
    sql.bindText(1, table);
    const bool autoIncrement = sql.step() && sql.columnInt(0) != 0;
    std::vector<ColumnInfo> columns;
    int keyColumns = 0;
    Statement info(db, "SELECT name, type, \"notnull\", pk FROM pragma_table_info(?1)");
    info.bindText(1, table);
    std::size_t keyAt = 0;
    while (info.step()) {
        ColumnInfo c{info.columnText(0), columnTypeFromDeclared(info.columnText(1)),
                     info.columnInt(2) != 0};
        // A pk value above 0 marks a key column; keyAt keeps the position of the last one seen.
        if (info.columnInt(3) > 0) {
            ++keyColumns;
            keyAt = columns.size();
        }
        columns.push_back(std::move(c));
    }
    // Only a single-column Long key of an AUTOINCREMENT table becomes an AutoNumber; a two-column
    // key gives keyColumns 2 and is left unchanged.
    if (autoIncrement && keyColumns == 1 && columns[keyAt].type.type == DaoType::Long) {
        columns[keyAt].type.autoNumber = true;
        columns[keyAt].notNull = false; // the engine numbers it
    }
    return columns;
}

void NativeSchema::refresh() const {
    Statement version(m_db, "PRAGMA schema_version");
    const int current = version.step() ? static_cast<int>(version.columnInt(0)) : 0;
    // Unchanged schema version: the cached map, with its lazily read columns, is still valid.
    if (current == m_version) return;
    m_byFoldedName.clear();
    Statement list(m_db, "SELECT name, type FROM sqlite_master WHERE type IN ('table', 'view') "
                         "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'");
    while (list.step()) {
        Entry entry;
        entry.name = list.columnText(0);
        entry.isView = list.columnText(1) == "view";
        // emplace keeps the first entry when two names fold to the same key.
        m_byFoldedName.emplace(foldCase(entry.name), std::move(entry));
    }
    m_version = current;
}

jetsql::SchemaTable NativeSchema::readTable(const Entry& entry) const {
    jetsql::SchemaTable table;
    table.name = entry.name;
    for (auto& c : readColumns(m_db, entry.name))
        table.columns.push_back({c.name, c.type});
    if (entry.isView) {
        table.hasRowid = false;
    } else {
        // WITHOUT ROWID tables have no rowid to select.
        sqlite3_stmt* probe = nullptr;
        const std::string sql = "SELECT rowid FROM " + quoteIdentifier(entry.name);
        // Preparing succeeds only if the table has a rowid; the statement is finalized without
        // ever being stepped.
        table.hasRowid = sqlite3_prepare_v2(m_db, sql.c_str(), -1, &probe, nullptr) == SQLITE_OK;
        sqlite3_finalize(probe);
    }
    return table;
}

std::optional<jetsql::SchemaTable> NativeSchema::findTable(std::string_view name) const {
    refresh();
    auto it = m_byFoldedName.find(foldCase(name));
    if (it == m_byFoldedName.end()) return std::nullopt;
    // Columns are read once per entry and reused until refresh rebuilds the map.
    if (!it->second.table) it->second.table = readTable(it->second);
    return it->second.table;
}

std::optional<std::string> NativeSchema::storedTableName(std::string_view name) const {
    refresh();
    auto it = m_byFoldedName.find(foldCase(name));
    if (it == m_byFoldedName.end()) return std::nullopt;
    return it->second.name;
}

std::vector<std::string> NativeSchema::tableNames() const {
    refresh();
    std::vector<std::string> names;
    for (const auto& [folded, entry] : m_byFoldedName)
        if (!entry.isView) names.push_back(entry.name);
    return names;
}

std::optional<jetsql::SchemaQuery> NativeSchema::findQuery(std::string_view name) const {
    // Without the catalog table there are no stored queries, and the missing table is never read.
    if (!hasTable(catalog::kQueries)) return std::nullopt;
    for (auto& q : catalog::storedQueries(m_db))
        if (equalsNoCase(q.name, name)) return jetsql::SchemaQuery{q.name, q.sql};
    return std::nullopt;
}

} // namespace tabulon::engine
