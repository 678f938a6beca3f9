// The forms tabulon-sql writes answers in: CSV (the default, for scripts),
// tab-separated text, an aligned table for terminals, and JSON.
#pragma once

#include "core/data/engine/Recordset.h"
#include "core/export/OutputSink.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace tabulon::tools {

enum class AnswerFormat { Csv, Tsv, Table, Json };

std::optional<AnswerFormat> parseAnswerFormat(std::string_view name);

// Writes rs from its current record to its end; returns the records written.
std::int64_t writeAnswer(engine::Recordset& rs, AnswerFormat format, exporting::OutputSink& out);

// What an action statement reports: "N records affected", or a JSON object.
void writeRecordsAffected(std::int64_t records, AnswerFormat format, exporting::OutputSink& out);

} // namespace tabulon::tools
