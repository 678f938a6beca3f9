// How a function called from SQL fails with a Jet number. SQLite's error
// channel carries only text, so the number and the detail are also left in a
// slot of the calling thread (a function runs on the thread that steps its
// statement), where the engine picks them up when the step fails. The text
// keeps the "NNNN: detail" form for readers of SQLite's own message.
#pragma once

#include "core/base/JetError.h"

#include <optional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_context;

namespace tabulon::sqlfn {

struct RaisedError {
    JetErrorCode code;
    std::string detail;
};

// Fails the running function with code; detail says what was wrong.
void raiseJetError(sqlite3_context* ctx, JetErrorCode code, std::string_view detail);

// The error a function raised on db, when it is the error db now reports
// (the same message); the slot is emptied either way.
std::optional<RaisedError> takeRaisedError(sqlite3* db, std::string_view message);

} // namespace tabulon::sqlfn
