/*
 * Implements the per-translation state declared in EmitContext.h. Parameter and table names are
 * matched without regard to case, and the first spelling is kept. A parameter gets its "?N" number
 * on first use and its type from an earlier PARAMETERS declaration. Written stored queries and
 * FROM subqueries collect in one list that withClause turns into the WITH prefix, in definition
 * order. Three budgets (the writers' nesting depth, the bytes of copied aliases and the weighted
 * table count) each end the translation with QueryTooComplex when passed.
 */
#include "core/data/jetsql/EmitContext.h"

#include "core/base/CaseFold.h"
#include "core/data/jetsql/SyntaxError.h"

#include "core/data/jetsql/SqlText.h"

#include <algorithm>

namespace tabulon::jetsql {
namespace {

// Deep enough for any real statement (the parser allows chains of 500), and
// far from the end of the stack.
constexpr int kMaxWriterNesting = 2000;
// Bytes of alias text copied over the whole translation: 1,048,576.
constexpr std::size_t kMaxAliasCopies = std::size_t{1} << 20;
constexpr std::size_t kMaxExpandedTables = 10'000;

// Case-insensitive set insert; the first spelling met is the one kept.
void addOnce(std::vector<std::string>& list, const std::string& name) {
    auto same = [&](const std::string& n) { return equalsNoCase(n, name); };
    if (std::find_if(list.begin(), list.end(), same) == list.end()) list.push_back(name);
}

} // namespace

// [A], then [b], then [a] give ?1, ?2, ?1. The type is fixed at first use from m_declared, so
// declareParameters must run before the expressions that use a parameter.
std::string EmitContext::parameter(const std::string& name) {
    for (std::size_t i = 0; i < m_parameters.size(); ++i)
        if (equalsNoCase(m_parameters[i].name, name)) return "?" + std::to_string(i + 1);
    m_parameters.push_back({name, parameterType(name)});
    return "?" + std::to_string(m_parameters.size());
}

std::optional<ColumnType> EmitContext::parameterType(const std::string& name) const {
    for (const auto& p : m_declared)
        if (equalsNoCase(p.name, name)) return p.type;
    return std::nullopt;
}

void EmitContext::declareParameters(const std::vector<ParameterDecl>& decls, std::string_view sql) {
    for (const auto& d : decls) {
        // An unknown type throws, with the first 60 characters of the statement for context.
        auto type = columnTypeFromJetName(d.typeName, d.size);
        if (!type)
            throwPlain(JetErrorCode::ReservedWordOrPunctuation,
                       "Unknown data type '" + d.typeName + "' for parameter '" + d.name +
                           "' in: " + std::string(sql.substr(0, 60)));
        m_declared.push_back({d.name, type});
    }
}

void EmitContext::noteRead(const std::string& table) {
    addOnce(m_read, table);
}
void EmitContext::noteWritten(const std::string& table) {
    addOnce(m_written, table);
}

// A name already on the stack means the query reads itself, directly or through others. leaveQuery
// pops the top entry, so it pairs only with a call that returned true.
bool EmitContext::enterQuery(const std::string& name) {
    for (const auto& q : m_queries)
        if (equalsNoCase(q, name)) return false;
    m_queries.push_back(name);
    return true;
}

void EmitContext::leaveQuery() {
    m_queries.pop_back();
}

const std::vector<ScopeColumn>* EmitContext::reuseQuery(std::string_view name) {
    for (auto& q : m_writtenQueries)
        if (equalsNoCase(q.name, name)) {
            ++q.uses;
            return &q.columns;
        }
    return nullptr;
}

// Queries read by this one were added first, so each definition only names
// those before it.
void EmitContext::addWrittenQuery(const std::string& name, std::string selectSql,
                                  std::vector<ScopeColumn> columns, std::size_t weight) {
    m_writtenQueries.push_back({name, std::move(selectSql), std::move(columns), 1, weight});
}

std::size_t EmitContext::endQueryWeight() {
    // A query that read no tables still weighs 1. The base frame from m_weights' initial value
    // stays for the statement.
    const std::size_t weight = std::max<std::size_t>(m_weights.back(), 1);
    m_weights.pop_back();
    return weight;
}

void EmitContext::addWeight(std::size_t weight, std::string_view sql, std::size_t pos) {
    // Adds to the innermost frame only. A query weighing 200 used 51 times brings the frame to
    // 10,200, which is refused.
    m_weights.back() += weight;
    if (m_weights.back() > kMaxExpandedTables)
        throwAt(JetErrorCode::QueryTooComplex, sql, pos,
                "The stored queries it reads, each counted as often as it is used, read more "
                "than " +
                    std::to_string(kMaxExpandedTables) + " tables");
}

std::size_t EmitContext::weightOf(std::string_view query) const {
    for (const auto& q : m_writtenQueries)
        if (equalsNoCase(q.name, query)) return q.weight;
    // A name not written here, such as a base table, weighs 1.
    return 1;
}

std::string EmitContext::addDerivedTable(std::string selectSql) {
    // Names are numbered from 1 within this context. The entry has no columns and keeps the
    // default use count and weight of 1.
    std::string name = "Tabulon subquery " + std::to_string(++m_derivedTables);
    m_writtenQueries.push_back({name, std::move(selectSql), {}});
    return quoteIdentifier(name);
}

std::string EmitContext::withClause() const {
    std::string with;
    // Kept in list order, so each definition names only entries before it. The trailing space lets
    // the result prefix the statement directly.
    for (const auto& q : m_writtenQueries)
        with += (with.empty() ? "WITH " : ", ") + quoteIdentifier(q.name) +
                (q.uses > 1 ? " AS MATERIALIZED (" : " AS (") + q.sql + ")";
    return with.empty() ? with : with + " ";
}

void EmitContext::enterNesting(std::string_view sql, std::size_t pos) {
    // The count is restored before throwing because a NestingGuard whose constructor throws never
    // runs its destructor.
    if (++m_nesting > kMaxWriterNesting) {
        --m_nesting;
        throwAt(JetErrorCode::QueryTooComplex, sql, pos,
                "The statement and the queries it reads are nested too deeply");
    }
}

void EmitContext::noteAliasCopy(std::size_t bytes, std::string_view sql, std::size_t pos) {
    // The total only grows; it is not reset between queries.
    m_aliasCopies += bytes;
    if (m_aliasCopies > kMaxAliasCopies)
        throwAt(JetErrorCode::QueryTooComplex, sql, pos,
                "Output names are used inside one another too often; repeat the expressions "
                "or split the query");
}

} // namespace tabulon::jetsql
