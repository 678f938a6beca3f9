// Jet's aggregates that SQLite lacks: First, Last, StDev, StDevP, Var, VarP.
#pragma once

struct sqlite3;

namespace tabulon::sqlfn {

void registerAggregates(sqlite3* db);

} // namespace tabulon::sqlfn
