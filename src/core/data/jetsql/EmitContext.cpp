#include "core/data/jetsql/EmitContext.h"

#include "core/base/CaseFold.h"
#include "core/data/jetsql/SyntaxError.h"

#include <algorithm>

namespace tabulon::jetsql {
namespace {

void addOnce(std::vector<std::string>& list, const std::string& name) {
    auto same = [&](const std::string& n) { return equalsNoCase(n, name); };
    if (std::find_if(list.begin(), list.end(), same) == list.end()) list.push_back(name);
}

} // namespace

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

bool EmitContext::enterQuery(const std::string& name) {
    for (const auto& q : m_queries)
        if (equalsNoCase(q, name)) return false;
    m_queries.push_back(name);
    return true;
}

void EmitContext::leaveQuery() {
    m_queries.pop_back();
}

} // namespace tabulon::jetsql
