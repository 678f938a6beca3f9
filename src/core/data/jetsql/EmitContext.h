// State shared by everything that writes one translation: the schema, the
// parameters met so far (stored queries included), the tables touched, and
// the stored queries being expanded (to stop a query that reads itself), the
// stored queries already written (each written once and named where it is
// used, so a query read twice does not double the text), and how deep the
// writers have recursed.
#pragma once

#include "core/data/jetsql/Ast.h"
#include "core/data/jetsql/Scope.h"
#include "core/data/jetsql/Translator.h"

#include <string>
#include <vector>

namespace tabulon::jetsql {

class EmitContext {
public:
    explicit EmitContext(const SchemaProvider& schema) : m_schema(schema) {}

    const SchemaProvider& schema() const { return m_schema; }

    // "?N" for the parameter, numbered by first use.
    std::string parameter(const std::string& name);
    std::optional<ColumnType> parameterType(const std::string& name) const;
    void declareParameters(const std::vector<ParameterDecl>& decls, std::string_view sql);

    void noteRead(const std::string& table);
    void noteWritten(const std::string& table);

    // Returns false if the query is already being expanded.
    bool enterQuery(const std::string& name);
    void leaveQuery();
    int queryDepth() const { return static_cast<int>(m_queries.size()); }

    // A stored query written before in this statement: its columns (the use
    // is counted), else null.
    const std::vector<ScopeColumn>* reuseQuery(std::string_view name);
    void addWrittenQuery(const std::string& name, std::string selectSql,
                         std::vector<ScopeColumn> columns, std::size_t weight);
    // A subquery of a FROM clause, written beside the stored queries so that
    // nesting them deeply does not nest the SQLite text; returns its name.
    std::string addDerivedTable(std::string selectSql);
    // "WITH ... " defining every written query, or empty. A query read more
    // than once is materialized, so that SQLite does not copy it per use.
    std::string withClause() const;

    // SQLite still expands every use of a query when it prepares the text:
    // the tables read, counted with every query's uses, must stay bounded or
    // a query read twice per level of nesting costs 2^levels. Queries weigh
    // the tables they read; a statement past the bound is refused with 3360.
    void beginQueryWeight() { m_weights.push_back(0); }
    std::size_t endQueryWeight();
    void addWeight(std::size_t weight, std::string_view sql, std::size_t pos);
    std::size_t weightOf(std::string_view query) const;

    // Bounds the writers' recursion over all stored queries together; past
    // the limit the statement is refused with 3360. Use through NestingGuard.
    void enterNesting(std::string_view sql, std::size_t pos);
    void leaveNesting() { --m_nesting; }

    // Output aliases are copied where they are used; a chain of aliases that
    // each use the previous several times would grow the text without bound.
    void noteAliasCopy(std::size_t bytes, std::string_view sql, std::size_t pos);

    std::vector<Parameter> takeParameters() { return std::move(m_parameters); }
    std::vector<std::string> takeRead() { return std::move(m_read); }
    std::vector<std::string> takeWritten() { return std::move(m_written); }

private:
    const SchemaProvider& m_schema;
    std::vector<Parameter> m_parameters;
    std::vector<Parameter> m_declared;
    std::vector<std::string> m_read, m_written, m_queries;
    struct WrittenQuery {
        std::string name;
        std::string sql;
        std::vector<ScopeColumn> columns;
        int uses = 1;
        std::size_t weight = 1;
    };
    std::vector<std::size_t> m_weights{0};      // the statement, then the queries being written
    std::vector<WrittenQuery> m_writtenQueries; // in the order they may be defined
    int m_derivedTables = 0;
    int m_nesting = 0;
    std::size_t m_aliasCopies = 0;
};

class NestingGuard {
public:
    NestingGuard(EmitContext& ctx, std::string_view sql, std::size_t pos) : m_ctx(ctx) {
        m_ctx.enterNesting(sql, pos);
    }
    ~NestingGuard() { m_ctx.leaveNesting(); }
    NestingGuard(const NestingGuard&) = delete;
    NestingGuard& operator=(const NestingGuard&) = delete;

private:
    EmitContext& m_ctx;
};

} // namespace tabulon::jetsql
