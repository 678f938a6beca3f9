/*
 * Runs a conversion for the command line. It calls convertAccessFile with the default helper and
 * prints row counts per table. A JetError becomes a printed message and exit code 1; success
 * returns 0.
 */
#include "core/data/jetfile/ConvertCommand.h"

#include "core/base/JetError.h"
#include "core/data/jetfile/AccessFileReader.h"

#include <chrono>

namespace tabulon::jetfile {

int runConvertCommand(const std::string& accessFile, const std::string& output,
                      std::FILE* messages) {
    auto lastReport = std::chrono::steady_clock::now();
    auto progress = [&](const std::string& table, long long done, long long total) {
        const auto now = std::chrono::steady_clock::now();
        // Skips reports before a table is named and limits output to about one line a second.
        // Returning true never cancels.
        if (!table.empty() && now - lastReport > std::chrono::seconds(1)) {
            std::fprintf(messages, "%s: %lld of %lld rows\n", table.c_str(), done, total);
            lastReport = now;
        }
        return true;
    };
    try {
        convertAccessFile(defaultHelperPath(), accessFile, output, progress);
    } catch (const JetError& e) {
        std::fprintf(messages, "Error %d: %s\n", e.number(), e.description().c_str());
        return 1;
    }
    return 0;
}

} // namespace tabulon::jetfile
