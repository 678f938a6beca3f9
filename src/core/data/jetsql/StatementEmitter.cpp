// SELECT, make-table and the action statements. DDL is in DdlEmitter.cpp.
#include "core/data/jetsql/StatementEmitter.h"

#include "core/base/CaseFold.h"
#include "core/base/JetDate.h"
#include "core/data/jetsql/ExprEmitter.h"
#include "core/data/jetsql/NativeColumn.h"
#include "core/data/jetsql/SelectEmitter.h"
#include "core/data/jetsql/SqlText.h"
#include "core/data/jetsql/SyntaxError.h"

namespace tabulon::jetsql {

// Defined in another source; emitStatement's default branch passes it every statement type other
// than Select, Insert, Update and Delete.
Translation emitDdl(EmitContext& ctx, std::string_view sql, const Statement& st);

namespace {

// Returns a copy of the schema table, so pointers from findColumn stay valid only while the
// caller's copy lives. Notes the table as written before any column is checked.
SchemaTable targetTable(EmitContext& ctx, std::string_view sql, const Statement& st) {
    auto t = ctx.schema().findTable(st.table);
    if (!t)
        throwAt(JetErrorCode::InputTableNotFound, sql, st.tablePos,
                "Cannot find the output table '" + st.table +
                    "'; make sure it exists and its name is spelled correctly");
    ctx.noteWritten(t->name);
    return *t;
}

// First column whose name matches ignoring case, or null. The pointer points into t.columns.
const SchemaColumn* findColumn(const SchemaTable& t, std::string_view name) {
    for (const auto& c : t.columns)
        if (equalsNoCase(c.name, name)) return &c;
    return nullptr;
}

// One source whose name, SQL name and table are all the stored table name, so "Table.Field"
// resolves and no alias is written.
Scope tableScope(const SchemaTable& t) {
    Scope scope;
    ScopeSource s;
    s.name = s.sqlName = s.table = t.name;
    for (const auto& c : t.columns)
        s.columns.push_back({c.name, c.type});
    scope.sources.push_back(std::move(s));
    return scope;
}

// A value stored into a date column: date text is written in ISO form.
std::string valueFor(ExprEmitter& ex, std::string_view sql, const Expr& e,
                     const SchemaColumn* column) {
    // Only a text literal into a Date column is rewritten. Text that parseDateText rejects falls
    // through and is emitted like any other value.
    if (column && column->type.type == DaoType::Date && e.kind == ExprKind::Text)
        if (auto d = parseDateText(e.text)) return quoteText(toIsoText(*d));
    Emitted v = ex.emit(e);
    // A VALUES row or SET value has no grouping, so an aggregate there is an error.
    if (v.aggregate)
        throwAt(JetErrorCode::SyntaxErrorInExpression, sql, e.pos,
                "An aggregate function is not allowed here");
    return ExprEmitter::asValue(v);
}

std::string declaredColumn(const ResultColumn& c) {
    // With no static type the column is declared by name alone, so SQLite gives it no declared
    // type.
    if (!c.type) return quoteIdentifier(c.name);
    ColumnType t = *c.type;
    t.autoNumber = false; // a copied AutoNumber is a plain Long in the new table
    return nativeColumnSql({c.name, t});
}

// emitSelect is called with updatable false, so no rowid column is added to the copied rows. The
// new table's columns follow r.columns in order.
Translation selectInto(EmitContext& ctx, std::string_view sql, const Statement& st) {
    const std::string& target = st.select->cores[0].into;
    SelectResult r = emitSelect(ctx, sql, *st.select, nullptr, false);
    std::string create = "CREATE TABLE " + quoteIdentifier(target) + " (";
    for (std::size_t i = 0; i < r.columns.size(); ++i)
        create += (i ? ", " : "") + declaredColumn(r.columns[i]);
    Translation t;
    t.kind = StatementKind::SelectInto;
    t.sql =
        create + ");\n" + ctx.withClause() + "INSERT INTO " + quoteIdentifier(target) + " " + r.sql;
    ctx.noteWritten(target);
    return t;
}

Translation insert(EmitContext& ctx, std::string_view sql, const Statement& st) {
    constexpr auto code = JetErrorCode::SyntaxErrorInInsert;
    // `table` must outlive `columns`, which holds pointers into its column list.
    SchemaTable table = targetTable(ctx, sql, st);
    std::vector<const SchemaColumn*> columns;
    auto addColumn = [&](const std::string& name) {
        const SchemaColumn* c = findColumn(table, name);
        if (!c)
            throwAt(code, sql, st.tablePos,
                    "INSERT INTO statement contains the unknown field name '" + name + "'");
        columns.push_back(c);
    };
    // An explicit column list is checked first, so an unknown name fails before the SELECT or
    // VALUES is emitted.
    for (const auto& n : st.columns)
        addColumn(n);
    std::string source;
    if (st.select) {
        SelectResult r = emitSelect(ctx, sql, *st.select, nullptr, false);
        // Without a column list Jet appends by field name, not by position.
        if (st.columns.empty())
            for (const auto& c : r.columns)
                addColumn(c.name);
        // With an explicit list, (A, B) against SELECT x, y, z gives 2 against 3 and fails.
        // Without a list every result column was added or has already thrown, so the counts match.
        if (columns.size() != r.columns.size())
            throwAt(code, sql, st.tablePos,
                    "The number of query values and destination fields are not the same");
        source = r.sql;
    } else {
        const auto& row = st.values[0];
        // With no list the row fills every column in schema order: a three-column table with
        // VALUES (1, 2) fails on 2 against 3.
        if (st.columns.empty())
            for (const auto& c : table.columns)
                columns.push_back(&c);
        if (columns.size() != row.size())
            throwAt(code, sql, st.tablePos,
                    "The number of query values and destination fields are not the same");
        // A VALUES row reads no table, so it is emitted against an empty scope.
        Scope none;
        ExprEmitter ex(ctx, sql, none);
        source = "VALUES (";
        for (std::size_t i = 0; i < row.size(); ++i)
            source += (i ? ", " : "") + valueFor(ex, sql, *row[i], columns[i]);
        source += ")";
    }
    Translation t;
    t.kind = StatementKind::Insert;
    // Column names are written as the schema spells them, not as the statement typed them.
    t.sql = "INSERT INTO " + quoteIdentifier(table.name) + " (";
    for (std::size_t i = 0; i < columns.size(); ++i)
        t.sql += (i ? ", " : "") + quoteIdentifier(columns[i]->name);
    t.sql += ") " + source;
    return t;
}

// Access runs UPDATE and DELETE over a join: each row of the target table
// that the join matches is changed once, and no other table is touched.
struct JoinedTarget {
    Scope scope;
    std::string from;
    std::size_t target = 0; // index of the target in scope.sources
    SchemaTable table;
    // The target is kept as an index, not a pointer, because the Scope is moved when a
    // JoinedTarget is returned.
    const ScopeSource& source() const { return scope.sources[target]; }
};

// The target must be a real table of the join with a rowid. A subquery source or a table without a
// rowid fails with the caller's error code.
JoinedTarget joinedTarget(EmitContext& ctx, std::string_view sql, const Statement& st,
                          const std::string& targetName, JetErrorCode code) {
    JoinedTarget j;
    j.from = emitFrom(ctx, sql, *st.joined, j.scope);
    const ScopeSource* s = findSource(j.scope, targetName);
    if (!s || s->table.empty() || !s->hasRowid)
        throwAt(code, sql, st.tablePos, "'" + targetName + "' is not a table of the join");
    j.target = static_cast<std::size_t>(s - j.scope.sources.data());
    j.table = *ctx.schema().findTable(s->table);
    ctx.noteWritten(j.table.name);
    return j;
}

// The table an assignment sets: its qualifier, else the one source that has
// the field.
std::string assignedSource(const Scope& scope, std::string_view sql, const Statement& st,
                           const Assignment& a) {
    // A two-part target is taken as written here; joinedTarget later checks that it names a table
    // of the join.
    if (a.target.size() == 2) return a.target[0];
    auto r = resolveName(scope, a.target, sql, st.tablePos);
    if (!r || !r->source)
        throwAt(JetErrorCode::SyntaxErrorInUpdate, sql, st.tablePos,
                "Unknown field '" + a.target.back() + "' in UPDATE");
    return r->source->name;
}

Translation updateJoined(EmitContext& ctx, std::string_view sql, const Statement& st) {
    constexpr auto code = JetErrorCode::SyntaxErrorInUpdate;
    // This first pass over FROM serves only to learn which source each assignment sets. The text
    // that is used comes from joinedTarget's own pass.
    Scope probe;
    emitFrom(ctx, sql, *st.joined, probe);
    const std::string targetName = assignedSource(probe, sql, st, st.assignments[0]);
    // Every assignment must name the same source ignoring case: SET A.x = 1, B.y = 2 fails.
    for (const auto& a : st.assignments)
        if (!equalsNoCase(assignedSource(probe, sql, st, a), targetName))
            throwAt(code, sql, st.tablePos,
                    "UPDATE over a join can set the fields of one table only, here '" + targetName +
                        "'");
    JoinedTarget j = joinedTarget(ctx, sql, st, targetName, code);
    ExprEmitter ex(ctx, sql, j.scope);
    const std::string alias = quoteIdentifier("Tabulon target");
    std::string columns, values;
    for (std::size_t i = 0; i < st.assignments.size(); ++i) {
        const auto& a = st.assignments[i];
        const SchemaColumn* c = findColumn(j.table, a.target.back());
        if (!c)
            throwAt(code, sql, st.tablePos, "Unknown field '" + a.target.back() + "' in UPDATE");
        columns += (i ? ", " : "") + quoteIdentifier(c->name);
        values += (i ? ", " : "") + valueFor(ex, sql, *a.value, c);
    }
    // SQLite's UPDATE ... FROM hides the joined tables' rowids, so the
    // matching rows are found by subqueries; the first match gives the values.
    const std::string targetRowid = quoteIdentifier(j.source().sqlName) + ".rowid";
    // The WHERE is emitted once and its text is used in both subqueries. "WHERE 1" lets the same "
    // AND (...)" suffix attach there.
    const std::string where = st.where ? " AND (" + ex.emit(*st.where).sql + ")" : "";
    Translation t;
    t.kind = StatementKind::Update;
    // For SET A.x = B.y this gives UPDATE "A" AS "Tabulon target" SET ("x") = (SELECT "B"."y" FROM
    // join WHERE "A".rowid = "Tabulon target".rowid ... LIMIT 1) WHERE "Tabulon target".rowid IN
    // (SELECT "A".rowid FROM join ...). The alias tells the row being updated apart from the
    // join's own copy of A.
    t.sql = "UPDATE " + quoteIdentifier(j.table.name) + " AS " + alias + " SET (" + columns +
            ") = (SELECT " + values + " FROM " + j.from + " WHERE " + targetRowid + " = " + alias +
            ".rowid" + where + " LIMIT 1) WHERE " + alias + ".rowid IN (SELECT " + targetRowid +
            " FROM " + j.from + " WHERE 1" + where + ")";
    return t;
}

Translation removeJoined(EmitContext& ctx, std::string_view sql, const Statement& st) {
    JoinedTarget j =
        joinedTarget(ctx, sql, st, st.deleteQualifier, JetErrorCode::SyntaxErrorInFrom);
    ExprEmitter ex(ctx, sql, j.scope);
    Translation t;
    t.kind = StatementKind::Delete;
    // Rows are picked by rowid through IN, so a target row the join matches twice is deleted once.
    // The other tables of the join are only read.
    t.sql = "DELETE FROM " + quoteIdentifier(j.table.name) + " WHERE rowid IN (SELECT " +
            quoteIdentifier(j.source().sqlName) + ".rowid FROM " + j.from;
    if (st.where) t.sql += " WHERE " + ex.emit(*st.where).sql;
    t.sql += ")";
    return t;
}

Translation update(EmitContext& ctx, std::string_view sql, const Statement& st) {
    if (st.joined) return updateJoined(ctx, sql, st);
    constexpr auto code = JetErrorCode::SyntaxErrorInUpdate;
    SchemaTable table = targetTable(ctx, sql, st);
    // The WHERE and the new values may read the table being updated.
    ctx.noteRead(table.name);
    Scope scope = tableScope(table);
    ExprEmitter ex(ctx, sql, scope);
    Translation t;
    t.kind = StatementKind::Update;
    t.sql = "UPDATE " + quoteIdentifier(table.name) + " SET ";
    for (std::size_t i = 0; i < st.assignments.size(); ++i) {
        const auto& a = st.assignments[i];
        // A qualifier must be the table's stored name ignoring case; this scope has no alias to
        // match.
        if (a.target.size() == 2 && !equalsNoCase(a.target[0], table.name))
            throwAt(code, sql, st.tablePos,
                    "UPDATE can only set fields of '" + table.name + "', not of '" + a.target[0] +
                        "'");
        const SchemaColumn* c = findColumn(table, a.target.back());
        if (!c)
            throwAt(code, sql, st.tablePos, "Unknown field '" + a.target.back() + "' in UPDATE");
        t.sql +=
            (i ? ", " : "") + quoteIdentifier(c->name) + " = " + valueFor(ex, sql, *a.value, c);
    }
    if (st.where) t.sql += " WHERE " + ex.emit(*st.where).sql;
    return t;
}

Translation remove(EmitContext& ctx, std::string_view sql, const Statement& st) {
    if (st.joined) return removeJoined(ctx, sql, st);
    SchemaTable table = targetTable(ctx, sql, st);
    ctx.noteRead(table.name);
    // An empty qualifier ("DELETE FROM T") is accepted, as is "DELETE T.* FROM T".
    if (!st.deleteQualifier.empty() && !equalsNoCase(st.deleteQualifier, table.name))
        throwAt(JetErrorCode::SyntaxErrorInFrom, sql, st.tablePos,
                "DELETE " + st.deleteQualifier + ".* does not name the table of the FROM clause");
    Scope scope = tableScope(table);
    ExprEmitter ex(ctx, sql, scope);
    Translation t;
    t.kind = StatementKind::Delete;
    t.sql = "DELETE FROM " + quoteIdentifier(table.name);
    if (st.where) t.sql += " WHERE " + ex.emit(*st.where).sql;
    return t;
}

} // namespace

Translation emitStatement(EmitContext& ctx, std::string_view sql, const Statement& st) {
    switch (st.type) {
    case StatementType::Select: {
        // Only the first SELECT of a union may carry INTO; any later one fails at its own
        // position.
        for (std::size_t i = 1; i < st.select->cores.size(); ++i)
            if (!st.select->cores[i].into.empty())
                throwAt(JetErrorCode::ReservedWordOrPunctuation, sql, st.select->cores[i].pos,
                        "INTO is only allowed in the first SELECT of a union");
        if (!st.select->cores[0].into.empty()) return selectInto(ctx, sql, st);
        // Only a plain SELECT asks for the rowid column; make-table and INSERT sources pass false.
        SelectResult r = emitSelect(ctx, sql, *st.select, nullptr, true);
        Translation t;
        t.kind = StatementKind::Select;
        t.sql = std::move(r.sql);
        t.columns = std::move(r.columns);
        t.baseTable = std::move(r.baseTable);
        t.rowSql = std::move(r.rowSql);
        return t;
    }
    case StatementType::Insert:
        return insert(ctx, sql, st);
    case StatementType::Update:
        return update(ctx, sql, st);
    case StatementType::Delete:
        return remove(ctx, sql, st);
    default:
        return emitDdl(ctx, sql, st);
    }
}

} // namespace tabulon::jetsql
