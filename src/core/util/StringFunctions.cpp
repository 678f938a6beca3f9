#include "core/util/StringFunctions.h"

#include "core/base/Utf8.h"

#include <cstddef>
#include <stdexcept>

namespace tabulon {

namespace {

constexpr std::size_t kMaxPosition = 32767; // positions are 16-bit signed

// Splits UTF-8 text into characters (code points, as byte ranges).
template <typename Visit>
void forEachCharacter(std::string_view text, Visit visit) {
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t end = utf8::next(text, i);
        visit(text.substr(i, end - i));
        i = end;
    }
}

std::size_t characterCount(std::string_view text) {
    return utf8::count(text);
}

void checkPositionRange(std::string_view text) {
    if (text.size() > kMaxPosition && characterCount(text) > kMaxPosition)
        throw std::overflow_error("Overflow: the text has more than 32,767 characters (" +
                                  std::to_string(characterCount(text)) +
                                  "), too long for a character position.");
}

// Byte offset of the last path separator, or npos. Both separators are ASCII,
// so a byte search cannot land inside a multi-byte character.
std::size_t lastSeparator(std::string_view path) {
    checkPositionRange(path);
    return path.find_last_of("\\/");
}

} // namespace

std::int16_t LastPositionOf(std::string_view ch, std::string_view text) {
    checkPositionRange(text);
    std::size_t chCount = characterCount(ch);
    std::size_t position = 0, last = 0;
    forEachCharacter(text, [&](std::string_view c) {
        ++position;
        if (chCount == 1 && c == ch) last = position;
    });
    return static_cast<std::int16_t>(last);
}

std::string FileNameOf(std::string_view path) {
    std::size_t sep = lastSeparator(path);
    return std::string(sep == std::string_view::npos ? path : path.substr(sep + 1));
}

std::string FolderOf(std::string_view path) {
    std::size_t sep = lastSeparator(path);
    return std::string(sep == std::string_view::npos ? std::string_view{} : path.substr(0, sep));
}

std::string VarTypeName(std::int16_t typeCode) {
    // Indexed by the DAO field type code. The names are shifted against the
    // VBA constants of the same number (1 Boolean is "vbNull"): the criteria
    // builder tells only "vbString" and "vbDate" apart, and stored habits
    // rely on these exact texts.
    switch (typeCode) {
    case 1:
        return "vbNull";
    case 2:
        return "vbInteger";
    case 3:
        return "vbLong";
    case 4:
        return "vbSingle";
    case 5:
        return "vbDouble";
    case 6:
        return "vbCurrency";
    case 7:
        return "vbDate";
    case 8:
        return "vbDate";
    case 9:
        return "vbObject";
    case 10:
        return "vbString";
    case 11:
        return "vbBoolean";
    case 12:
        return "vbVariant";
    case 13:
        return "vbDataObject";
    case 17:
        return "vbByte";
    case 8192:
        return "vbArray";
    default:
        return "unknown";
    }
}

} // namespace tabulon
