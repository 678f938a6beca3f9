// Builds the translator's errors: the Jet number, what was found and where
// (character position, counted from 1, and a short excerpt of the statement).
#pragma once

#include "core/base/JetError.h"

#include <cstddef>
#include <string_view>

namespace tabulon::jetsql {

inline constexpr std::string_view kErrorSource = "Jet SQL";

[[noreturn]] void throwAt(JetErrorCode code, std::string_view sql, std::size_t pos,
                          std::string_view what);
[[noreturn]] void throwPlain(JetErrorCode code, std::string_view detail);

} // namespace tabulon::jetsql
