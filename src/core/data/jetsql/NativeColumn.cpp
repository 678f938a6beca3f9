#include "core/data/jetsql/NativeColumn.h"

#include "core/data/jetsql/SqlText.h"

namespace tabulon::jetsql {

std::string nativeColumnSql(const NativeColumn& c) {
    std::string out = quoteIdentifier(c.name) + " ";
    if (c.autoNumberKey) return out + "INTEGER PRIMARY KEY AUTOINCREMENT";
    out += declaredTypeFor(c.type);
    if (c.type.type == DaoType::Text || c.type.type == DaoType::Memo) out += " COLLATE NOCASE";
    if (c.unreadable) return out;
    // REPLACE stores the default instead of refusing the row, so a make-table
    // query over an outer join keeps its rows.
    if (c.type.type == DaoType::Boolean) return out + " NOT NULL ON CONFLICT REPLACE DEFAULT 0";
    if (c.notNull) out += " NOT NULL";
    return out;
}

bool needsCounterNumbering(const NativeColumn& c) {
    return c.type.autoNumber && !c.autoNumberKey;
}

} // namespace tabulon::jetsql
