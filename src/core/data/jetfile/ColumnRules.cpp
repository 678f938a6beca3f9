/*
 * Translates a column's Access default expression and validation rule into SQLite DEFAULT and
 * CHECK text. Only a short list of forms is accepted: numbers, quoted strings, Yes/No words,
 * Now(), Date(), Time(), GenGUID(), simple numeric comparisons, Between and Is Not Null. The
 * helpers trim input, recognise numbers with one regex and undouble quoted strings. Anything
 * outside these forms gives std::nullopt.
 */
#include "core/data/jetfile/ColumnRules.h"

#include "core/base/CaseFold.h"
#include "core/data/jetsql/SqlText.h"

#include <cctype>
#include <regex>

namespace tabulon::jetfile {

namespace {

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    return s;
}

bool isNumber(std::string_view s) {
    // Accepts "12", "-3.", ".5" and "1e10"; rejects "0x10", "1,000" and the empty string.
    static const std::regex number(R"([+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?)");
    return std::regex_match(s.begin(), s.end(), number);
}

bool isNumeric(const ColumnType& t) {
    return isNumericType(t.type);
}

bool isText(const ColumnType& t) {
    return t.type == DaoType::Text || t.type == DaoType::Memo;
}

// "a ""quoted"" word" or 'it''s': the text between, quotes undoubled.
std::optional<std::string> stringLiteral(std::string_view s) {
    // Both ends must be the same quote character.
    if (s.size() < 2 || (s.front() != '"' && s.front() != '\'') || s.back() != s.front())
        return std::nullopt;
    const char q = s.front();
    std::string out;
    for (size_t i = 1; i + 1 < s.size(); ++i) {
        if (s[i] == q) {
            // A quote inside must be doubled, so 'it''s' gives it's. A lone quote, or a pair that
            // would use up the closing quote, gives nullopt.
            if (i + 2 >= s.size() || s[i + 1] != q) return std::nullopt;
            ++i;
        }
        out += s[i];
    }
    return out;
}

} // namespace

std::optional<std::string> sqliteDefault(std::string_view jetExpression, const ColumnType& type) {
    std::string_view e = trimmed(jetExpression);
    // Access writes defaults such as "=0", so one leading '=' is dropped.
    if (!e.empty() && e.front() == '=') e = trimmed(e.substr(1));
    if (e.empty()) return std::nullopt;
    if (isNumber(e)) {
        // A number in a text column is quoted, so SQLite stores the text "0" instead of an
        // integer.
        if (isText(type)) return jetsql::quoteText(e);
        if (isNumeric(type) || type.type == DaoType::Boolean) return std::string(e);
        return std::nullopt;
    }
    if (auto text = stringLiteral(e)) {
        if (isText(type)) return jetsql::quoteText(*text);
        return std::nullopt; // Jet would convert it; SQLite would store the text
    }
    const std::string word = foldCase(e);
    if (type.type == DaoType::Boolean || isNumeric(type)) {
        // Yes becomes -1, the value a Boolean column stores as true.
        if (word == "yes" || word == "true" || word == "on") return std::string("-1");
        if (word == "no" || word == "false" || word == "off") return std::string("0");
    }
    if (type.type == DaoType::Date) {
        // Dates are stored as 'YYYY-MM-DD HH:MM:SS' in local time, as Jet's are.
        if (word == "now()")
            return std::string("strftime('%Y-%m-%d %H:%M:%S', 'now', 'localtime')");
        if (word == "date()")
            return std::string("strftime('%Y-%m-%d 00:00:00', 'now', 'localtime')");
        // Time() keeps a fixed date part, so only the clock time varies.
        if (word == "time()")
            return std::string("strftime('1899-12-30 %H:%M:%S', 'now', 'localtime')");
    }
    if (type.type == DaoType::Guid && word == "genguid()")
        return std::string("'{' || upper(hex(randomblob(4))) || '-' || upper(hex(randomblob(2))) "
                           "|| '-' || upper(hex(randomblob(2))) || '-' || "
                           "upper(hex(randomblob(2))) || '-' || upper(hex(randomblob(6))) || '}'");
    return std::nullopt;
}

std::optional<std::string> sqliteCheck(std::string_view jetRule, std::string_view quotedColumn,
                                       const ColumnType& type) {
    const std::string rule(trimmed(jetRule));
    const std::string column(quotedColumn);
    static const std::regex notNull(R"(is\s+not\s+null)", std::regex::icase);
    // Is Not Null is accepted on any column type; the other rules need a numeric column.
    if (std::regex_match(rule, notNull)) return column + " IS NOT NULL";
    if (!isNumeric(type)) return std::nullopt;
    static const std::regex comparison(R"((<=|>=|<>|<|>|=)\s*(\S+))");
    static const std::regex between(R"(between\s+(\S+)\s+and\s+(\S+))", std::regex::icase);
    std::smatch m;
    // Longer operators are listed first, so "<=5" splits as "<=" and "5". "> 0" gives the column
    // name followed by "> 0".
    if (std::regex_match(rule, m, comparison) && isNumber(m.str(2)))
        return column + " " + m.str(1) + " " + m.str(2);
    // The match ignores case: "Between 1 And 10" gives BETWEEN 1 AND 10.
    if (std::regex_match(rule, m, between) && isNumber(m.str(1)) && isNumber(m.str(2)))
        return column + " BETWEEN " + m.str(1) + " AND " + m.str(2);
    return std::nullopt;
}

} // namespace tabulon::jetfile
