/*
 * Turns a statement into a flat vector of tokens in one left-to-right pass. The Lexer object holds
 * the text and a byte cursor; run skips blanks, then readToken looks at one character and hands
 * off to the word, number, bracketed-name, text, date or symbol reader, each of which moves the
 * cursor past what it read. The previous token is passed along because whether a dot starts a
 * number depends on it. Any character or literal that cannot form a token throws through throwAt,
 * giving the byte offset where that token began.
 */
#include "core/data/jetsql/Lexer.h"

#include "core/base/JetDate.h"
#include "core/data/jetsql/Keywords.h"
#include "core/data/jetsql/SyntaxError.h"

namespace tabulon::jetsql {
namespace {

// Bytes 0x80 and above count as letters, so the bytes of a UTF-8 name stay together in one word.
bool isWordStart(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c >= 0x80;
}
// Digits may continue a word but not start one, so "3abc" goes to readNumber and is refused there.
bool isWordChar(unsigned char c) {
    return isWordStart(c) || (c >= '0' && c <= '9');
}
bool isDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}

class Lexer {
public:
    explicit Lexer(std::string_view sql) : m_sql(sql) {}

    // Each token's pos and end are byte offsets into the statement; the parser quotes the source
    // between them in its error messages.
    std::vector<Token> run() {
        std::vector<Token> out;
        for (;;) {
            skipBlanks();
            Token t;
            t.pos = m_i;
            // At the end one more token is appended with pos and end both at the statement's
            // length, so the vector is never empty and Parser::peek can clamp to its last element.
            if (m_i >= m_sql.size()) {
                t.end = m_i;
                out.push_back(t);
                return out;
            }
            readToken(t, out.empty() ? nullptr : &out.back());
            t.end = m_i;
            out.push_back(std::move(t));
        }
    }

private:
    void skipBlanks() {
        while (m_i < m_sql.size()) {
            char c = m_sql[m_i];
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v')
                ++m_i;
            else
                break;
        }
    }

    // Returns 0 past the end, so lookahead such as at(m_i + 2) needs no bounds check.
    unsigned char at(std::size_t i) const {
        return i < m_sql.size() ? static_cast<unsigned char>(m_sql[i]) : 0;
    }

    [[noreturn]] void fail(std::size_t pos, std::string_view what) const {
        throwAt(JetErrorCode::SyntaxErrorInExpression, m_sql, pos, what);
    }

    void readToken(Token& t, const Token* previous) {
        unsigned char c = at(m_i);
        // A real zero byte is refused here because at() already uses 0 to mean past the end.
        if (c == 0) fail(m_i, "a zero byte in the statement");
        if (isWordStart(c)) {
            std::size_t start = m_i;
            while (m_i < m_sql.size() && isWordChar(at(m_i)))
                ++m_i;
            t.kind = TokenKind::Word;
            t.text = std::string(m_sql.substr(start, m_i - start));
            return;
        }
        // ".5" is a number, but in "[T].5x" or "T.[5]" the dot joins names.
        bool afterName =
            previous && ((previous->kind == TokenKind::Word && !isReservedWord(previous->text)) ||
                         previous->kind == TokenKind::Bracketed || previous->isSymbol(")"));
        // After "T" in "T.5" the dot joins names. After the reserved word WHERE in "WHERE .5 > x"
        // there is no name to join, so ".5" is read as a number.
        bool dotStartsNumber = c == '.' && isDigit(at(m_i + 1)) && !afterName;
        if (isDigit(c) || dotStartsNumber) return readNumber(t);
        switch (c) {
        case '[':
            return readBracketed(t);
        case '\'':
        case '"':
            return readText(t, static_cast<char>(c));
        case '#':
            return readDate(t);
        default:
            break;
        }
        t.kind = TokenKind::Symbol;
        // Only <>, <= and >= are read as two-character symbols; "=<" comes out as "=" followed by
        // "<".
        if ((c == '<' && (at(m_i + 1) == '>' || at(m_i + 1) == '=')) ||
            (c == '>' && at(m_i + 1) == '=')) {
            t.text = std::string(m_sql.substr(m_i, 2));
            m_i += 2;
            return;
        }
        // "!" joins Table!Field, "\\" is integer division and "&" is concatenation.
        static constexpr std::string_view kSingles = "(),;.!*+-/\\^&=<>";
        if (kSingles.find(static_cast<char>(c)) == std::string_view::npos)
            fail(m_i, "unexpected character '" + std::string(1, static_cast<char>(c)) + "'");
        t.text = std::string(1, static_cast<char>(c));
        ++m_i;
    }

    void readNumber(Token& t) {
        std::size_t start = m_i;
        while (isDigit(at(m_i)))
            ++m_i;
        if (at(m_i) == '.' && isDigit(at(m_i + 1))) {
            ++m_i;
            while (isDigit(at(m_i)))
                ++m_i;
        } else if (at(m_i) == '.' && !isWordStart(at(m_i + 1))) {
            ++m_i; // "3." is a number in VBA
        }
        // An e counts as an exponent only when a digit follows it, either directly or after a
        // sign. For "1.5e-3", m_i += 2 skips the e and the sign, then the loop reads 3.
        if ((at(m_i) == 'e' || at(m_i) == 'E') &&
            (isDigit(at(m_i + 1)) ||
             ((at(m_i + 1) == '+' || at(m_i + 1) == '-') && isDigit(at(m_i + 2))))) {
            m_i += 2;
            while (isDigit(at(m_i)))
                ++m_i;
        }
        // Letters right after a number, as in "12abc" or "2e", refuse the whole number rather than
        // splitting it into a number and a word.
        if (isWordStart(at(m_i))) fail(start, "malformed number");
        t.kind = TokenKind::Number;
        t.text = std::string(m_sql.substr(start, m_i - start));
    }

    // The name ends at the first "]", so a name cannot contain one; blanks and punctuation inside
    // are kept exactly as written.
    void readBracketed(Token& t) {
        std::size_t start = m_i++;
        std::size_t close = m_sql.find(']', m_i);
        if (close == std::string_view::npos) fail(start, "Missing ] in a bracketed name");
        if (close == m_i) fail(start, "Empty bracketed name");
        std::string_view inner = m_sql.substr(m_i, close - m_i);
        // A "[" inside a name is how a mistyped bracket usually shows.
        if (inner.find('[') != std::string_view::npos) fail(start, "Invalid bracketing of name");
        t.kind = TokenKind::Bracketed;
        t.text = std::string(inner);
        m_i = close + 1;
    }

    // A doubled quote of the same kind gives one quote: 'O''Brien' reads as O'Brien. The other
    // quote character is ordinary text. The token's text holds the decoded value, while pos and
    // end still span the quotes.
    void readText(Token& t, char quote) {
        std::size_t start = m_i++;
        std::string value;
        for (;;) {
            if (m_i >= m_sql.size()) fail(start, "Missing closing quote in text");
            char c = m_sql[m_i++];
            if (c == quote) {
                if (at(m_i) == static_cast<unsigned char>(quote)) {
                    value += quote;
                    ++m_i;
                    continue;
                }
                break;
            }
            if (c == '\0') fail(m_i - 1, "a zero byte in text");
            value += c;
        }
        t.kind = TokenKind::Text;
        t.text = std::move(value);
    }

    // The token's text is the ISO form from toIsoText, so later stages see one spelling however
    // the date was written. Because the literal ends at the first "#", a date cannot contain "#".
    void readDate(Token& t) {
        std::size_t start = m_i++;
        std::size_t close = m_sql.find('#', m_i);
        if (close == std::string_view::npos) fail(start, "date without its closing #");
        auto date = parseDateText(m_sql.substr(m_i, close - m_i));
        if (!date) fail(start, "not a valid date");
        t.kind = TokenKind::Date;
        t.text = toIsoText(*date);
        m_i = close + 1;
    }

    std::string_view m_sql;
    std::size_t m_i = 0;
};

} // namespace

// Each call builds a fresh Lexer, so no state carries over between statements.
std::vector<Token> tokenize(std::string_view sql) {
    return Lexer(sql).run();
}

} // namespace tabulon::jetsql
