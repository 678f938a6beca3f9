#include "core/data/jetsql/SyntaxError.h"

#include "core/base/CaseFold.h"

#include <string>

namespace tabulon::jetsql {
namespace {

constexpr std::size_t kExcerptLength = 20;

// The place a window shows: characters, as the user counts them, not bytes.
std::size_t characterNumber(std::string_view s, std::size_t bytePos) {
    std::size_t characters = 0;
    for (std::size_t i = 0; i < bytePos;) {
        std::size_t length = 1;
        decodeUtf8(s, i, length);
        i += length;
        ++characters;
    }
    return characters + 1;
}

// An excerpt must not cut a UTF-8 sequence in two.
std::size_t backToCharStart(std::string_view s, std::size_t i) {
    while (i > 0 && i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80)
        --i;
    return i;
}

} // namespace

void throwAt(JetErrorCode code, std::string_view sql, std::size_t pos, std::string_view what) {
    if (pos > sql.size()) pos = sql.size();
    const std::size_t character = characterNumber(sql, pos);
    std::string detail(what);
    detail += " at character " + std::to_string(character);
    if (pos < sql.size()) {
        std::size_t end = backToCharStart(sql, std::min(sql.size(), pos + kExcerptLength));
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
