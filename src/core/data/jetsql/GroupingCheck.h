// Jet refuses a grouped or aggregate query that shows a field of its own
// sources outside every aggregate and every GROUP BY term (error 3122):
// SQLite would quietly show the field of an arbitrary row.
#pragma once

#include "core/data/jetsql/Ast.h"
#include "core/data/jetsql/Scope.h"

#include <string_view>
#include <vector>

namespace tabulon::jetsql {

class GroupingCheck {
public:
    GroupingCheck(std::string_view sql, const Scope& scope, const std::vector<ExprPtr>& groupBy);

    // Throws 3122 naming the first field of e that is neither grouped nor
    // inside an aggregate.
    void check(const Expr& e) const;

private:
    const Expr* ungrouped(const Expr& e) const;
    bool isGroupedColumn(const Expr& name) const;

    std::string_view m_sql;
    const Scope& m_scope;
    const std::vector<ExprPtr>& m_groupBy;
};

} // namespace tabulon::jetsql
