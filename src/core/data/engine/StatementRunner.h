// From a recordset source or an action statement to the SQLite work:
// translation, read permissions, parameter values.
#pragma once

#include "core/data/engine/DatabaseImpl.h"
#include "core/data/engine/RecordsetImpl.h"

#include <string>

namespace tabulon::engine {

// What OpenRecordset reads for source (a table, a stored query or a
// statement). Throws 3078 for an unknown name, 3112 for a denied table,
// 3061 for parameters without values, the translator's syntax errors.
RecordsetPlan planRecordset(Database::Impl& db, const std::string& source, RecordsetType type,
                            const ParameterValues& params);

// Runs an action statement or DDL; returns the records affected.
std::int64_t runActionStatement(Database::Impl& db, const std::string& jetSql,
                                const ParameterValues& params);

} // namespace tabulon::engine
