// Writes a SELECT (with its UNIONs) as SQLite text and works out the columns
// of its answer, as Jet would name and type them.
#pragma once

#include "core/data/jetsql/Ast.h"
#include "core/data/jetsql/EmitContext.h"
#include "core/data/jetsql/Scope.h"

#include <string>
#include <string_view>

namespace tabulon::jetsql {

struct SelectResult {
    std::string sql;
    std::vector<ResultColumn> columns;
    std::optional<std::string> baseTable; // set only when rows may be updated
    std::string rowSql;
};

// outer: the enclosing query's scope for a correlated subquery, else null.
// updatable: whether to add the rowid column when the answer reads one table.
SelectResult emitSelect(EmitContext& ctx, std::string_view sql, const SelectStatement& select,
                        const Scope* outer, bool updatable);

// The FROM clause: fills scope.sources and returns the SQLite text.
std::string emitFrom(EmitContext& ctx, std::string_view sql, const SelectCore& core, Scope& scope);

// A table or stored query by name, for FROM and for the targets of actions.
// Throws 3078 when neither exists.
struct NamedSource {
    std::string sql; // "Stored" or "(SELECT ...)"
    ScopeSource source;
    bool isQuery = false;
};
NamedSource resolveNamedSource(EmitContext& ctx, std::string_view sql, const std::string& name,
                               std::size_t pos);

} // namespace tabulon::jetsql
