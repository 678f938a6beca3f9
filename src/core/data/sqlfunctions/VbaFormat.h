// VBA's Format: named formats ("Currency", "Short Date", "Yes/No", ...) and
// custom patterns for numbers (0 # , . % E+), dates (d m y h n s w q and
// AM/PM, m after h being minutes) and text (@ & < > !), with literal text
// in quotes or after a backslash and up to four sections split by ';'
// (positive;negative;zero;null).
#pragma once

#include "core/base/Value.h"

#include <optional>
#include <string>
#include <string_view>

namespace tabulon::sqlfn {

// The value being formatted: VBA decides by the value's kind which reading
// of the pattern applies.
struct FormatSubject {
    enum class Kind { Null, Number, Date, Text };
    Kind kind = Kind::Null;
    double number = 0;        // Number
    bool wholeNumber = false; // Number held as an integer
    DateValue date;           // Date
    std::string text;         // Text
};

// nullopt when the answer is Null (a Null subject without a null section).
// firstDay and firstWeek are Format's third and fourth arguments, as for
// DatePart (1 = Sunday; 1 = the week of January 1).
std::optional<std::string> vbaFormat(const FormatSubject& subject, std::string_view pattern,
                                     int firstDay = 1, int firstWeek = 1);

std::string formatNumberPattern(double value, std::string_view pattern);
std::string formatDatePattern(DateValue date, std::string_view pattern, int firstDay = 1,
                              int firstWeek = 1);
std::string formatTextPattern(std::string_view text, std::string_view pattern);

// The VBA text of a number: whole numbers without a point, others with up
// to 15 significant digits.
std::string numberText(double value, bool whole);

} // namespace tabulon::sqlfn
