// Answers as CSV (RFC 4180): a header row of field names, then one line per
// record, CRLF line ends. Values keep their Jet meaning in a form other
// tools read: ISO dates, True/False, plain numbers, binary as hex, Null as
// an empty field.
#pragma once

#include "core/base/Value.h"
#include "core/data/engine/Recordset.h"

#include <cstdio>
#include <string>

namespace tabulon::tools {

// Appends one value as a CSV field (quoted when it has to be).
void appendCsvField(std::string& out, const Value& value);

// Writes every record of rs to out, buffered; returns the records written.
std::int64_t writeCsv(engine::Recordset& rs, std::FILE* out);

} // namespace tabulon::tools
