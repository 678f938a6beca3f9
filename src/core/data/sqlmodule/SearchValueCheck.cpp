/*
 * Checks the search values that CriteriaQuery pastes into SQL without quotes; a value that fails
 * raises DataTypeMismatch through mismatch(). Numbers are checked by a hand-written scanner over
 * the trimmed text. Dates are first parsed in the user's order by searchDate. dateLiteralText then
 * writes them so that a month-first #...# literal reads the same day.
 */
#include "core/data/sqlmodule/SearchValueCheck.h"

#include "core/base/AsciiText.h"
#include "core/base/JetDate.h"
#include "core/base/JetError.h"

#include <cctype>
#include <optional>

namespace tabulon {

namespace {

// Returns the first index at or after i that is not an ASCII digit, or i itself when no digit
// follows.
std::size_t skipDigits(std::string_view s, std::size_t i) {
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])))
        ++i;
    return i;
}

// The message quotes the text as the caller passed it, blanks included, and names the row's field.
[[noreturn]] void mismatch(const ParameterRow& row, std::string_view text, const char* needs) {
    throw JetError::make(JetErrorCode::DataTypeMismatch,
                         "the field [" + row.field + "] needs " + needs +
                             ", and the search value '" + std::string(text) +
                             "' is not one. Correct the search value.",
                         "CriteriaQuery");
}

// Read as the user means it: all-number dates in the order of their short
// date form.
std::optional<DateValue> searchDate(std::string_view text) {
    // '#' would end the date literal early; no date text holds it.
    if (text.empty() || text.find('#') != std::string_view::npos) return std::nullopt;
    return parseUserDateText(text);
}

// The date as a #...# literal, which is always read month first: the text
// as typed when it means the same there, otherwise the ISO form.
std::string dateLiteralText(std::string_view typed, DateValue date) {
    // Example with a day-first user order: "3/4/2024" was read as 3 April, but read month first it
    // is 4 March, so the day counts differ and the ISO form is used instead.
    const std::optional<DateValue> asLiteral = parseDateText(typed);
    if (asLiteral && asLiteral->days == date.days) return std::string(typed);
    std::string iso = toIsoText(date);
    const std::string midnight = " 00:00:00";
    // Drops a trailing " 00:00:00" so that a date with no time is written as a date only.
    if (iso.size() > midnight.size() && iso.ends_with(midnight))
        iso.resize(iso.size() - midnight.size());
    return iso;
}

bool isYesNoWord(std::string_view s) {
    for (std::string_view word : {"True", "False", "Yes", "No", "On", "Off"})
        if (equalsAsciiNoCase(s, word)) return true;
    return false;
}

} // namespace

bool isNumberLiteral(std::string_view text) {
    std::string_view s = trimAsciiSpace(text);
    // Yes/No words pass before the digit scan, so "on" and "FALSE" count as number literals.
    if (isYesNoWord(s)) return true;
    std::size_t i = 0;
    // The digits may come before or after the point, so ".5" and "5." pass while "." and "-" alone
    // fail. An exponent needs at least one digit, so "1E" and "1E+" fail.
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t intEnd = skipDigits(s, i);
    bool digits = intEnd > i;
    i = intEnd;
    if (i < s.size() && s[i] == '.') {
        std::size_t fracEnd = skipDigits(s, i + 1);
        digits = digits || fracEnd > i + 1;
        i = fracEnd;
    }
    if (!digits) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
        std::size_t expEnd = skipDigits(s, j);
        if (expEnd == j) return false;
        i = expEnd;
    }
    // Any character left over rejects the text; for example "12abc" stops at "a".
    return i == s.size();
}

std::string checkedNumberSearchValue(const ParameterRow& row, std::string_view text) {
    if (!isNumberLiteral(text)) mismatch(row, text, "a number");
    // Returns the trimmed text, not the text as typed.
    return std::string(trimAsciiSpace(text));
}

std::string checkedDateSearchValue(const ParameterRow& row, std::string_view text) {
    std::string_view s = trimAsciiSpace(text);
    const std::optional<DateValue> date = searchDate(s);
    if (!date) mismatch(row, text, "a date");
    return dateLiteralText(s, *date);
}

std::string shortDateOfSearchValue(const ParameterRow& row, std::string_view text) {
    std::optional<DateValue> date = searchDate(trimAsciiSpace(text));
    if (!date) mismatch(row, text, "a date");
    return toShortDateText(*date);
}

} // namespace tabulon
