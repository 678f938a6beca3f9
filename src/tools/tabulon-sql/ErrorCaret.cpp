/*
 * Turns a translator error's 1-based character position into a 0-based index, then draws the
 * statement line holding that place with a caret under it.
 */
#include "tools/tabulon-sql/ErrorCaret.h"

#include "core/base/Utf8.h"
#include "tools/tabulon-sql/TerminalText.h"

namespace tabulon::tools {

std::optional<std::size_t> errorCharacter(const JetError& error, std::string_view statement) {
    // A place inside a stored query is not a place in the statement typed.
    const auto position = error.position();
    // Position 0 has no character to point at.
    if (!position || *position == 0 || !error.context().empty()) return std::nullopt;
    const std::size_t index = *position - 1;
    // The index may equal the character count, so a place just past the last character still gets
    // a caret.
    if (index > characterCount(statement)) return std::nullopt;
    return index;
}

std::string caretLines(std::string_view statement, std::size_t index) {
    const std::size_t offset = byteOffsetOfCharacter(statement, index);
    std::size_t lineStart = 0;
    if (offset > 0) {
        // Because the search starts at offset-1, a place right after a newline begins its own
        // line.
        const std::size_t newline = statement.rfind('\n', offset - 1);
        if (newline != std::string_view::npos) lineStart = newline + 1;
    }
    std::size_t lineEnd = statement.find('\n', lineStart);
    if (lineEnd == std::string_view::npos) lineEnd = statement.size();
    const std::string_view line = statement.substr(lineStart, lineEnd - lineStart);
    const std::string_view before = line.substr(0, offset - lineStart);

    std::string out(line);
    out += '\n';
    std::size_t blanks = 0;
    // Each tab is copied, with the spaces counted so far written before it, so tab stops align
    // both lines: "a\tb" at index 2 gives " \t^".
    for (std::size_t i = 0; i < before.size();) {
        if (before[i] == '\t') {
            out.append(blanks, ' ');
            blanks = 0;
            out += '\t';
            ++i;
            continue;
        }
        const std::size_t j = utf8::next(before, i);
        blanks += displayWidth(before.substr(i, j - i));
        i = j;
    }
    out.append(blanks, ' ');
    out += "^\n";
    return out;
}

} // namespace tabulon::tools
