/*
 * Turns a parsed SELECT into SQLite text that behaves as Jet does. emitSelect writes each core
 * with a CoreWriter, which emits the FROM clause into the core's Scope, resolves the select list
 * against it, names output columns as Jet would and checks grouping. The writer returns the core
 * as pieces: full body, select list, FROM-to-HAVING tail and TOP limit. emitSelect then adds ORDER
 * BY and wraps those pieces for TOP with ties, TOP PERCENT or UNION. A single-table query that may
 * be updated also gets a rowid column and a statement that reads one row by rowid.
 */
#include "core/data/jetsql/SelectEmitter.h"

#include "core/base/CaseFold.h"
#include "core/data/jetsql/ExprEmitter.h"
#include "core/data/jetsql/GroupingCheck.h"
#include "core/data/jetsql/JetFunctions.h"
#include "core/data/jetsql/SqlText.h"
#include "core/data/jetsql/SyntaxError.h"

#include <algorithm>
#include <charconv>
#include <memory>
#include <unordered_map>
#include <unordered_set>

namespace tabulon::jetsql {
namespace {

// Appended to text terms in sorting, grouping and duplicate removal, so letter case is ignored as
// in Jet.
constexpr std::string_view kCollate = " COLLATE JETNOCASE";
// Helper columns for the TOP wrappers: rank for ties, row and rows for PERCENT. Each wrapper's
// outer SELECT lists only the output names, so these never reach the answer.
constexpr std::string_view kRankColumn = "Tabulon rank";
constexpr std::string_view kRowColumn = "Tabulon row";
constexpr std::string_view kRowsColumn = "Tabulon rows";

struct OutputItem {
    std::string sql;
    ResultColumn column;
    bool plain = false;     // one column, named after it
    std::string sourceName; // for "T.Name" when two sources give the same name
};

struct CoreResult {
    std::string body; // SELECT ... HAVING ..., without ORDER BY or LIMIT
    std::unique_ptr<Scope> scope;
    std::vector<OutputItem> items;
    std::string limit;
    bool percent = false; // limit is a share of the rows, in percent
    std::string rowidSql; // set when rows may be updated
    // listSql is SELECT [DISTINCT] and the list without FROM, so wrappers can add window columns
    // before the tail.
    std::string listSql;
    std::string tail; // FROM ... HAVING, kept when rows may not be updated
    std::string fromSql;
    std::string baseTable;
    bool grouped = false; // aggregate or GROUP BY: ORDER BY may sort by groups only
};

// "SumOfPrice": Jet's name for an aggregate of one field.
std::string aggregateName(const Expr& e, const Emitted& arg) {
    // Only a one-argument aggregate over a plain name gets a name: Sum([Price]) gives SumOfPrice,
    // using the resolved column when there is one and otherwise the last written part. Any other
    // call gives empty, which makes the caller number the column.
    const JetFunction* f = findJetFunction(e.op);
    if (!f || f->form != CallForm::Aggregate || e.args.size() != 1) return {};
    if (e.args[0]->kind != ExprKind::Name) return {};
    std::string field = arg.plainColumn.empty() ? e.args[0]->parts.back() : arg.plainColumn;
    return std::string(f->jetName) + "Of" + field;
}

std::string sortTerm(const Emitted& e) {
    std::string v = ExprEmitter::asValue(e);
    // Values of a known non-text type are used as they are; anything else, including an unknown
    // type, gets the case-blind collation.
    return isKnownNonText(e.type) ? v : operand(v) + std::string(kCollate);
}

bool isConstant(const Expr& e) {
    return e.kind == ExprKind::Number || e.kind == ExprKind::Text || e.kind == ExprKind::Date ||
           e.kind == ExprKind::Boolean || e.kind == ExprKind::Null;
}

class CoreWriter {
public:
    CoreWriter(EmitContext& ctx, std::string_view sql, const Scope* outer)
        : m_ctx(ctx), m_sql(sql), m_outer(outer) {}

    // distinctText: the answer drops duplicates (DISTINCT, UNION), which Jet
    // finds without regard to letter case.
    CoreResult write(const SelectCore& core, bool updatable, bool distinctText) {
        CoreResult r;
        r.scope = std::make_unique<Scope>();
        r.scope->outer = m_outer;
        // FROM is emitted first, because the list and clauses resolve names against the sources it
        // puts into the scope.
        if (!core.from.empty()) r.fromSql = emitFrom(m_ctx, m_sql, core, *r.scope);
        ExprEmitter ex(m_ctx, m_sql, *r.scope);
        bool aggregate = false;
        // Unnamed computed items are called Expr1000, Expr1001 and so on, in list order within
        // each core; only items that reach the last naming branch use a number.
        int exprNumber = 1000;
        for (const auto& item : core.items) {
            if (item.expr->kind == ExprKind::Star) {
                expandStar(*item.expr, *r.scope, r.items);
                continue;
            }
            Emitted em = ex.emit(*item.expr);
            aggregate = aggregate || em.aggregate;
            OutputItem out;
            out.sql = ExprEmitter::asValue(em);
            out.column.type = em.type;
            if (!item.alias.empty()) {
                out.column.name = item.alias;
                // The alias goes into scope with its SQL, so WHERE, GROUP BY, HAVING and ORDER BY
                // of this core can name it.
                r.scope->aliases.push_back({item.alias, out.sql, em.type, em.aggregate});
            } else if (!em.plainColumn.empty()) {
                out.column.name = em.plainColumn;
                out.plain = true;
                out.sourceName = em.plainSource->name;
            } else if (item.expr->kind == ExprKind::Call &&
                       !(out.column.name = aggregateName(*item.expr, argOf(ex, *item.expr)))
                            .empty()) {
            } else {
                // Reached only when there is no alias, no plain column and no aggregate name; the
                // aggregate name is assigned inside the preceding condition, whose branch body is
                // empty.
                out.column.name = "Expr" + std::to_string(exprNumber++);
            }
            // baseColumn is set only for a stored table, not a subquery, and it is cleared below
            // unless rows may be updated.
            if (!em.plainColumn.empty() && !em.plainSource->table.empty())
                out.column.baseColumn = em.plainColumn;
            r.items.push_back(std::move(out));
        }
        nameDuplicates(r.items, core);
        // aggregate reflects the select list only, so HAVING alone, without GROUP BY or a list
        // aggregate, does not make the core grouped.
        r.grouped = aggregate || !core.groupBy.empty();
        if (r.grouped) {
            GroupingCheck grouping(m_sql, *r.scope, core.groupBy);
            for (const auto& item : core.items)
                if (item.expr->kind != ExprKind::Star) grouping.check(*item.expr);
            if (core.having) grouping.check(*core.having);
        }

        std::string list;
        for (std::size_t i = 0; i < r.items.size(); ++i) {
            const auto& it = r.items[i];
            list += i ? ", " : "";
            // Under DISTINCT or a plain UNION, text items carry the collation, so 'abc' and 'ABC'
            // count as one.
            bool collate = (distinctText || core.distinct) && isTextual(it.column.type);
            list += collate ? operand(it.sql) + std::string(kCollate) : it.sql;
            // AS is left out only where SQLite names the column the same way by itself: a plain,
            // uncollated column whose Jet name equals its stored base column. A renamed T.Name or
            // a subquery column gets AS.
            bool sqliteNamesIt = !collate && it.plain && it.column.name == it.column.baseColumn;
            if (!sqliteNamesIt) list += " AS " + quoteIdentifier(it.column.name);
        }
        std::string tail;
        if (!r.fromSql.empty()) tail += " FROM " + r.fromSql;
        if (core.where) {
            Emitted w = ex.emit(*core.where);
            // Aggregates in WHERE are refused before any SQL is returned.
            if (w.aggregate)
                throwAt(JetErrorCode::SyntaxErrorInExpression, m_sql, core.where->pos,
                        "Cannot have aggregate function in WHERE clause");
            tail += " WHERE " + w.sql;
        }
        if (!core.groupBy.empty()) {
            tail += " GROUP BY ";
            for (std::size_t i = 0; i < core.groupBy.size(); ++i)
                tail += (i ? ", " : "") + sortTerm(ex.emit(*core.groupBy[i]));
        }
        if (core.having) tail += " HAVING " + ex.emit(*core.having).sql;
        // DISTINCTROW is emulated only when there are no aggregates, no GROUP BY and no HAVING; in
        // any other case it leaves the text unchanged.
        if (core.distinctRow && !aggregate && core.groupBy.empty() && !core.having)
            tail += distinctRowGrouping(r.items, *r.scope);

        std::string head = core.distinct ? "SELECT DISTINCT " : "SELECT ";
        // Rows can be updated only from one named table with a rowid and without grouping,
        // DISTINCT, TOP or INTO.
        bool rowwise =
            updatable && core.from.size() == 1 && core.from[0]->kind == TableRef::Kind::Named &&
            core.groupBy.empty() && !core.having && !aggregate && !core.distinct && !core.top &&
            core.into.empty() && r.scope->sources.size() == 1 && r.scope->sources[0].hasRowid;
        if (rowwise) {
            // The rowid goes after the output columns; result.columns is built from items, so it
            // is not counted as an answer column.
            r.rowidSql = quoteIdentifier(r.scope->sources[0].sqlName) + ".rowid";
            r.baseTable = r.scope->sources[0].table;
            r.listSql = head + list + ", " + r.rowidSql;
            r.body = r.listSql + tail;
        } else {
            r.body = head + list + tail;
            r.listSql = head + list;
            r.tail = tail;
            // Answers that cannot be updated report no base column, so no field maps back to a
            // stored one.
            for (auto& it : r.items)
                it.column.baseColumn.clear();
        }
        if (core.top) r.limit = limitFor(core);
        r.percent = core.top && core.topPercent;
        return r;
    }

private:
    // The emitted argument of a one-argument call, for naming only.
    Emitted argOf(ExprEmitter& ex, const Expr& call) {
        // Emits the argument once more, only for its plainColumn; anything else gives an empty
        // Emitted.
        if (call.args.size() != 1 || call.args[0]->kind != ExprKind::Name) return {};
        return ex.emit(*call.args[0]);
    }

    // DISTINCTROW: one answer row per distinct combination of the rows of the
    // tables whose fields are shown. With the fields of all tables shown it
    // changes nothing; otherwise grouping by those tables' rowids does it.
    std::string distinctRowGrouping(const std::vector<OutputItem>& items, const Scope& scope) {
        // For `SELECT DISTINCTROW A.x FROM A INNER JOIN B ON ...`, used is {A} against two
        // sources, which gives GROUP BY on A's rowid. Any computed item, or a used source without
        // a rowid, leaves the query as written.
        std::vector<std::string> used;
        for (const auto& it : items) {
            if (!it.plain) return {}; // fields inside expressions: not tracked, left as is
            if (std::find(used.begin(), used.end(), it.sourceName) == used.end())
                used.push_back(it.sourceName);
        }
        if (used.size() >= scope.sources.size()) return {};
        std::string out;
        for (const auto& name : used) {
            const ScopeSource* s = findSource(scope, name);
            if (!s || !s->hasRowid) return {};
            out += (out.empty() ? " GROUP BY " : ", ") + quoteIdentifier(s->sqlName) + ".rowid";
        }
        return out;
    }

    void expandStar(const Expr& star, const Scope& scope, std::vector<OutputItem>& items) {
        // At least one source is needed; with T.* only that source's columns are added, in the
        // order they have in the scope.
        if (scope.sources.empty())
            throwAt(JetErrorCode::SyntaxErrorInExpression, m_sql, star.pos,
                    "'*' needs a FROM clause with at least one table");
        const ScopeSource* only = nullptr;
        if (!star.parts.empty()) {
            only = findSource(scope, star.parts[0]);
            if (!only)
                throwAt(JetErrorCode::SyntaxErrorInExpression, m_sql, star.pos,
                        "'" + star.parts[0] + ".*' names no table of the FROM clause");
        }
        for (const auto& s : scope.sources) {
            if (only && &s != only) continue;
            for (const auto& c : s.columns) {
                OutputItem out;
                // Columns of an unnamed subquery are written unqualified, since the subquery has
                // no name to qualify them by.
                out.sql = s.sqlName.empty()
                              ? quoteIdentifier(c.name)
                              : quoteIdentifier(s.sqlName) + "." + quoteIdentifier(c.name);
                out.column.name = c.name;
                out.column.type = c.type;
                if (!s.table.empty()) out.column.baseColumn = c.name;
                out.plain = true;
                out.sourceName = s.name;
                items.push_back(std::move(out));
            }
        }
    }

    // Two sources giving the same field name: Jet shows "People.Name" and
    // "Orders.Name". Two explicit aliases alike are an error.
    void nameDuplicates(std::vector<OutputItem>& items, const SelectCore& core) {
        // One pass over the items grouped by folded name keeps long select
        // lists linear.
        struct Group {
            const std::string* source = nullptr;
            bool mixed = false; // plain fields of more than one source
        };
        std::unordered_map<std::string, Group> plainGroups;
        std::unordered_set<std::string> computedNames;
        for (const auto& it : items) {
            std::string key = foldCase(it.column.name);
            // Computed names (aliases, aggregate names and Expr names) are compared only with each
            // other, ignoring case, and two alike fail.
            if (!it.plain) {
                if (!computedNames.insert(std::move(key)).second)
                    throwAt(JetErrorCode::DuplicateOutputAlias, m_sql, core.pos,
                            "Duplicate output alias '" + it.column.name + "'");
                continue;
            }
            // Plain fields are grouped by folded name, keeping the first source and whether
            // another source gave the same name.
            Group& g = plainGroups[std::move(key)];
            if (!g.source)
                g.source = &it.sourceName;
            else if (*g.source != it.sourceName)
                g.mixed = true;
        }
        // With People.Name and Orders.Name both selected, both become 'People.Name' and
        // 'Orders.Name'; a name given by one source only, even twice, stays as it is.
        for (auto& it : items)
            if (it.plain && !it.sourceName.empty() && plainGroups[foldCase(it.column.name)].mixed)
                it.column.name = it.sourceName + "." + it.column.name;
    }

    // TOP must parse fully as a number above zero, so TOP 0 or TOP 2.5 fails. With PERCENT it may
    // not exceed 100, and TOP 50 PERCENT gives "50".
    std::string limitFor(const SelectCore& core) {
        long long n = 0;
        const std::string& t = *core.top;
        auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), n);
        if (ec != std::errc() || end != t.data() + t.size() || n <= 0)
            throwAt(JetErrorCode::ReservedWordOrPunctuation, m_sql, core.pos,
                    "TOP needs a whole number greater than zero, found " + t);
        if (!core.topPercent) return std::to_string(n);
        if (n > 100)
            throwAt(JetErrorCode::ReservedWordOrPunctuation, m_sql, core.pos,
                    "TOP ... PERCENT cannot exceed 100");
        return std::to_string(n);
    }

    EmitContext& m_ctx;
    std::string_view m_sql;
    const Scope* m_outer;
};

// Jet's TOP n keeps every row that ties with the last one in the sort order.
std::string topWithTies(const CoreResult& c, const std::string& order) {
    std::string names;
    for (std::size_t i = 0; i < c.items.size(); ++i)
        names += (i ? ", " : "") + quoteIdentifier(c.items[i].column.name);
    std::string rank = quoteIdentifier(kRankColumn);
    // order.substr(1) drops the leading space of " ORDER BY ..." so it can be reused inside OVER.
    // With TOP 2 and sort values 10, 20, 20, 30, rank gives 1, 2, 2, 4, so three rows are kept.
    return "SELECT " + names + " FROM (" + c.listSql + ", rank() OVER (" + order.substr(1) +
           ") AS " + rank + c.tail + ") WHERE " + rank + " <= " + c.limit + " ORDER BY " + rank;
}

std::string outputNames(const CoreResult& c) {
    std::string names;
    for (std::size_t i = 0; i < c.items.size(); ++i)
        names += (i ? ", " : "") + quoteIdentifier(c.items[i].column.name);
    return names;
}

// TOP n PERCENT numbers the rows and counts them in one pass, so the query is
// written once (a count over a copy of it would double the text per level of
// nesting). Jet rounds the share up: TOP 10 PERCENT of 15 rows is 2 rows.
std::string topPercent(const CoreResult& c, const std::string& order, bool distinct) {
    std::string row = quoteIdentifier(kRowColumn);
    std::string rows = quoteIdentifier(kRowsColumn);
    const auto counted = [&](const std::string& by) {
        return ", row_number() OVER (" + by + ") AS " + row + ", count(*) OVER () AS " + rows;
    };
    // Numbering before DISTINCT would make every row distinct: number its
    // answer, which arrives in order.
    std::string inner = distinct || order.empty()
                            ? "SELECT *" + counted("") + " FROM (" + c.body + order + ")"
                            : c.listSql + counted(order.substr(1)) + c.tail;
    // Without DISTINCT and with a sort, the window columns go straight into the select list. (rows
    // * n + 99) / 100 is integer division rounded up: 5 PERCENT of 41 rows gives (205 + 99) / 100
    // = 3 rows.
    return "SELECT " + outputNames(c) + " FROM (" + inner + ") WHERE " + row + " <= (" + rows +
           " * " + c.limit + " + 99) / 100 ORDER BY " + row;
}

// Each sort item must name an output column of the first core. X or T.X matches column X, T.X also
// matches a renamed "T.X", and the last matching item wins. The sort then uses that output name,
// which holds across all cores.
std::string unionOrderBy(const SelectStatement& s, const CoreResult& first, std::string_view sql) {
    std::string out;
    for (std::size_t i = 0; i < s.orderBy.size(); ++i) {
        const Expr& e = *s.orderBy[i].expr;
        const OutputItem* match = nullptr;
        if (e.kind == ExprKind::Name && e.parts.size() <= 2)
            for (const auto& it : first.items)
                if (equalsNoCase(it.column.name, e.parts.back()) ||
                    (e.parts.size() == 2 &&
                     equalsNoCase(it.column.name, e.parts[0] + "." + e.parts[1])))
                    match = &it;
        if (!match)
            throwAt(JetErrorCode::SyntaxErrorInOrderBy, sql, e.pos,
                    "ORDER BY in a UNION query must name a field of the first SELECT");
        out += (i ? ", " : " ORDER BY ") + quoteIdentifier(match->column.name);
        if (!isKnownNonText(match->column.type)) out += kCollate;
        if (s.orderBy[i].descending) out += " DESC";
    }
    return out;
}

} // namespace

SelectResult emitSelect(EmitContext& ctx, std::string_view sql, const SelectStatement& select,
                        const Scope* outer, bool updatable) {
    NestingGuard guard(ctx, sql, select.cores[0].pos);
    bool isUnion = select.cores.size() > 1;
    std::vector<CoreResult> cores;
    // One plain UNION removes duplicates from the combined answer, so every core collates its text
    // columns when any joint is not UNION ALL.
    bool anyUnion = false;
    for (bool all : select.unionAll)
        anyUnion = anyUnion || !all;
    for (const auto& core : select.cores) {
        CoreWriter writer(ctx, sql, outer);
        cores.push_back(writer.write(core, updatable && !isUnion, anyUnion));
    }
    SelectResult result;
    for (const auto& it : cores[0].items)
        result.columns.push_back(it.column);
    if (!isUnion) {
        CoreResult& c = cores[0];
        std::string order;
        ExprEmitter ex(ctx, sql, *c.scope);
        GroupingCheck grouping(sql, *c.scope, select.cores[0].groupBy);
        for (const auto& item : select.orderBy) {
            if (c.grouped) grouping.check(*item.expr);
            // Jet sorts by a constant as by nothing; SQLite would read 1 as a column number.
            if (isConstant(*item.expr)) continue;
            order += order.empty() ? " ORDER BY " : ", ";
            order += sortTerm(ex.emit(*item.expr)) + (item.descending ? " DESC" : "");
        }
        const SelectCore& core = select.cores[0];
        // TOP PERCENT always uses the numbered wrapper. TOP with a sort and no DISTINCT keeps ties
        // through rank. Any other TOP, such as one with DISTINCT or without ORDER BY, becomes a
        // plain LIMIT.
        if (c.percent) {
            result.sql = topPercent(c, order, core.distinct);
        } else if (core.top && !core.distinct && !order.empty()) {
            result.sql = topWithTies(c, order);
        } else {
            result.sql = c.body + order + (c.limit.empty() ? "" : " LIMIT " + c.limit);
        }
        if (!c.rowidSql.empty()) {
            result.baseTable = c.baseTable;
            // rowSql re-reads one row of the answer by its rowid, using the same list and FROM.
            result.rowSql = c.listSql + " FROM " + c.fromSql + " WHERE rowid = ?";
        }
        return result;
    }
    for (std::size_t i = 0; i < cores.size(); ++i) {
        if (cores[i].items.size() != cores[0].items.size())
            throwAt(JetErrorCode::UnionColumnCountMismatch, sql, select.cores[i].pos,
                    "SELECT number " + std::to_string(i + 1) + " differs from the first");
        std::string part = cores[i].body;
        // SQLite allows LIMIT only at the end of a whole compound SELECT, so each core's own TOP
        // is wrapped in a subquery. PERCENT is given no sort here, so rows are numbered as they
        // arrive.
        if (cores[i].percent)
            part = "SELECT * FROM (" + topPercent(cores[i], "", select.cores[i].distinct) + ")";
        else if (!cores[i].limit.empty())
            part = "SELECT * FROM (" + part + " LIMIT " + cores[i].limit + ")";
        if (i) result.sql += select.unionAll[i - 1] ? " UNION ALL " : " UNION ";
        result.sql += part;
    }
    // The ORDER BY of a union is applied once, to the combined answer.
    result.sql += unionOrderBy(select, cores[0], sql);
    return result;
}

} // namespace tabulon::jetsql
