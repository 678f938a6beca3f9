// Jet SQL in, SQLite SQL out. The translator parses the whole statement into a
// syntax tree and writes SQLite text from the tree; nothing is rewritten by
// pattern. It needs the database's schema to tell a column from a parameter:
// as in Jet, a name that is neither a column nor a table is a parameter.
//
// Conventions of the SQLite text it writes (the engine relies on them):
// - identifiers in double quotes, written as the schema spells them;
// - dates as ISO text 'YYYY-MM-DD HH:MM:SS'; True is -1, False 0;
// - every text comparison, ORDER BY and GROUP BY term carries
//   COLLATE JETNOCASE; Like becomes jet_like(value, pattern);
// - VBA functions become the SQLite functions named in JetFunctions.h;
// - parameters become ?1, ?2, ... in the order of `Translation::parameters`;
// - stored queries and FROM subqueries are common table expressions in one
//   leading WITH, each written once however often it is read.
#pragma once

#include "core/base/DaoType.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tabulon::jetsql {

struct SchemaColumn {
    std::string name; // as stored
    ColumnType type;
};

struct SchemaTable {
    std::string name; // as stored
    std::vector<SchemaColumn> columns;
    bool hasRowid = true; // false for SQLite WITHOUT ROWID tables and views
};

struct SchemaQuery {
    std::string name; // as stored
    std::string jetSql;
};

// What the translator may ask about the database. Names match without regard
// to letter case across Unicode.
class SchemaProvider {
public:
    virtual ~SchemaProvider() = default;
    virtual std::optional<SchemaTable> findTable(std::string_view name) const = 0;
    virtual std::optional<SchemaQuery> findQuery(std::string_view name) const = 0;
};

enum class StatementKind {
    Select,
    SelectInto, // make-table
    Insert,
    Update,
    Delete,
    CreateTable,
    DropTable,
    AlterTable,
    CreateIndex,
    DropIndex,
};

struct Parameter {
    std::string name;               // as written, without brackets
    std::optional<ColumnType> type; // declared by PARAMETERS, if it was
};

struct ResultColumn {
    std::string name;               // the field name Jet would show
    std::optional<ColumnType> type; // known statically, else decided by value
    std::string baseColumn;         // column of `Translation::baseTable` it reads, if plain
};

struct Translation {
    StatementKind kind = StatementKind::Select;
    // One SQLite statement; for SelectInto two, separated by ";\n": the
    // CREATE TABLE with declared types, then the INSERT ... SELECT.
    std::string sql;
    std::vector<Parameter> parameters; // distinct names, order of first use
    std::vector<ResultColumn> columns; // Select only, in output order

    // Set when the answer reads a single table row for row (no join, grouping,
    // DISTINCT, TOP, UNION or aggregate), so that it can be updated. Then `sql`
    // yields one extra last column, the row's rowid, not listed in `columns`,
    // and `rowSql` is the same select list for one row: "... WHERE rowid = ?".
    std::optional<std::string> baseTable;
    std::string rowSql;

    // Every table the statement reads or writes (stored queries expanded),
    // as stored, for the engine's read permission and read-only checks.
    std::vector<std::string> tablesRead;
    std::vector<std::string> tablesWritten;
};

// Throws JetError: 3075/3131/3134/3138/3144/3141/3129/3290/3292... with the
// place in the statement, 3078 for a missing table or query, 3085 for an
// unknown function, 3360 past Jet's limits (32 tables in a FROM, stored
// queries nested 50 deep) or when the text would grow without bound. Never
// returns SQL that means something else.
Translation translate(std::string_view jetSql, const SchemaProvider& schema);

} // namespace tabulon::jetsql
