// tabulon-jetread INPUT OUTPUT [--progress-fd N]
//
// Converts an Access file into a native database at OUTPUT. It runs as a
// child of Tabulon because libmdb can crash or loop on a damaged file. The
// protocol goes to fd N (default: the original stdout), one line each:
//   TOTAL rows            rows in all tables, before the first table
//   PROGRESS table rows   rows of that table done so far
//   DONE                  the copy is complete
//   ERROR code detail     failed; code is a Jet error number, detail its case
// libmdb prints to stdout itself, so stdout is pointed at stderr.
#include "core/base/JetError.h"
#include "tools/jetread/Converter.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

std::string oneLine(std::string s) {
    for (char& c : s)
        if (c == '\n' || c == '\r') c = ' ';
    return s;
}

int usage() {
    std::fprintf(stderr, "usage: tabulon-jetread INPUT OUTPUT [--progress-fd N]\n");
    return 64;
}

} // namespace

int main(int argc, char** argv) {
    int protocolFd = -1;
    std::string input, output;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--progress-fd") == 0 && i + 1 < argc) {
            protocolFd = std::atoi(argv[++i]);
        } else if (input.empty()) {
            input = argv[i];
        } else if (output.empty()) {
            output = argv[i];
        } else {
            return usage();
        }
    }
    if (input.empty() || output.empty()) return usage();
    if (protocolFd < 0) protocolFd = dup(STDOUT_FILENO);
    if (protocolFd < 0 || dup2(STDERR_FILENO, STDOUT_FILENO) < 0) return 71;
    FILE* protocol = fdopen(protocolFd, "w");
    if (!protocol) return 71;
    setvbuf(protocol, nullptr, _IOLBF, 0);

    auto fail = [&](int code, const std::string& message) {
        std::error_code ec;
        std::filesystem::remove(output, ec);
        std::fprintf(protocol, "ERROR %d %s\n", code, oneLine(message).c_str());
        std::fflush(protocol);
        return 2;
    };
    std::error_code ec;
    if (std::filesystem::exists(output, ec)) return fail(3012, output);

    tabulon::jetread::ConvertProgress progress;
    progress.total = [&](long long n) { std::fprintf(protocol, "TOTAL %lld\n", n); };
    progress.rows = [&](const std::string& table, long long n) {
        std::fprintf(protocol, "PROGRESS %s %lld\n", oneLine(table).c_str(), n);
    };
    try {
        tabulon::jetread::convertAccessFile(input, output, progress);
    } catch (const tabulon::JetError& e) {
        // The detail only: the engine adds the number's wording.
        return fail(e.number(), e.detail());
    } catch (const std::exception& e) {
        return fail(3049, input + " (" + e.what() + ")");
    }
    std::fprintf(protocol, "DONE\n");
    std::fflush(protocol);
    return 0;
}
