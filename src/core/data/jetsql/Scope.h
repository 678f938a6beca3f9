// What names mean inside one SELECT: the sources of its FROM clause, the
// aliases of its output, and the enclosing query for correlated subqueries.
#pragma once

#include "core/base/DaoType.h"

#include <optional>
#include <string>
#include <vector>

namespace tabulon::jetsql {

struct ScopeColumn {
    std::string name; // as stored
    std::optional<ColumnType> type;
};

struct ScopeSource {
    std::string name;    // how the statement refers to it: the alias, else the table
    std::string sqlName; // what the SQLite text calls it (empty: an unnamed subquery)
    std::string table;   // stored table name when it is a plain table
    std::vector<ScopeColumn> columns;
    bool hasRowid = false; // a stored table whose rows SQLite numbers
};

struct OutputAlias {
    std::string name;
    std::string sql; // the aliased expression, substituted where the alias is used
    std::optional<ColumnType> type;
    bool aggregate = false;
};

struct Scope {
    std::vector<ScopeSource> sources;
    std::vector<OutputAlias> aliases;
    const Scope* outer = nullptr;
};

struct ResolvedColumn {
    std::string sql;
    std::optional<ColumnType> type;
    std::string column;                  // stored column name
    const ScopeSource* source = nullptr; // nullptr for an output alias
    bool aggregate = false;
};

// Looks a name up as Jet does: a column of a source in this scope, then an
// output alias, then the enclosing scopes. nullopt means it is a parameter.
// Throws 3075 when an unqualified name is a column of two sources.
std::optional<ResolvedColumn> resolveName(const Scope& scope, const std::vector<std::string>& parts,
                                          std::string_view sql, std::size_t pos);

const ScopeSource* findSource(const Scope& scope, std::string_view name);

} // namespace tabulon::jetsql
