// Cuts a Jet statement into tokens. Jet quirks handled here: [names] may hold
// blanks and punctuation (but no "]"), #...# is a date literal in any form
// parseDateText reads, and both quote characters delimit text.
#pragma once

#include "core/data/jetsql/Token.h"

#include <string_view>
#include <vector>

namespace tabulon::jetsql {

// Throws JetError 3075 for a character or literal that cannot start a token.
std::vector<Token> tokenize(std::string_view sql);

} // namespace tabulon::jetsql
