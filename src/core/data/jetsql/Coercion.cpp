#include "core/data/jetsql/Coercion.h"

namespace tabulon::jetsql {
namespace {

using C = CompareAs;

// Rows and columns in OperandClass order: Unknown, Text, TextLiteral, Number, Date.
// A column of unknown type (a parameter, a Variant result) is left to SQLite.
constexpr CompareAs kRules[5][5] = {
    /* Unknown     */ {C::Text, C::Text, C::Text, C::Text, C::Text},
    /* Text        */ {C::Text, C::Text, C::Text, C::Text, C::Text},
    /* TextLiteral */ {C::Text, C::Text, C::Text, C::Mismatch, C::Date},
    /* Number      */ {C::Text, C::Text, C::Mismatch, C::Number, C::Date},
    /* Date        */ {C::Text, C::Text, C::Date, C::Date, C::Date},
};

} // namespace

OperandClass classOf(const MaybeType& type, bool textLiteral) {
    if (textLiteral) return OperandClass::TextLiteral;
    if (isDate(type)) return OperandClass::Date;
    if (isNumber(type)) return OperandClass::Number;
    if (type) return OperandClass::Text;
    return OperandClass::Unknown;
}

CompareAs compareAs(OperandClass a, OperandClass b) {
    return kRules[static_cast<int>(a)][static_cast<int>(b)];
}

} // namespace tabulon::jetsql
