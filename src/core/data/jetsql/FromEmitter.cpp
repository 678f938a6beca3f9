// FROM: tables, stored queries (written once per statement as common table
// expressions, with a cycle check), subqueries (common table expressions too)
// and joins. Access nests joins to the left,
//   FROM (A INNER JOIN B ON ...) INNER JOIN C ON ...
// which SQLite reads the same without the parentheses; a join nested on the
// right keeps them.
#include "core/base/CaseFold.h"
#include "core/data/jetsql/ExprEmitter.h"
#include "core/data/jetsql/Parser.h"
#include "core/data/jetsql/SelectEmitter.h"
#include "core/data/jetsql/SqlText.h"
#include "core/data/jetsql/SyntaxError.h"

#include <map>

namespace tabulon::jetsql {
namespace {

// Stops expansion with QueryTooComplex once queryDepth passes 50 stored queries open inside one
// another.
constexpr int kMaxQueryNesting = 50;

// Keeps only each result column's name and type, which is all a scope source needs for a stored
// query or subquery to be read like a table.
std::vector<ScopeColumn> columnsOf(const std::vector<ResultColumn>& cols) {
    std::vector<ScopeColumn> out;
    for (const auto& c : cols)
        out.push_back({c.name, c.type});
    return out;
}

// A stored query is written once per statement. Later reads reuse its columns and add its recorded
// weight again, so the cost counts every use. The returned text is only the quoted query name,
// which refers to that written query.
NamedSource storedQuery(EmitContext& ctx, std::string_view sql, const SchemaQuery& q,
                        std::size_t pos) {
    NamedSource n;
    n.isQuery = true;
    n.source.name = q.name;
    n.sql = quoteIdentifier(q.name);
    if (const auto* columns = ctx.reuseQuery(q.name)) {
        n.source.columns = *columns;
        ctx.addWeight(ctx.weightOf(q.name), sql, pos);
        return n;
    }
    // enterQuery refuses a query that is already being expanded, so Q1 reading Q2 reading Q1 stops
    // here before any parsing.
    if (!ctx.enterQuery(q.name))
        throwAt(JetErrorCode::InvalidSqlStatement, sql, pos,
                "Circular reference: query '" + q.name + "' reads itself");
    if (ctx.queryDepth() > kMaxQueryNesting)
        throwAt(JetErrorCode::QueryTooComplex, sql, pos,
                "Stored queries nested too deeply at '" + q.name + "'");
    try {
        NestingGuard guard(ctx, sql, pos);
        Statement st = parseStatement(q.jetSql);
        // A SELECT ... INTO makes a table and gives no rows to read, so it is refused like an
        // action query.
        if (st.type != StatementType::Select || !st.select->cores[0].into.empty())
            throwPlain(JetErrorCode::InvalidSqlStatement,
                       "Query '" + q.name +
                           "' is not a select query and cannot be read as a table");
        ctx.declareParameters(st.parameters, q.jetSql);
        // Weight added between begin and end belongs to this query alone. It is stored with the
        // written query so a later reuse can add it without emitting again.
        ctx.beginQueryWeight();
        SelectResult r = emitSelect(ctx, q.jetSql, *st.select, nullptr, false);
        n.source.columns = columnsOf(r.columns);
        const std::size_t weight = ctx.endQueryWeight();
        ctx.addWrittenQuery(q.name, std::move(r.sql), n.source.columns, weight);
        ctx.addWeight(weight, sql, pos);
    } catch (const JetError& e) {
        // Errors from inside come out tagged with the query name, so a failure several queries
        // deep reads outward.
        throw e.within("query '" + q.name + "'");
    }
    ctx.leaveQuery();
    return n;
}

// Works in two passes over the FROM tree. collect fills the scope and stores each leaf's text by
// node address; write then joins those texts. write must run after collect on the same nodes,
// because a missing key gives an empty string.
class FromWriter {
public:
    FromWriter(EmitContext& ctx, std::string_view sql, Scope& scope)
        : m_ctx(ctx), m_sql(sql), m_scope(scope) {}

    // First pass: every source enters the scope, so that ON may name any of them.
    void collect(const TableRef& ref) {
        NestingGuard guard(m_ctx, m_sql, ref.pos);
        if (ref.kind == TableRef::Kind::Join) {
            collect(*ref.left);
            collect(*ref.right);
            return;
        }
        std::string text;
        ScopeSource source;
        if (ref.kind == TableRef::Kind::Named) {
            NamedSource n = resolveNamedSource(m_ctx, m_sql, ref.name, ref.pos);
            source = std::move(n.source);
            text = n.sql;
            // A stored query always gets AS, using its own name when it has no alias; a plain
            // table gets AS only when aliased.
            if (!ref.alias.empty() || n.isQuery) {
                source.name = ref.alias.empty() ? source.name : ref.alias;
                text += " AS " + quoteIdentifier(source.name);
            }
        } else {
            // Without an alias a subquery's source name stays empty, so the duplicate check below
            // skips it.
            SelectResult r = emitSelect(m_ctx, m_sql, *ref.subquery, nullptr, false);
            source.columns = columnsOf(r.columns);
            source.name = ref.alias;
            text = m_ctx.addDerivedTable(std::move(r.sql));
            if (!ref.alias.empty()) text += " AS " + quoteIdentifier(ref.alias);
        }
        source.sqlName = source.name;
        // Names compare without regard to case: FROM T, t fails while FROM T, T AS U passes.
        for (const auto& other : m_scope.sources)
            if (!source.name.empty() && equalsNoCase(other.name, source.name))
                throwAt(JetErrorCode::SyntaxErrorInFrom, m_sql, ref.pos,
                        "The table or alias '" + source.name +
                            "' appears twice in the FROM clause; give one an alias");
        m_scope.sources.push_back(std::move(source));
        m_text[&ref] = text;
    }

    std::string write(const TableRef& ref) {
        if (ref.kind != TableRef::Kind::Join) return m_text[&ref];
        NestingGuard guard(m_ctx, m_sql, ref.pos);
        // Indexed by the join kind, so this order must follow the enum: inner, left, right.
        static constexpr const char* kJoin[] = {" INNER JOIN ", " LEFT JOIN ", " RIGHT JOIN "};
        std::string right = write(*ref.right);
        // Only a join on the right needs parentheses, as in A INNER JOIN (B INNER JOIN C ON x) ON
        // y; a join on the left is written flat.
        if (ref.right->kind == TableRef::Kind::Join) right = "(" + right + ")";
        // ON is emitted against the full scope that collect built, and its condition SQL is used
        // directly as SQLite's truth value.
        ExprEmitter on(m_ctx, m_sql, m_scope);
        Emitted cond = on.emit(*ref.on);
        if (cond.aggregate)
            throwAt(JetErrorCode::SyntaxErrorInJoin, m_sql, ref.on->pos,
                    "An aggregate is not allowed in a JOIN condition");
        return write(*ref.left) + kJoin[static_cast<int>(ref.join)] + right + " ON " + cond.sql;
    }

private:
    EmitContext& m_ctx;
    std::string_view m_sql;
    Scope& m_scope;
    std::map<const TableRef*, std::string> m_text;
};

} // namespace

// Tables are searched before stored queries, so a table wins when both share a name; each table
// read adds weight 1.
NamedSource resolveNamedSource(EmitContext& ctx, std::string_view sql, const std::string& name,
                               std::size_t pos) {
    if (auto t = ctx.schema().findTable(name)) {
        NamedSource n;
        n.sql = quoteIdentifier(t->name);
        n.source.name = t->name;
        n.source.table = t->name;
        for (const auto& c : t->columns)
            n.source.columns.push_back({c.name, c.type});
        n.source.hasRowid = t->hasRowid;
        ctx.noteRead(t->name);
        ctx.addWeight(1, sql, pos);
        return n;
    }
    if (auto q = ctx.schema().findQuery(name)) return storedQuery(ctx, sql, *q, pos);
    throwAt(JetErrorCode::InputTableNotFound, sql, pos,
            "Cannot find the input table or query '" + name +
                "'; make sure it exists and its name is spelled correctly");
}

// Every ref is collected before any is written, so an ON clause may name a source listed later
// after a comma. Comma-separated refs come out as a comma list with no FROM keyword.
std::string emitFrom(EmitContext& ctx, std::string_view sql, const SelectCore& core, Scope& scope) {
    FromWriter writer(ctx, sql, scope);
    for (const auto& ref : core.from)
        writer.collect(*ref);
    std::string out;
    for (std::size_t i = 0; i < core.from.size(); ++i)
        out += (i ? ", " : "") + writer.write(*core.from[i]);
    return out;
}

} // namespace tabulon::jetsql
