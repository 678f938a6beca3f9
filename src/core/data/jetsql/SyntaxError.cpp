#include "core/data/jetsql/SyntaxError.h"

#include "core/base/Utf8.h"

#include <string>

namespace tabulon::jetsql {
namespace {

constexpr std::size_t kExcerptLength = 20;

// The place a window shows: characters, as the user counts them, not bytes.
std::size_t characterNumber(std::string_view s, std::size_t bytePos) {
    return utf8::count(s.substr(0, utf8::characterStart(s, bytePos))) + 1;
}

} // namespace

void throwAt(JetErrorCode code, std::string_view sql, std::size_t pos, std::string_view what) {
    if (pos > sql.size()) pos = sql.size();
    const std::size_t character = characterNumber(sql, pos);
    std::string detail(what);
    detail += " at character " + std::to_string(character);
    if (pos < sql.size()) {
        // An excerpt must not cut a character in two.
        std::size_t end = utf8::characterStart(sql, std::min(sql.size(), pos + kExcerptLength));
        if (end <= pos) end = std::min(sql.size(), pos + kExcerptLength);
        std::string excerpt(sql.substr(pos, end - pos));
        detail += ", near '" + excerpt + (end < sql.size() ? "...'" : "'");
    } else {
        detail += ", at the end of the statement";
    }
    throw JetError::makeAt(code, detail, character, std::string(kErrorSource));
}

void throwPlain(JetErrorCode code, std::string_view detail) {
    throw JetError::make(code, detail, std::string(kErrorSource));
}

} // namespace tabulon::jetsql
