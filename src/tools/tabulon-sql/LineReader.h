// Where the shell's lines come from: a terminal with line editing and
// history, a script, or (in tests) a list of lines.
#pragma once

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

namespace tabulon::tools {

class LineReader {
public:
    virtual ~LineReader() = default;
    // The next line without its line end; nullopt at the end of the input.
    virtual std::optional<std::string> readLine(const std::string& prompt) = 0;
    // A finished statement or command, for the history.
    virtual void remember(const std::string& /*entry*/) {}
    // True when the last readLine was ended by Ctrl+C (its nullopt is not the
    // end of the input): what was typed is dropped and a new prompt follows.
    virtual bool interrupted() const { return false; }
};

// Reads lines from a stream (a script file, standard input that is not a
// terminal). Prompts are not shown.
class StreamLineReader : public LineReader {
public:
    explicit StreamLineReader(std::FILE* in) : m_in(in) {}
    std::optional<std::string> readLine(const std::string& prompt) override;

private:
    std::FILE* m_in;
};

// The terminal's reader: line editing and a history kept in historyPath()
// where libedit was found at build time, else plain lines with prompts.
// Ctrl+C is seen while an InterruptKey is alive.
std::unique_ptr<LineReader> terminalLineReader();

// $XDG_STATE_HOME/tabulon/history, else ~/.local/state/tabulon/history;
// empty when neither can be named.
std::string historyPath();

} // namespace tabulon::tools
