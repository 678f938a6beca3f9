// Turns an Access file into a native database: tables and rows, stored
// queries rebuilt as Jet SQL, document names and facts about the source.
#pragma once

#include <functional>
#include <string>

namespace tabulon::jetread {

struct ConvertProgress {
    std::function<void(long long totalRows)> total;
    std::function<void(const std::string& table, long long rowsDone)> rows;
};

// Throws JetError (3049 for anything unreadable, 3031 for a password).
void convertAccessFile(const std::string& input, const std::string& output,
                       const ConvertProgress& progress);

} // namespace tabulon::jetread
