// The search values that CriteriaQuery pastes outside quotes: a number for a
// column of any type but text or date, a date between #...#. A value that is
// not one is refused here (3464), before any SQL runs, so it can never be
// read as code.
#pragma once

#include "core/data/sqlmodule/SQLmodule.h"

#include <string>
#include <string_view>

namespace tabulon {

// A Jet number literal ("42", "-3.5", ".5", "1E3"), or one of Jet's Yes/No
// words (True, False, Yes, No, On, Off, any letter case); surrounding blanks
// allowed.
bool isNumberLiteral(std::string_view text);

// The text to paste for a number column (blanks trimmed); throws 3464.
std::string checkedNumberSearchValue(const ParameterRow& row, std::string_view text);
// The text to paste between #...#; throws 3464. The value is read in the
// user's date order; the text is kept as typed (blanks trimmed) when a #...#
// literal reads it the same, and is written in ISO form otherwise.
std::string checkedDateSearchValue(const ParameterRow& row, std::string_view text);
// The value read as a date (in the user's order) and written in the short
// date form; throws 3464.
std::string shortDateOfSearchValue(const ParameterRow& row, std::string_view text);

} // namespace tabulon
