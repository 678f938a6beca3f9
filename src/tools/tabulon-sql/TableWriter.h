// Answers as an aligned table for reading in a terminal:
//
//   ID | Name
//   ---+------
//    1 | Ann
//   (1 records)
//
// Widths come from the header and the first rows; a wider value further down
// widens only its own line, so a huge answer is never held in memory.
// Numbers are right-aligned; line breaks and tabs in values become blanks.
#pragma once

#include "core/data/engine/Recordset.h"
#include "core/export/OutputSink.h"

#include <cstdint>

namespace tabulon::tools {

std::int64_t writeTable(engine::Recordset& rs, exporting::OutputSink& out);

} // namespace tabulon::tools
