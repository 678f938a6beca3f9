// State shared by everything that writes one translation: the schema, the
// parameters met so far (stored queries included), the tables touched, and
// the stored queries being expanded (to stop a query that reads itself).
#pragma once

#include "core/data/jetsql/Ast.h"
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

    std::vector<Parameter> takeParameters() { return std::move(m_parameters); }
    std::vector<std::string> takeRead() { return std::move(m_read); }
    std::vector<std::string> takeWritten() { return std::move(m_written); }

private:
    const SchemaProvider& m_schema;
    std::vector<Parameter> m_parameters;
    std::vector<Parameter> m_declared;
    std::vector<std::string> m_read, m_written, m_queries;
};

} // namespace tabulon::jetsql
