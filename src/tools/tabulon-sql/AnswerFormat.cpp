/*
 * Maps a --format name to an AnswerFormat and sends a recordset to the matching writer. csv and
 * tsv share the CSV writer and differ only in the separator.
 */
#include "tools/tabulon-sql/AnswerFormat.h"

#include "core/export/CsvWriter.h"
#include "tools/tabulon-sql/JsonWriter.h"
#include "tools/tabulon-sql/TableWriter.h"

#include <string>

namespace tabulon::tools {

std::optional<AnswerFormat> parseAnswerFormat(std::string_view name) {
    if (name == "csv") return AnswerFormat::Csv;
    if (name == "tsv") return AnswerFormat::Tsv;
    if (name == "table") return AnswerFormat::Table;
    if (name == "json") return AnswerFormat::Json;
    // Names are matched exactly and case-sensitively, so "CSV" gives no format.
    return std::nullopt;
}

std::int64_t writeAnswer(engine::Recordset& rs, AnswerFormat format, exporting::OutputSink& out) {
    switch (format) {
    case AnswerFormat::Csv:
        return exporting::writeCsv(rs, out);
    case AnswerFormat::Tsv:
        return exporting::writeCsv(rs, out, {.separator = '\t'});
    case AnswerFormat::Table:
        return writeTable(rs, out);
    case AnswerFormat::Json:
        return writeJson(rs, out);
    }
    // Only reached for a value outside the four enumerators, and nothing is written then.
    return 0;
}

void writeRecordsAffected(std::int64_t records, AnswerFormat format, exporting::OutputSink& out) {
    // A JSON answer reports the count as an object, for example {"records_affected":3}.
    if (format == AnswerFormat::Json)
        out.write("{\"records_affected\":" + std::to_string(records) + "}\n");
    else
        out.write(std::to_string(records) + " records affected\n");
}

} // namespace tabulon::tools
