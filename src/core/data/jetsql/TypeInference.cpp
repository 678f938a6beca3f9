/*
 * Works out, before a query runs, what type an expression will have; an empty MaybeType means the
 * type is unknown. The predicates treat unknown as possibly text but never as a number or a date.
 * numericResult and typeOfResult choose a result type for operators and functions from their
 * operands' types. typeOfNumberLiteral types a number written in the query. Every result is built
 * through typeOf, which sets only the type field of a default ColumnType.
 */
#include "core/data/jetsql/TypeInference.h"

#include <charconv>

namespace tabulon::jetsql {

MaybeType typeOf(DaoType t) {
    ColumnType c;
    c.type = t;
    return c;
}

bool isDate(const MaybeType& t) {
    return t && t->type == DaoType::Date;
}

bool isNumber(const MaybeType& t) {
    if (!t) return false;
    return t->type == DaoType::Boolean || isNumericType(t->type);
}

bool isKnownNonText(const MaybeType& t) {
    return isNumber(t) || isDate(t);
}
bool isTextual(const MaybeType& t) {
    return !isKnownNonText(t);
}

// Ranks each operand 3 for floating or Decimal, 2 for Currency and 1 for any other number or
// Boolean, then keeps the wider rank. Long with Currency gives Currency, Currency with Single
// gives Double, and a Decimal operand also comes back as Double. An unknown or non-numeric operand
// makes the result unknown.
MaybeType numericResult(const MaybeType& a, const MaybeType& b) {
    if (!isNumber(a) || !isNumber(b)) return std::nullopt;
    auto rank = [](DaoType t) {
        switch (t) {
        case DaoType::Double:
        case DaoType::Single:
        case DaoType::Decimal:
            return 3;
        case DaoType::Currency:
            return 2;
        default:
            return 1;
        }
    };
    int r = std::max(rank(a->type), rank(b->type));
    return typeOf(r == 3 ? DaoType::Double : r == 2 ? DaoType::Currency : DaoType::Long);
}

MaybeType typeOfResult(ResultKind kind, const MaybeType& same) {
    switch (kind) {
    case ResultKind::Unknown:
        return std::nullopt;
    case ResultKind::Text:
        return typeOf(DaoType::Memo);
    case ResultKind::Long:
        return typeOf(DaoType::Long);
    case ResultKind::Double:
        return typeOf(DaoType::Double);
    case ResultKind::Currency:
        return typeOf(DaoType::Currency);
    case ResultKind::Date:
        return typeOf(DaoType::Date);
    case ResultKind::Boolean:
        return typeOf(DaoType::Boolean);
    case ResultKind::Same:
        // Same keeps the argument's type, except that an AutoNumber becomes a plain Long.
        if (same && same->autoNumber) return typeOf(DaoType::Long);
        return same;
    // Arithmetic on a date gives Double, on a Boolean or AutoNumber gives Long, and on any other
    // number gives that number's type; anything else is unknown.
    case ResultKind::Arithmetic:
        if (isDate(same)) return typeOf(DaoType::Double);
        if (same && (same->type == DaoType::Boolean || same->autoNumber))
            return typeOf(DaoType::Long);
        return isNumber(same) ? same : std::nullopt;
    }
    return std::nullopt;
}

MaybeType typeOfNumberLiteral(std::string_view text) {
    long long v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // A literal is Long only when the whole text parses and is at most 2147483647, so "12.5",
    // "1e3" and "3000000000" are Double. A value too big for long long also fails to parse and
    // becomes Double.
    if (ec == std::errc() && end == text.data() + text.size() && v <= 2147483647LL)
        return typeOf(DaoType::Long);
    return typeOf(DaoType::Double);
}

} // namespace tabulon::jetsql
