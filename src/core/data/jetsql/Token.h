// The pieces the lexer cuts a Jet statement into.
#pragma once

#include <cstddef>
#include <string>

namespace tabulon::jetsql {

enum class TokenKind {
    End,
    Word,      // bare name or keyword; the parser decides which
    Bracketed, // [any name], always a name
    Number,
    Text,   // 'text' or "text", doubled quotes already undone
    Date,   // #...#, text holds the ISO form
    Symbol, // punctuation and operators: ( ) , ; . ! * + - / \ ^ & = <> < > <= >=
};

struct Token {
    TokenKind kind = TokenKind::End;
    std::string text;    // content (see above); symbols as written
    std::size_t pos = 0; // byte offset in the statement
    std::size_t end = 0; // one past the last byte

    bool isSymbol(std::string_view s) const { return kind == TokenKind::Symbol && text == s; }
};

} // namespace tabulon::jetsql
