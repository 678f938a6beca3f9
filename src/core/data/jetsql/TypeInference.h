// What the translator knows about the type of an expression before it runs:
// enough to leave numbers and dates out of text collation and to name the
// types of the answer's columns.
#pragma once

#include "core/base/DaoType.h"
#include "core/data/jetsql/JetFunctions.h"

#include <optional>

namespace tabulon::jetsql {

using MaybeType = std::optional<ColumnType>;

MaybeType typeOf(DaoType t);
bool isTextual(const MaybeType& t); // unknown counts as possibly text
bool isNumber(const MaybeType& t);  // known numeric, booleans included
bool isDate(const MaybeType& t);
bool isKnownNonText(const MaybeType& t); // number, boolean or date
MaybeType numericResult(const MaybeType& a, const MaybeType& b);
MaybeType typeOfResult(ResultKind kind, const MaybeType& same);
MaybeType typeOfNumberLiteral(std::string_view text);

} // namespace tabulon::jetsql
