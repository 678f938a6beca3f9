// Between stored SQLite values and values with their Jet meaning. Reading
// turns what a column holds into the kind its Jet type promises (a DATETIME
// text becomes a Date, a YESNO integer a Boolean); writing checks a value
// against the column before any SQL runs, so a bad value fails with 3464 or
// 3163 naming the field rather than being stored wrongly.
#pragma once

#include "core/base/DaoType.h"
#include "core/base/Value.h"

#include <sqlite3.h>

#include <string_view>

namespace tabulon::engine {

// The value in column col of the current row, read as the Jet type says.
// DaoType::Unknown takes the kind of what is stored.
Value readColumnValue(sqlite3_stmt* stmt, int col, DaoType type);

// The DAO type of what a column holds when nothing declares it.
DaoType daoTypeOfStorage(int sqliteType);

// value converted to the kind the column type stores, ready to bind; throws
// JetError 3464 (does not fit the type) or 3163 (text too long) naming the field.
Value convertForColumn(const Value& value, const ColumnType& type, std::string_view fieldName,
                       std::string_view source);

} // namespace tabulon::engine
