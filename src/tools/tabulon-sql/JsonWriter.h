// Answers as JSON: one array per answer, one object per record with the
// field names as keys. Numbers and booleans stay JSON numbers and booleans;
// dates, binary (hex) and currency beyond a double's reach keep the plain
// forms of the CSV output, as strings where they are not numbers.
#pragma once

#include "core/base/Value.h"
#include "core/data/engine/Recordset.h"
#include "core/export/OutputSink.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace tabulon::tools {

// A JSON string literal; bytes that are not UTF-8 become U+FFFD.
void appendJsonString(std::string& out, std::string_view text);
void appendJsonValue(std::string& out, const Value& value);

std::int64_t writeJson(engine::Recordset& rs, exporting::OutputSink& out);

} // namespace tabulon::tools
