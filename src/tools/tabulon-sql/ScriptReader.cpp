/*
 * Splits text into statements and dot commands one line at a time, keeping its state across lines
 * in ScriptReader. addLine scans each character and tracks whether a statement has begun and which
 * quote it is inside. Each ';' outside a quote goes to takeStatement, which trims the gathered
 * text and emits it. finish flushes whatever is left at the end of the input. splitStatements
 * drives a reader with commands off over a whole text, splitting on '\n' and dropping a trailing
 * '\r'.
 */
#include "tools/tabulon-sql/ScriptReader.h"

#include "core/base/AsciiText.h"

#include <cctype>

namespace tabulon::tools {

namespace {

// '#' both opens and closes a date, like the two quotes do; any other character returns 0, meaning
// no quote is open.
char closerOf(char opener) {
    switch (opener) {
    case '\'':
    case '"':
    case '#':
        return opener;
    case '[':
        return ']';
    default:
        return 0;
    }
}

} // namespace

void ScriptReader::takeStatement(std::vector<ScriptItem>& items) {
    const std::string_view text = trimAsciiSpace(m_text);
    if (!text.empty())
        items.push_back({ScriptItem::Kind::Statement, std::string(text), m_startLine});
    m_text.clear();
    m_started = false;
}

std::vector<ScriptItem> ScriptReader::addLine(std::string_view line) {
    ++m_line;
    std::vector<ScriptItem> items;
    // A dot command is seen only at the start of a line outside a statement, and only when
    // m_commands is set; the whole trimmed line becomes the command and is not scanned for ';'.
    if (!m_started) {
        m_text.clear();
        const std::string_view trimmed = trimAsciiSpace(line);
        if (m_commands && trimmed.starts_with('.')) {
            items.push_back({ScriptItem::Kind::Command, std::string(trimmed), m_line});
            return items;
        }
    }
    for (char c : line) {
        // The start line is the first line with a non-blank character, so blank lines before a
        // statement don't shift the line it reports.
        if (!m_started && !std::isspace(static_cast<unsigned char>(c))) {
            m_started = true;
            m_startLine = m_line;
        }
        if (m_closer) {
            // A doubled quote ('O''Brien') closes and opens again: same state.
            if (c == m_closer) m_closer = 0;
        } else if (c == ';') {
            takeStatement(items);
            continue;
        } else {
            m_closer = closerOf(c);
        }
        m_text += c;
    }
    // The line end is kept so a statement spanning lines keeps its lines apart; a quote left open
    // carries on into the next line.
    m_text += '\n';
    return items;
}

std::optional<ScriptItem> ScriptReader::finish() {
    std::vector<ScriptItem> items;
    takeStatement(items);
    m_closer = 0;
    if (items.empty()) return std::nullopt;
    return items.front();
}

std::vector<ScriptItem> splitStatements(std::string_view text) {
    ScriptReader reader(false);
    std::vector<ScriptItem> items;
    std::size_t start = 0;
    // '<=' gives one more pass when the text ends with '\n' or is empty; it feeds an empty line,
    // which only adds a newline to any pending text.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        for (auto& item : reader.addLine(line))
            items.push_back(std::move(item));
        start = end + 1;
    }
    if (auto last = reader.finish()) items.push_back(std::move(*last));
    return items;
}

} // namespace tabulon::tools
