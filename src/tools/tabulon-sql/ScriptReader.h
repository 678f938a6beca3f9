// Cuts a script into statements and dot commands, line by line, as they are
// typed or read. Statements end at ';' outside 'text', "text", [names] and
// #dates#, so "SELECT 'a;b'" stays whole and may span lines. A line that
// starts with '.' outside a statement is a command (.tables, .quit, ...).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tabulon::tools {

struct ScriptItem {
    enum class Kind { Statement, Command } kind;
    std::string text; // trimmed, without the ending ';'
    int line = 0;     // where it starts, from 1
};

class ScriptReader {
public:
    // commands: whether lines starting with '.' are commands.
    explicit ScriptReader(bool commands = true) : m_commands(commands) {}

    // One line without its line end; returns the items it completes.
    std::vector<ScriptItem> addLine(std::string_view line);
    // At the end of the input: an unfinished statement, run as it is.
    std::optional<ScriptItem> finish();
    // True while a statement has begun and not ended (for a second prompt).
    bool pending() const { return m_started; }

private:
    void takeStatement(std::vector<ScriptItem>& items);

    bool m_commands;
    bool m_started = false; // m_text holds more than blanks
    std::string m_text;
    char m_closer = 0; // the character that ends the quote we are in
    int m_line = 0;
    int m_startLine = 0;
};

// Every statement in one text (a command-line argument).
std::vector<ScriptItem> splitStatements(std::string_view text);

} // namespace tabulon::tools
