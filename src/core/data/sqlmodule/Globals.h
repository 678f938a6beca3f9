// The program-wide variables of the core. Every window reads and writes them
// directly, one thread at a time; the window layer adds g_queryWindow and
// g_parameterRows beside them.
#pragma once

#include "core/base/Value.h"
#include "core/data/engine/Database.h"
#include "core/data/engine/Recordset.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace tabulon {

// Full path of the settings database Tabulon.mdb, set once at start-up.
extern std::string g_databaseName;
// The current SQL statement: last chosen table, built query or loaded query.
extern std::string g_currentSql;
// Full path of the database the query window works on.
extern std::string g_currentDatabase;

// The database and recordset most recently opened by the data-access code.
// Each opener replaces them without closing the old ones.
extern std::shared_ptr<engine::Database> g_database;
extern std::shared_ptr<engine::Recordset> g_recordset;

// The criteria builder's own recordset slot (count and value kinds). Kept
// here so that it is released before g_database at the end of the program.
extern std::shared_ptr<engine::Recordset> g_criteriaRecordset;

// The last data error shown to the user and when; the 3112 guard reads them.
extern std::int16_t g_lastErrorNumber;
extern std::optional<DateValue> g_lastErrorTime;

} // namespace tabulon
