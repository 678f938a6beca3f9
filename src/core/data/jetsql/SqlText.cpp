#include "core/data/jetsql/SqlText.h"

namespace tabulon::jetsql {
namespace {

std::string quoteWith(std::string_view s, char q) {
    std::string out;
    out.reserve(s.size() + 2);
    out += q;
    for (char c : s) {
        out += c;
        if (c == q) out += q;
    }
    out += q;
    return out;
}

// True when the text is one operand as far as SQLite's precedence goes: no
// blank outside quotes and parentheses ("jet_len(a, b)", "(a + b)", "'x y'").
bool isAtomic(const std::string& sql) {
    int depth = 0;
    char quote = 0;
    for (char c : sql) {
        if (quote) {
            if (c == quote) quote = 0; // a doubled quote closes and reopens
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')') {
            --depth;
        } else if (c == ' ' && depth == 0) {
            return false;
        }
    }
    return !sql.empty();
}

} // namespace

std::string quoteIdentifier(std::string_view name) {
    return quoteWith(name, '"');
}
std::string quoteText(std::string_view text) {
    return quoteWith(text, '\'');
}

std::string operand(const std::string& sql) {
    return isAtomic(sql) ? sql : "(" + sql + ")";
}

std::string counterNumberingSql(std::string_view table, std::string_view column) {
    const std::string t = quoteIdentifier(table), c = quoteIdentifier(column);
    const std::string trigger =
        quoteIdentifier("Tabulon counter " + std::string(table) + "." + std::string(column));
    return "CREATE TRIGGER " + trigger + " AFTER INSERT ON " + t + " WHEN NEW." + c +
           " IS NULL BEGIN UPDATE " + t + " SET " + c + " = (SELECT coalesce(max(" + c +
           "), 0) + 1 FROM " + t + ") WHERE rowid = NEW.rowid; END";
}

} // namespace tabulon::jetsql
