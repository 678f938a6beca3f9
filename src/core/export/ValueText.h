// Values in the plain forms other tools read, so an exported answer keeps its
// Jet meaning: ISO dates (YYYY-MM-DD HH:MM:SS), True/False, numbers without
// grouping and with a point, currency to its last significant decimal,
// binary as lower-case hex, Null and Empty as nothing.
#pragma once

#include "core/base/Value.h"

#include <string>

namespace tabulon::exporting {

// Appends the value's plain form (text as it is, unquoted).
void appendPlainValue(std::string& out, const Value& value);

} // namespace tabulon::exporting
