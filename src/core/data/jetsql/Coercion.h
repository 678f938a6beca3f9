// Jet's rules for bringing the two sides of a comparison to one type. Stored
// values keep their own form (dates as ISO text, Yes/No as -1/0), so without
// these rules SQLite would rank all text above all numbers.
#pragma once

#include "core/data/jetsql/TypeInference.h"

namespace tabulon::jetsql {

// What one side of a comparison is, as far as the rules care.
enum class OperandClass { Unknown, Text, TextLiteral, Number, Date };

enum class CompareAs {
    Text,     // letter case ignored, numbers and text by SQLite's own affinity
    Number,   // Yes/No counts as -1/0
    Date,     // a number is read as a day count, a text literal as a date
    Mismatch, // error 3464
};

OperandClass classOf(const MaybeType& type, bool textLiteral);
CompareAs compareAs(OperandClass a, OperandClass b);

} // namespace tabulon::jetsql
