#include "core/data/jetsql/GroupingCheck.h"

#include "core/base/CaseFold.h"
#include "core/data/jetsql/JetFunctions.h"
#include "core/data/jetsql/SyntaxError.h"

namespace tabulon::jetsql {
namespace {

bool isAggregateCall(const Expr& e) {
    if (e.kind != ExprKind::Call) return false;
    const JetFunction* f = findJetFunction(e.op);
    return f && f->form == CallForm::Aggregate;
}

std::string written(const Expr& name) {
    std::string out = name.parts[0];
    for (std::size_t i = 1; i < name.parts.size(); ++i)
        out += name.separators[i - 1] + name.parts[i];
    return out;
}

} // namespace

GroupingCheck::GroupingCheck(std::string_view sql, const Scope& scope,
                             const std::vector<ExprPtr>& groupBy)
    : m_sql(sql), m_scope(scope), m_groupBy(groupBy) {}

void GroupingCheck::check(const Expr& e) const {
    if (const Expr* bad = ungrouped(e))
        throwAt(JetErrorCode::NotPartOfAggregate, m_sql, bad->pos,
                "'" + written(*bad) + "' is neither grouped nor inside an aggregate function");
}

// A name of one of this query's own sources (not an alias, not a parameter,
// not a field of an enclosing query) that no GROUP BY term names.
bool GroupingCheck::isGroupedColumn(const Expr& name) const {
    auto r = resolveName(m_scope, name.parts, m_sql, name.pos);
    if (!r || !r->source) return true;
    bool own = false;
    for (const auto& s : m_scope.sources)
        own = own || &s == r->source;
    if (!own) return true;
    for (const auto& g : m_groupBy) {
        if (g->kind != ExprKind::Name) continue;
        auto gr = resolveName(m_scope, g->parts, m_sql, g->pos);
        if (gr && gr->source == r->source && equalsNoCase(gr->column, r->column)) return true;
    }
    return false;
}

const Expr* GroupingCheck::ungrouped(const Expr& e) const {
    if (isAggregateCall(e)) return nullptr;
    // A grouped expression may be shown whole: GROUP BY Year(d) allows Year(d).
    const std::string text = toJet(e);
    for (const auto& g : m_groupBy)
        if (equalsNoCase(toJet(*g), text)) return nullptr;
    if (e.kind == ExprKind::Name) return isGroupedColumn(e) ? nullptr : &e;
    for (const auto& a : e.args)
        if (const Expr* bad = ungrouped(*a)) return bad;
    return nullptr; // subqueries are checked as queries of their own
}

} // namespace tabulon::jetsql
