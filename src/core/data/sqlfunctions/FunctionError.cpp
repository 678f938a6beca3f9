#include "core/data/sqlfunctions/FunctionError.h"

#include <sqlite3.h>

#include <utility>

namespace tabulon::sqlfn {

namespace {

struct Slot {
    sqlite3* db = nullptr;
    JetErrorCode code = JetErrorCode::InternalError;
    std::string detail;
    std::string message;
};

thread_local Slot t_raised;

} // namespace

void raiseJetError(sqlite3_context* ctx, JetErrorCode code, std::string_view detail) {
    std::string message = std::to_string(static_cast<int>(code)) + ": " + std::string(detail);
    sqlite3_result_error(ctx, message.c_str(), -1);
    t_raised.db = sqlite3_context_db_handle(ctx);
    t_raised.code = code;
    t_raised.detail = std::string(detail);
    t_raised.message = std::move(message);
}

std::optional<RaisedError> takeRaisedError(sqlite3* db, std::string_view message) {
    Slot slot = std::exchange(t_raised, Slot{});
    // A raised error the statement did not end with (it was caught, or the
    // step failed later for another reason) must not name this one.
    if (slot.db == nullptr || slot.db != db || slot.message != message) return std::nullopt;
    return RaisedError{slot.code, std::move(slot.detail)};
}

} // namespace tabulon::sqlfn
