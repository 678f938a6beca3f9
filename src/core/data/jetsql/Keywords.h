// The words the grammar cannot take as bare names. Kept to what the grammar
// needs: TYPE, NAME, DATE, VALUE, ITEM and the like stay ordinary names
// (`Select * From Operators Where type not like '*join*'`).
#pragma once

#include <string_view>

namespace tabulon::jetsql {

bool isReservedWord(std::string_view word);

} // namespace tabulon::jetsql
