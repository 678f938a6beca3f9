// The declaration of a column in a native database. Jet DDL, make-table
// queries, the sample database and copies of Access files all declare their
// columns here, so a column of one Jet type is the same whoever made it.
// docs/native-format.md describes the result.
#pragma once

#include "core/base/DaoType.h"

#include <string>
#include <string_view>

namespace tabulon::jetsql {

struct NativeColumn {
    std::string name;
    ColumnType type;
    bool notNull = false;
    // An AutoNumber that is the table's whole key: SQLite's row id numbers it.
    bool autoNumberKey = false;
    // A copied column whose values could not be read: they stay Null, so no
    // rule of the type is declared.
    bool unreadable = false;
};

// `"name" TYPE`, then what the type itself demands: text ignores ASCII case
// (COLLATE NOCASE); a Yes/No is never Null (a Null written to it becomes No,
// as in Jet). Further constraints (keys, defaults, checks) may follow.
std::string nativeColumnSql(const NativeColumn& c);

// An AutoNumber that SQLite does not number itself needs the trigger of
// counterNumberingSql after the table is created.
bool needsCounterNumbering(const NativeColumn& c);

} // namespace tabulon::jetsql
