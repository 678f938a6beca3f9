// What the translator may ask about a native database, answered from the
// connection itself: tables and their columns from SQLite, stored queries
// from MSysQueries. Table lists are cached until SQLite's schema_version
// says the schema changed (another connection's CREATE TABLE included).
#pragma once

#include "core/data/jetsql/Translator.h"

#include <sqlite3.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tabulon::engine {

struct ColumnInfo {
    std::string name;
    ColumnType type;
    bool notNull = false;
};

// The columns of a table as Jet sees them: an INTEGER PRIMARY KEY of a table
// declared AUTOINCREMENT is an AutoNumber.
std::vector<ColumnInfo> readColumns(sqlite3* db, const std::string& table);

class NativeSchema : public jetsql::SchemaProvider {
public:
    explicit NativeSchema(sqlite3* db) : m_db(db) {}

    std::optional<jetsql::SchemaTable> findTable(std::string_view name) const override;
    std::optional<jetsql::SchemaQuery> findQuery(std::string_view name) const override;

    // Stored names of every table (not views), SQLite's own tables left out.
    std::vector<std::string> tableNames() const;
    bool hasTable(std::string_view name) const { return storedTableName(name).has_value(); }
    // The stored spelling of a table or view name given in any letter case.
    std::optional<std::string> storedTableName(std::string_view name) const;

private:
    struct Entry {
        std::string name;
        bool isView = false;
        mutable std::optional<jetsql::SchemaTable> table; // read on first use
    };
    void refresh() const;
    jetsql::SchemaTable readTable(const Entry& entry) const;

    sqlite3* m_db;
    mutable int m_version = -1;
    mutable std::map<std::string, Entry> m_byFoldedName;
};

} // namespace tabulon::engine
