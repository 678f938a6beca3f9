// Shows where a statement failed: the line of the statement that holds the
// place and a caret under it,
//
//   SELECT * FROM People WHERE Name = = 'x'
//                                     ^
//
// The translator's syntax errors name the place ("at character N, near
// '...'"); an error from elsewhere (a stored query's own text, the engine)
// gets no caret.
#pragma once

#include "core/base/JetError.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tabulon::tools {

// The character index (from 0) in statement where the error was found, when
// the error names a place in this statement's text.
std::optional<std::size_t> errorCharacter(const JetError& error, std::string_view statement);

// The line of statement holding character index, then a caret line; each
// ends in '\n'. Tabs before the place are kept so the caret lines up.
std::string caretLines(std::string_view statement, std::size_t index);

} // namespace tabulon::tools
