// The VBA and Jet functions that queries may call, as one table: what the
// translator may write for each and what the engine registers on every
// connection. A function missing here is reported (3085), never dropped.
#pragma once

#include "core/base/DaoType.h"

#include <span>
#include <string_view>

namespace tabulon::jetsql {

// How the translator writes a call.
enum class CallForm {
    Function,  // sqliteName(args...), a function the engine registers
    Aggregate, // sqliteName(args...), an aggregate (built-in or registered)
    Special,   // the translator writes it itself (IIf, IsNull, Nz, Now, Date, ...)
};

// What the call returns, when that is known without the values.
// Same: the first argument's type. Arithmetic: likewise, but Yes/No and dates
// are summed as the numbers Jet keeps them as (-1/0, day counts).
enum class ResultKind { Unknown, Text, Long, Double, Currency, Date, Boolean, Same, Arithmetic };

struct JetFunction {
    std::string_view jetName;    // as VBA spells it; matched without letter case
    std::string_view sqliteName; // what the translator writes
    int minArgs;
    int maxArgs;
    CallForm form;
    ResultKind result;
};

std::span<const JetFunction> jetFunctions();
const JetFunction* findJetFunction(std::string_view name); // nullptr if unknown

} // namespace tabulon::jetsql
