// The search values that CriteriaQuery pastes outside quotes: a number for a
// column of any type but text or date, a date between #...#. A value that is
// not one is refused here (3464), before any SQL runs, so it can never be
// read as code.
#pragma once

#include "core/data/sqlmodule/SQLmodule.h"

#include <string>
#include <string_view>

namespace tabulon {

// A Jet number literal ("42", "-3.5", ".5", "1E3"), or True/False for Yes/No
// columns; surrounding blanks allowed.
bool isNumberLiteral(std::string_view text);

// The text to paste for a number column (blanks trimmed); throws 3464.
std::string checkedNumberSearchValue(const ParameterRow& row, std::string_view text);
// The text to paste between #...# (blanks trimmed); throws 3464.
std::string checkedDateSearchValue(const ParameterRow& row, std::string_view text);
// The value read as a date and written in the short date form; throws 3464.
std::string shortDateOfSearchValue(const ParameterRow& row, std::string_view text);

} // namespace tabulon
