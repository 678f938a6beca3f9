// The type name the query form gives a column, which decides how the
// criteria builder quotes its search value: "vbString" for text kept as text
// (Text, Memo, GUID), "vbDate" for Date/Time, and a number type's own name for
// every number and Yes/No column. VarTypeName reads DAO codes through a table
// shifted against VBA's (Double gives "vbDate"), so it is not used here.
#pragma once

#include "core/base/DaoType.h"

#include <string>

namespace tabulon {

std::string searchTypeName(DaoType type);

} // namespace tabulon
