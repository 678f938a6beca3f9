// CREATE/DROP TABLE, ALTER TABLE, CREATE/DROP INDEX. Jet types become the
// declared types of the native format; an AutoNumber key becomes SQLite's
// INTEGER PRIMARY KEY AUTOINCREMENT, and text columns ignore ASCII case for
// other tools (COLLATE NOCASE).
#include "core/base/CaseFold.h"
#include "core/data/jetsql/EmitContext.h"
#include "core/data/jetsql/NativeColumn.h"
#include "core/data/jetsql/SqlText.h"
#include "core/data/jetsql/SyntaxError.h"

namespace tabulon::jetsql {
namespace {

// DECIMAL and NUMERIC pass 0 in the size slot, then the declared size as precision (18 when
// absent) and the scale (0 when absent). Every other type passes its size, or 0. DECIMAL(10) thus
// asks for precision 10 and scale 0. The error code thrown is the caller's, so the same check
// reports as a CREATE TABLE or an ALTER TABLE error.
ColumnType typeOfDefinition(std::string_view sql, const ColumnDef& c, JetErrorCode code) {
    bool decimal = equalsNoCase(c.typeName, "DECIMAL") || equalsNoCase(c.typeName, "NUMERIC");
    auto t = decimal ? columnTypeFromJetName(c.typeName, 0, c.hasSize ? c.size : 18,
                                             c.hasScale ? c.scale : 0)
                     : columnTypeFromJetName(c.typeName, c.hasSize ? c.size : 0);
    if (!t)
        throwAt(code, sql, c.pos,
                "unknown data type '" + c.typeName + "' for field '" + c.name + "'");
    return *t;
}

std::string columnSql(std::string_view sql, const ColumnDef& c, JetErrorCode code,
                      bool autoIncrementKey) {
    std::string out =
        nativeColumnSql({c.name, typeOfDefinition(sql, c, code), c.notNull, autoIncrementKey});
    // For the AutoNumber key, the native column text already states the key, so the field's own
    // CONSTRAINT, PRIMARY KEY and UNIQUE words are left out.
    if (autoIncrementKey) return out;
    if (!c.constraintName.empty()) out += " CONSTRAINT " + quoteIdentifier(c.constraintName);
    if (c.primaryKey) out += " PRIMARY KEY";
    if (c.unique) out += " UNIQUE";
    return out;
}

// Quoted column names for a table constraint, joined by commas.
std::string nameList(const std::vector<std::string>& names) {
    std::string out;
    for (std::size_t i = 0; i < names.size(); ++i)
        out += (i ? ", " : "") + quoteIdentifier(names[i]);
    return out;
}

// The AutoNumber column that becomes SQLite's own row number: the one that
// is the primary key, or, with no primary key declared, the only key there is.
const ColumnDef* autoIncrementKey(std::string_view sql, const Statement& st) {
    // Primary key columns come from field-level PRIMARY KEY flags and from a table PRIMARY KEY
    // constraint. A constraint met after any earlier key, whether from a field or from another
    // constraint, is refused.
    std::vector<std::string> pk;
    for (const auto& c : st.columnDefs)
        if (c.primaryKey) pk.push_back(c.name);
    for (const auto& k : st.constraints) {
        if (!k.primaryKey) continue;
        if (!pk.empty())
            throwAt(JetErrorCode::SyntaxErrorInCreateTable, sql, st.tablePos,
                    "Table '" + st.table + "' has more than one primary key");
        pk = k.columns;
    }
    // This is a key of several columns. If it came from several flagged fields, that is two
    // primary keys and is refused. A single PRIMARY KEY (A, B) constraint is allowed but gets no
    // AutoNumber key, as no one column is the row number.
    if (pk.size() > 1) {
        for (const auto& c : st.columnDefs)
            if (c.primaryKey)
                throwAt(JetErrorCode::SyntaxErrorInCreateTable, sql, c.pos,
                        "Table '" + st.table + "' has more than one primary key");
        return nullptr;
    }
    std::vector<std::string> keys = pk;
    // With no primary key, every UNIQUE field and every column of every constraint (all UNIQUE
    // here) are gathered. Only a single name in total qualifies: UNIQUE (ID) alone gives ID, while
    // UNIQUE (ID) plus a UNIQUE field gives none.
    if (keys.empty()) {
        for (const auto& c : st.columnDefs)
            if (c.unique) keys.push_back(c.name);
        for (const auto& k : st.constraints)
            keys.insert(keys.end(), k.columns.begin(), k.columns.end());
        if (keys.size() != 1) return nullptr;
    }
    // The chosen name is matched without regard to case and counts only if that field's type is
    // AutoNumber.
    for (const auto& c : st.columnDefs)
        if (equalsNoCase(c.name, keys[0]) &&
            typeOfDefinition(sql, c, JetErrorCode::SyntaxErrorInFieldDefinition).autoNumber)
            return &c;
    return nullptr;
}

Translation createTable(EmitContext& ctx, std::string_view sql, const Statement& st) {
    // A new table may share its name with neither a table nor a stored query.
    if (ctx.schema().findTable(st.table) || ctx.schema().findQuery(st.table))
        throwAt(JetErrorCode::TableExists, sql, st.tablePos,
                "Table '" + st.table + "' already exists");
    if (st.columnDefs.empty())
        throwAt(JetErrorCode::SyntaxErrorInCreateTable, sql, st.tablePos,
                "CREATE TABLE needs at least one field");
    // Each field is compared, ignoring case, with those before it, so the error points at the
    // second spelling.
    for (std::size_t i = 0; i < st.columnDefs.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
            if (equalsNoCase(st.columnDefs[i].name, st.columnDefs[j].name))
                throwAt(JetErrorCode::SyntaxErrorInFieldDefinition, sql, st.columnDefs[i].pos,
                        "Field '" + st.columnDefs[i].name + "' is defined twice");
    // Found before the fields are written, so that columnSql can recognise the key field by its
    // address.
    const ColumnDef* autoKey = autoIncrementKey(sql, st);
    std::string body;
    for (const auto& c : st.columnDefs)
        body += (body.empty() ? "" : ", ") +
                columnSql(sql, c, JetErrorCode::SyntaxErrorInFieldDefinition, &c == autoKey);
    for (const auto& k : st.constraints) {
        // A one-column constraint on the AutoNumber key is dropped, because that column's own text
        // already makes it the key.
        bool covered =
            autoKey && k.columns.size() == 1 && equalsNoCase(k.columns[0], autoKey->name);
        if (covered) continue;
        // Every other constraint must name only defined fields, compared without case.
        for (const auto& name : k.columns) {
            bool known = false;
            for (const auto& c : st.columnDefs)
                known = known || equalsNoCase(c.name, name);
            if (!known)
                throwAt(JetErrorCode::SyntaxErrorInCreateTable, sql, st.tablePos,
                        "Constraint names the unknown field '" + name + "'");
        }
        body += ", ";
        if (!k.name.empty()) body += "CONSTRAINT " + quoteIdentifier(k.name) + " ";
        body += (k.primaryKey ? "PRIMARY KEY (" : "UNIQUE (") + nameList(k.columns) + ")";
    }
    Translation t;
    t.kind = StatementKind::CreateTable;
    t.sql = "CREATE TABLE " + quoteIdentifier(st.table) + " (" + body + ")";
    // AutoNumber fields other than the key are numbered by extra statements appended after ";\n",
    // so the translation can hold several statements.
    for (const auto& c : st.columnDefs)
        if (&c != autoKey &&
            typeOfDefinition(sql, c, JetErrorCode::SyntaxErrorInFieldDefinition).autoNumber)
            t.sql += ";\n" + counterNumberingSql(st.table, c.name);
    // Recorded as written under the name as given in the statement.
    ctx.noteWritten(st.table);
    return t;
}

// Fails with InputTableNotFound for an unknown table. The table is recorded as written under its
// stored name, not the statement's spelling.
SchemaTable existingTable(EmitContext& ctx, std::string_view sql, const Statement& st) {
    auto t = ctx.schema().findTable(st.table);
    if (!t)
        throwAt(JetErrorCode::InputTableNotFound, sql, st.tablePos,
                "Cannot find the table '" + st.table + "'");
    ctx.noteWritten(t->name);
    return *t;
}

std::string storedColumn(std::string_view sql, const Statement& st, const SchemaTable& t,
                         const std::string& name) {
    // Returns the stored spelling of a field matched without case, so the emitted SQL names it
    // exactly. An unknown field throws.
    for (const auto& c : t.columns)
        if (equalsNoCase(c.name, name)) return c.name;
    throwAt(JetErrorCode::FieldNotFound, sql, st.tablePos,
            "Field '" + name + "' is not in table '" + t.name + "'");
}

} // namespace

// Checks each DDL statement against the schema, then builds the SQLite text. Errors are thrown,
// not returned.
Translation emitDdl(EmitContext& ctx, std::string_view sql, const Statement& st) {
    Translation t;
    switch (st.type) {
    case StatementType::CreateTable:
        return createTable(ctx, sql, st);
    case StatementType::DropTable: {
        SchemaTable table = existingTable(ctx, sql, st);
        t.kind = StatementKind::DropTable;
        t.sql = "DROP TABLE " + quoteIdentifier(table.name);
        return t;
    }
    case StatementType::AlterAdd: {
        SchemaTable table = existingTable(ctx, sql, st);
        // ALTER TABLE ADD uses only the first field definition.
        const ColumnDef& c = st.columnDefs[0];
        for (const auto& existing : table.columns)
            if (equalsNoCase(existing.name, c.name))
                throwAt(JetErrorCode::SyntaxErrorInAlterTable, sql, c.pos,
                        "Field '" + c.name + "' already exists in table '" + table.name + "'");
        // A field that would carry PRIMARY KEY or UNIQUE is refused, so columnSql below adds no
        // key words.
        if (c.primaryKey || c.unique)
            throwAt(JetErrorCode::SyntaxErrorInAlterTable, sql, c.pos,
                    "ALTER TABLE cannot add a key; add the field, then CREATE INDEX");
        t.kind = StatementKind::AlterTable;
        t.sql = "ALTER TABLE " + quoteIdentifier(table.name) + " ADD COLUMN " +
                columnSql(sql, c, JetErrorCode::SyntaxErrorInAlterTable, false);
        if (typeOfDefinition(sql, c, JetErrorCode::SyntaxErrorInAlterTable).autoNumber) {
            // Jet numbers the rows already there, in their order.
            const std::string tq = quoteIdentifier(table.name), cq = quoteIdentifier(c.name);
            // Each existing row gets the count of rows whose rowid is at most its own, so rowids
            // 3, 7 and 9 get 1, 2 and 3. The counter statements follow, as in CREATE TABLE.
            t.sql += ";\nUPDATE " + tq + " SET " + cq + " = (SELECT count(*) FROM " + tq +
                     " AS o WHERE o.rowid <= " + tq + ".rowid);\n" +
                     counterNumberingSql(table.name, c.name);
        }
        return t;
    }
    case StatementType::AlterDrop: {
        SchemaTable table = existingTable(ctx, sql, st);
        t.kind = StatementKind::AlterTable;
        // The column is named by its stored spelling, found case-insensitively.
        t.sql = "ALTER TABLE " + quoteIdentifier(table.name) + " DROP COLUMN " +
                quoteIdentifier(storedColumn(sql, st, table, st.columns[0]));
        return t;
    }
    case StatementType::CreateIndex: {
        SchemaTable table = existingTable(ctx, sql, st);
        t.kind = StatementKind::CreateIndex;
        // A WITH PRIMARY index is written as a plain UNIQUE index, and nothing else of primary is
        // emitted.
        t.sql = std::string("CREATE ") + (st.uniqueIndex || st.primaryIndex ? "UNIQUE " : "") +
                "INDEX " + quoteIdentifier(st.indexName) + " ON " + quoteIdentifier(table.name) +
                " (";
        for (std::size_t i = 0; i < st.indexColumns.size(); ++i)
            t.sql += (i ? ", " : "") +
                     quoteIdentifier(storedColumn(sql, st, table, st.indexColumns[i].name)) +
                     (st.indexColumns[i].descending ? " DESC" : "");
        t.sql += ")";
        return t;
    }
    case StatementType::DropIndex: {
        // The table is only checked and recorded as written. SQLite's DROP INDEX names the index
        // alone.
        existingTable(ctx, sql, st);
        t.kind = StatementKind::DropIndex;
        t.sql = "DROP INDEX " + quoteIdentifier(st.indexName);
        return t;
    }
    default:
        break;
    }
    // Any other statement type reaching DDL emission is refused.
    throwPlain(JetErrorCode::InvalidSqlStatement, "Unsupported statement");
}

} // namespace tabulon::jetsql
