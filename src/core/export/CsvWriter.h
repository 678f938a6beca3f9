// Answers as CSV (RFC 4180): a header row of field names, then one line per
// record, CRLF line ends, values in their plain forms (ValueText.h). With a
// tab as separator the same rules give tab-separated text that spreadsheets
// read as cells, quotes included.
#pragma once

#include "core/base/Value.h"
#include "core/data/engine/Recordset.h"
#include "core/export/OutputSink.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace tabulon::exporting {

struct CsvOptions {
    char separator = ',';
    bool header = true;
};

// Called now and then with the records written so far; false stops the
// export (writeCsv then returns what it wrote).
using CsvProgress = std::function<bool(std::int64_t records)>;

// Appends text as one field, quoted when it holds the separator, a quote or
// a line break.
void appendCsvText(std::string& out, std::string_view text, char separator = ',');
// Appends one value as one field.
void appendCsvField(std::string& out, const Value& value, char separator = ',');

// Writes the records of rs from the current one to its end; returns how many
// it wrote. Throws WriteError from the sink and JetError from the recordset.
std::int64_t writeCsv(engine::Recordset& rs, OutputSink& out, const CsvOptions& options = {},
                      const CsvProgress& progress = {});

} // namespace tabulon::exporting
