// The SQLite side of Jet SQL: the functions, aggregates and collation that
// translated statements call. Every connection the engine opens registers
// them before it runs a statement.
//
// An argument of the wrong kind (a text that is not a date where a date is
// needed, a negative length) fails the statement with Jet's 3464 (data type
// mismatch), handed to the engine through FunctionError.h; SQLite's message
// reads "3464: " and what was wrong.
#pragma once

struct sqlite3;

namespace tabulon {

// Registers collation JETNOCASE, jet_like, the jet_ functions of the Jet
// function table, the operator helpers (jet_concat, jet_add, jet_intdiv,
// jet_cstr_date) and the aggregates jet_first, jet_last, jet_stdev,
// jet_stdevp, jet_var and jet_varp. Registration fails only when SQLite is
// out of memory, and then the first statement that uses a function says so.
void registerJetSqlFunctions(sqlite3* db);

} // namespace tabulon
