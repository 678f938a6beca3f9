/*
 * Reads a file's size and local modification time with stat, and lays out the Database Detail
 * summary text. readFileFacts supplies the length and last update that a caller places in
 * DatabaseSummaryFacts. composeDatabaseSummary then writes those facts as fixed labelled lines,
 * with the size grouped by groupThousands.
 */
#include "core/detail/DatabaseSummary.h"

#include "core/base/JetDate.h"

#include <chrono>

#include <sys/stat.h>

namespace tabulon {

FileFacts readFileFacts(const std::string& path) {
    struct stat st {};
    // A failed stat or a path that is not a regular file (a directory, say) leaves both facts
    // absent.
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
    FileFacts facts;
    facts.length = static_cast<std::int64_t>(st.st_size);
    using namespace std::chrono;
    const auto local = floor<seconds>(localTimeOf(system_clock::from_time_t(st.st_mtime)));
    const year_month_day day{floor<days>(local)};
    // A time outside the years 100 to 9999 leaves lastUpdate absent, while the length is still
    // set.
    if (day.year() >= year(100) && day.year() <= year(9999)) facts.lastUpdate = toDateValue(local);
    return facts;
}

std::string groupThousands(std::uint64_t value, std::string_view separator) {
    if (value == 0) return {};
    const std::string digits = std::to_string(value);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // Example: 1234567 has 7 digits, so separators go before indexes 1 and 4, giving
        // "1,234,567".
        if (i > 0 && (digits.size() - i) % 3 == 0) out += separator;
        out.push_back(digits[i]);
    }
    return out;
}

std::string composeDatabaseSummary(const DatabaseSummaryFacts& facts,
                                   std::string_view thousandsSeparator) {
    std::string size;
    // An absent length leaves the Size line blank after its label. A zero length gives " bytes"
    // with no number, because groupThousands returns empty text for 0.
    if (facts.length)
        size = groupThousands(static_cast<std::uint64_t>(*facts.length), thousandsSeparator) +
               " bytes";
    const std::string lastUpdate = facts.lastUpdate ? toGeneralDateText(*facts.lastUpdate) : "";
    const std::string lines[] = {
        "",
        "Path:                     " + facts.path,
        "Connection:            " + facts.connection,
        "Size:                      " + size,
        "Last Update:           " + lastUpdate,
        "",
        "User Name:            " + facts.userName,
        "WorkGroup:            " + facts.workgroup,
        "",
        "Access EXE Location:            ",
        "         " + facts.programFolder,
        "",
        " ",
    };
    std::string text;
    for (const std::string& line : lines) {
        // CR LF goes between lines rather than after each one, so nothing follows the final " "
        // line.
        if (&line != &lines[0]) text += "\r\n";
        text += line;
    }
    return text;
}

} // namespace tabulon
