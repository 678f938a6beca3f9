/*
 * Reads script lines byte by byte from a C stream, and works out from the environment where the
 * shell keeps its history.
 */
#include "tools/tabulon-sql/LineReader.h"

#include <cstdlib>
#include <filesystem>

namespace tabulon::tools {

std::optional<std::string> StreamLineReader::readLine(const std::string&) {
    std::string line;
    int c = 0;
    while ((c = std::getc(m_in)) != EOF && c != '\n')
        line += static_cast<char>(c);
    // A last line without '\n' is still returned; only EOF with nothing read ends the input, so
    // after "a\n" the next call returns nullopt rather than an empty line.
    if (c == EOF && line.empty()) return std::nullopt;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

std::string historyPath() {
    namespace fs = std::filesystem;
    // XDG has relative paths ignored.
    const char* state = std::getenv("XDG_STATE_HOME");
    // A relative XDG_STATE_HOME falls through to HOME rather than being used.
    if (state && fs::path(state).is_absolute())
        return (fs::path(state) / "tabulon/history").string();
    const char* home = std::getenv("HOME");
    if (home && fs::path(home).is_absolute())
        return (fs::path(home) / ".local/state/tabulon/history").string();
    return {};
}

} // namespace tabulon::tools
