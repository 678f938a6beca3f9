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

    // A stored query written before in this statement: its columns, else null.
    const std::vector<ScopeColumn>* writtenQuery(std::string_view name) const;
    void addWrittenQuery(const std::string& name, const std::string& selectSql,
                         std::vector<ScopeColumn> columns);
    // "WITH ... " defining every written stored query, or empty.
    std::string withClause() const;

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
        std::vector<ScopeColumn> columns;
    };
    std::vector<WrittenQuery> m_writtenQueries;
    std::string m_with;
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
