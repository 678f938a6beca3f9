// Reads a table's rows on a second thread while the caller's thread takes
// them, so that libmdb decodes the next rows while SQLite inserts these.
#pragma once

#include "tools/jetread/AccessSource.h"

#include <functional>
#include <vector>

namespace tabulon::jetread {

// Calls onRow for every row, in file order, on the calling thread. An error
// of either side stops both and is thrown here (the reader's first).
void pipeRows(AccessSource& source, const SourceTable& table,
              const std::function<void(const std::vector<Cell>&)>& onRow);

} // namespace tabulon::jetread
