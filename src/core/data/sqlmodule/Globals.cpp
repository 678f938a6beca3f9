#include "core/data/sqlmodule/Globals.h"

namespace tabulon {

std::string g_databaseName;
std::string g_currentSql;
std::string g_currentDatabase;

// Defined in this order so that the recordsets go before the database they
// were opened on when the program ends.
std::shared_ptr<engine::Database> g_database;
std::shared_ptr<engine::Recordset> g_recordset;
std::shared_ptr<engine::Recordset> g_criteriaRecordset;

std::int16_t g_lastErrorNumber = 0;
std::optional<DateValue> g_lastErrorTime;

} // namespace tabulon
