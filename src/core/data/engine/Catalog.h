// The engine's own tables inside a native database: stored queries
// (MSysQueries), documents of the containers other than Tables
// (MSysObjects), read permissions (MSysACEs) and facts about the file
// (MSysDbProperties). docs/native-format.md describes them.
#pragma once

#include <sqlite3.h>

#include <string>
#include <string_view>
#include <vector>

namespace tabulon::engine::catalog {

inline constexpr std::string_view kQueries = "MSysQueries";
inline constexpr std::string_view kObjects = "MSysObjects";
inline constexpr std::string_view kAces = "MSysACEs";
inline constexpr std::string_view kProperties = "MSysDbProperties";

// One of the tables above (letter case ignored). User statements may not
// change them: dropping MSysACEs would lift every read permission.
bool isCatalogTable(std::string_view name);

// Creates whichever catalog tables are missing.
void ensureCatalog(sqlite3* db);
bool tableExists(sqlite3* db, std::string_view name);

struct StoredQuery {
    std::string name;
    std::string sql;
};
// Every stored query; empty when the catalog table is absent.
std::vector<StoredQuery> storedQueries(sqlite3* db);
void insertQuery(sqlite3* db, std::string_view name, std::string_view sql);
// False when no query has that name.
bool updateQuery(sqlite3* db, std::string_view name, std::string_view sql);
bool deleteQuery(sqlite3* db, std::string_view name);

struct DocumentRow {
    std::string container;
    std::string name;
};
std::vector<DocumentRow> documents(sqlite3* db);
void insertDocument(sqlite3* db, std::string_view container, std::string_view name);

// Names of the tables marked unreadable (MSysACEs itself is not listed: it
// is always unreadable).
std::vector<std::string> readDeniedTables(sqlite3* db);
void setReadDenied(sqlite3* db, std::string_view table, bool denied);

void setProperty(sqlite3* db, std::string_view name, std::string_view value);
// Empty when the property or the catalog table is absent.
std::string property(sqlite3* db, std::string_view name);

// A copy of an Access file names the tables it could not read whole
// (property UnreadTables, one "name<TAB>why" a line) and says why its stored
// queries are missing (UnreadQueries).
inline constexpr std::string_view kUnreadTables = "UnreadTables";
inline constexpr std::string_view kUnreadQueries = "UnreadQueries";
struct UnreadTable {
    std::string name;
    std::string reason;
};
std::vector<UnreadTable> unreadTables(sqlite3* db);

} // namespace tabulon::engine::catalog
