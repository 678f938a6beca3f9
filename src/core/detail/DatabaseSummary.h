// The file summary at the top of the Database Detail window: the file's path,
// connection, size and last update, then the Access user, workgroup file and
// program folder, in a fixed layout of 13 lines joined by CR LF.
#pragma once

#include "core/base/Value.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tabulon {

struct DatabaseSummaryFacts {
    std::string path;
    std::string connection;
    std::optional<std::int64_t> length; // absent when the file cannot be read
    std::optional<DateValue> lastUpdate;
    std::string userName;
    std::string workgroup;
    std::string programFolder;
};

// Size and local last-modified time of a file; both absent when it has none.
struct FileFacts {
    std::optional<std::int64_t> length;
    std::optional<DateValue> lastUpdate;
};
FileFacts readFileFacts(const std::string& path);

// Digits grouped by threes with the separator, as the pattern "###,###"
// writes them: no leading zeros, so 0 gives empty text.
std::string groupThousands(std::uint64_t value, std::string_view separator);

// Dates in the general date form of the user's formats (JetDate.h).
std::string composeDatabaseSummary(const DatabaseSummaryFacts& facts,
                                   std::string_view thousandsSeparator);

} // namespace tabulon
