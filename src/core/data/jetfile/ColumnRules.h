// A column's default value and validation rule, as Access stores them (Jet
// expression text), turned into SQLite clauses where SQLite can say the same
// thing. Anything else gives std::nullopt, so that the caller can report it
// rather than guess.
#pragma once

#include "core/base/DaoType.h"

#include <optional>
#include <string>
#include <string_view>

namespace tabulon::jetfile {

// The expression for DEFAULT (...): literals, Yes/No, Now(), Date(), Time()
// and GenGUID().
std::optional<std::string> sqliteDefault(std::string_view jetExpression, const ColumnType& type);

// The expression for CHECK (...) on a number column: a comparison with a
// number ("> 0", "<> 0"), "Between a And b", "Is Not Null".
std::optional<std::string> sqliteCheck(std::string_view jetRule, std::string_view quotedColumn,
                                       const ColumnType& type);

} // namespace tabulon::jetfile
