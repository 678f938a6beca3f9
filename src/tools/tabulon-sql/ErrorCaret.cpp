#include "tools/tabulon-sql/ErrorCaret.h"

#include "tools/tabulon-sql/TerminalText.h"

#include <charconv>

namespace tabulon::tools {

namespace {

constexpr std::string_view kAt = " at character ";
constexpr std::string_view kNear = ", near '";
constexpr std::string_view kAtEnd = ", at the end of the statement";

// "N, near 'excerpt'" or "N, near 'excerpt...'" or "N, at the end ...".
struct NamedPlace {
    std::size_t number = 0; // from 1
    std::optional<std::string> excerpt;
};

std::optional<NamedPlace> namedPlace(std::string_view description) {
    const std::size_t at = description.rfind(kAt);
    if (at == std::string_view::npos) return std::nullopt;
    std::string_view rest = description.substr(at + kAt.size());
    NamedPlace place;
    const auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), place.number);
    if (ec != std::errc{} || place.number == 0) return std::nullopt;
    rest.remove_prefix(static_cast<std::size_t>(end - rest.data()));
    if (rest.starts_with(kNear)) {
        rest.remove_prefix(kNear.size());
        if (!rest.ends_with('\'')) return std::nullopt;
        rest.remove_suffix(1);
        if (rest.ends_with("...")) rest.remove_suffix(3);
        place.excerpt = std::string(rest);
    } else if (!rest.starts_with(kAtEnd)) {
        return std::nullopt;
    }
    return place;
}

} // namespace

std::optional<std::size_t> errorCharacter(const JetError& error, std::string_view statement) {
    const auto place = namedPlace(error.description());
    if (!place) return std::nullopt;
    const std::size_t index = place->number - 1;
    // The number counts characters; where it was counted in bytes, the
    // excerpt still finds the place.
    for (std::size_t offset : {byteOffsetOfCharacter(statement, index), index}) {
        if (offset > statement.size()) continue;
        const bool matches = place->excerpt ? statement.substr(offset).starts_with(*place->excerpt)
                                            : offset == statement.size();
        if (matches) return characterCount(statement.substr(0, offset));
    }
    return std::nullopt;
}

std::string caretLines(std::string_view statement, std::size_t index) {
    const std::size_t offset = byteOffsetOfCharacter(statement, index);
    std::size_t lineStart = 0;
    if (offset > 0) {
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
    for (std::size_t i = 0; i < before.size();) {
        if (before[i] == '\t') {
            out.append(blanks, ' ');
            blanks = 0;
            out += '\t';
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        while (j < before.size() && (static_cast<unsigned char>(before[j]) & 0xC0) == 0x80)
            ++j;
        blanks += displayWidth(before.substr(i, j - i));
        i = j;
    }
    out.append(blanks, ' ');
    out += "^\n";
    return out;
}

} // namespace tabulon::tools
