/*
 * Turns what callers pass to the engine into SQLite work. planRecordset decides whether a source
 * is a statement or a name. It builds a RecordsetPlan either straight from a table's columns or
 * through the Jet SQL translator, with read checks, parameter values and a reason when the rows
 * cannot be written back. runActionStatement translates an action or DDL statement and checks
 * permissions and parameters. It then runs each translated SQLite statement inside one savepoint
 * and returns the count of records affected.
 */
#include "core/data/engine/StatementRunner.h"

#include "core/base/AsciiText.h"
#include "core/base/CaseFold.h"
#include "core/data/engine/Catalog.h"
#include "core/data/engine/ValueConvert.h"
#include "core/data/jetsql/Translator.h"

#include <algorithm>
#include <cctype>
#include <span>

namespace tabulon::engine {

namespace {

constexpr auto kCannotExecuteSelect = JetErrorCode::CannotExecuteSelect;

// A source that starts like a statement is translated; anything else is the
// name of a table or stored query.
bool looksLikeStatement(std::string_view text) {
    // A leading parenthesis counts as a statement, as in "(SELECT ...) UNION ...".
    if (!text.empty() && text.front() == '(') return true;
    std::size_t n = 0;
    while (n < text.size() && std::isalpha(static_cast<unsigned char>(text[n])))
        ++n;
    // Only the leading run of letters is compared, without case. "Select * From T" gives "select"
    // and is a statement, while "Customers" or "[Order Details]" (an empty word) is taken as a
    // name.
    const std::string word = foldCase(text.substr(0, n));
    for (const char* keyword : {"select", "parameters", "transform", "insert", "update", "delete",
                                "create", "drop", "alter"})
        if (word == keyword) return true;
    return false;
}

std::string unbracketed(std::string_view name) {
    // Strips one outer pair only: "[Order Details]" becomes "Order Details", while "[A" is left as
    // it is.
    if (name.size() >= 2 && name.front() == '[' && name.back() == ']')
        name = name.substr(1, name.size() - 2);
    return std::string(name);
}

// Values for the statement's parameters, in ?N order.
std::vector<Value> parameterValues(const jetsql::Translation& t, const ParameterValues& given,
                                   const char* source) {
    std::vector<Value> values;
    int missing = 0;
    // Produces one value per translation parameter, in order, so values[0] binds ?1.
    for (const auto& p : t.parameters) {
        const Value* found = nullptr;
        for (const auto& [name, value] : given)
            if (equalsNoCase(name, p.name)) found = &value;
        if (!found) {
            ++missing;
            // The Null keeps later parameters in position while every missing one is counted.
            values.push_back(Value::null());
            continue;
        }
        // A parameter with a declared type converts the given value as a column of that type
        // would; an undeclared one passes the value through.
        values.push_back(p.type ? convertForColumn(*found, *p.type, p.name, source) : *found);
    }
    if (missing)
        throw JetError::make(JetErrorCode::TooFewParameters, std::to_string(missing) + ".", source);
    return values;
}

RecordsetPlan planForTable(Database::Impl& db, const jetsql::SchemaTable& table,
                           const std::string& source, RecordsetType type) {
    db.checkReadable({table.name}, "Database");
    RecordsetPlan plan;
    plan.source = source;
    plan.type = type;
    std::string list;
    for (const auto& c : table.columns) {
        plan.columns.push_back({c.name, c.type, c.name});
        list += (list.empty() ? "" : ", ") + quoteIdentifier(c.name);
    }
    const std::string from = " FROM " + quoteIdentifier(table.name);
    if (table.hasRowid) {
        // With columns A and B of table T this reads A, B, then rowid, so rowid is always the
        // column after the table's own. An empty column list reads rowid alone.
        const std::string select = "SELECT " + list + (list.empty() ? "" : ", ") + "rowid" + from;
        // Reads in rowid order from just after the bound rowid, so binding the last rowid seen
        // continues from there.
        plan.sql = select + " WHERE rowid > ?1 ORDER BY rowid";
        plan.rowSql = select + " WHERE rowid = ?1";
        plan.keysetByRowid = true;
        plan.keysetSql = "SELECT rowid" + from + " WHERE rowid > ?1 ORDER BY rowid";
        // keysetBackSql walks backward from a rowid, inclusive. keysetTailSql does the same and
        // also returns the table's total row count on every row.
        plan.keysetBackSql = "SELECT rowid" + from + " WHERE rowid <= ?1 ORDER BY rowid DESC";
        plan.keysetTailSql = "SELECT rowid, (SELECT count(*)" + from + ")" + from +
                             " WHERE rowid <= ?1 ORDER BY rowid DESC";
        // Catalog tables stay read-only whatever the type; other tables are writable only when
        // opened as Table or Dynaset.
        if (catalog::isCatalogTable(table.name))
            plan.readOnlyReason = "'" + table.name + "' is a system table of the database";
        else if (type == RecordsetType::Table || type == RecordsetType::Dynaset)
            plan.baseTable = table.name;
        else
            plan.readOnlyReason = "it was opened as a snapshot or forward-only recordset";
    } else {
        // Without a rowid there is no key to page by or write back through. The table is read
        // whole and read-only, with no row or keyset queries.
        plan.sql = "SELECT " + list + from;
        plan.readOnlyReason = "'" + table.name + "' has no row identity to write back through";
    }
    plan.countSql = "SELECT count(*)" + from;
    return plan;
}

RecordsetPlan planForStatement(Database::Impl& db, const std::string& jetSql,
                               const std::string& source, RecordsetType type,
                               const ParameterValues& params) {
    jetsql::Translation t = jetsql::translate(jetSql, *db.schema);
    if (t.kind != jetsql::StatementKind::Select)
        throw JetError::make(JetErrorCode::InvalidOperation,
                             "an action statement returns no records; run it with Execute "
                             "instead of opening a recordset on it",
                             "Database");
    db.checkReadable(t.tablesRead, "Database");
    RecordsetPlan plan;
    plan.source = source;
    plan.type = type;
    // Missing parameter values throw here, before any plan is returned.
    plan.parameters = parameterValues(t, params, "Database");
    for (const auto& c : t.columns)
        plan.columns.push_back({c.name, c.type, c.baseColumn});
    // Built before t.sql is moved into plan.sql below. Wrapping the statement counts the rows it
    // returns rather than the rows of its tables.
    plan.countSql = "SELECT count(*) FROM (" + t.sql + ")";
    plan.sql = std::move(t.sql);
    // The same writability rules as planForTable apply. A statement without a single base table is
    // always read-only.
    if (t.baseTable && catalog::isCatalogTable(*t.baseTable)) {
        plan.readOnlyReason = "'" + *t.baseTable + "' is a system table of the database";
    } else if (t.baseTable && (type == RecordsetType::Table || type == RecordsetType::Dynaset)) {
        plan.baseTable = t.baseTable;
        plan.rowSql = std::move(t.rowSql);
    } else if (t.baseTable) {
        plan.readOnlyReason = "it was opened as a snapshot or forward-only recordset";
    } else {
        plan.readOnlyReason = "its rows do not come from one table row for row (a join, "
                              "grouping, DISTINCT, TOP, UNION or a calculated source)";
    }
    return plan;
}

} // namespace

RecordsetPlan planRecordset(Database::Impl& db, const std::string& source, RecordsetType type,
                            const ParameterValues& params) {
    // Trims first, then rejects text made only of blanks and semicolons, such as ";;".
    const std::string_view text = trimAsciiSpace(source);
    if (text.find_first_not_of(" \t\r\n;") == std::string_view::npos)
        throw JetError::make(JetErrorCode::InvalidSqlStatement, "the statement is empty",
                             "Database");
    if (!looksLikeStatement(text)) {
        const std::string name = unbracketed(text);
        // Tables are looked up before stored queries, so a table shadows a query of the same name.
        // A table plan ignores params.
        if (auto table = db.schema->findTable(name)) return planForTable(db, *table, source, type);
        if (auto query = db.schema->findQuery(name))
            return planForStatement(db, query->jetSql, source, type, params);
        throw JetError::make(JetErrorCode::InputTableNotFound,
                             "'" + name +
                                 "' (check that it exists and that its name is spelled correctly)",
                             "Database");
    }
    // The trimmed text is translated, while source is kept untrimmed as the plan's source.
    return planForStatement(db, std::string(text), source, type, params);
}

namespace {

// Dropping a table that another table's foreign key refers to would delete
// its rows one by one, cascading into the children; Jet refuses it.
void refuseDroppingAParent(sqlite3* db, const std::string& dropSql) {
    // Looks for another table whose foreign key names the dropped table, skipping self-references.
    // It matches only when the translated text is exactly DROP TABLE plus that name in double
    // quotes, with inner quotes doubled, compared without case.
    Statement find(db,
                   "SELECT m.name FROM sqlite_master AS m, pragma_foreign_key_list(m.name) AS f "
                   "WHERE m.type = 'table' AND m.name <> f.\"table\" COLLATE NOCASE AND "
                   "?1 = 'DROP TABLE \"' || replace(f.\"table\", '\"', '\"\"') || '\"' "
                   "COLLATE NOCASE LIMIT 1",
                   "Database");
    find.bindText(1, dropSql);
    // The first referring table found is named in the error.
    if (find.step())
        throw JetError::make(JetErrorCode::PartOfRelationship,
                             "table " + find.columnText(0) +
                                 " refers to it; delete the relationship first",
                             "Database");
}

// Another connection may create the same table between the translation's
// check and the statement; the loser is told what Jet tells it.
void refuseIfTheTableNowExists(Database::Impl& db, const std::string& jetSql) {
    try {
        // Retranslates against the schema as it stands now. Only TableExists is passed on; any
        // other error is dropped, so the caller rethrows the statement's own failure.
        jetsql::translate(jetSql, *db.schema);
    } catch (const JetError& e) {
        if (e.code() == JetErrorCode::TableExists) throw e;
    }
}

} // namespace

std::int64_t runActionStatement(Database::Impl& db, const std::string& jetSql,
                                const ParameterValues& params) {
    // Every refusal below happens before cursors are released or anything is written.
    jetsql::Translation t = jetsql::translate(jetSql, *db.schema);
    if (t.kind == jetsql::StatementKind::Select)
        throw JetError::make(kCannotExecuteSelect, "open it as a recordset instead", "Database");
    db.requireWritable("Database");
    // Writes to catalog tables are refused whatever the database's permissions.
    for (const auto& table : t.tablesWritten)
        if (catalog::isCatalogTable(table))
            throw JetError::make(JetErrorCode::NoPermission,
                                 "'" + table +
                                     "' is a system table of the database; it is changed only "
                                     "through the engine's own operations",
                                 "Database");
    db.checkReadable(t.tablesRead, "Database");
    // Values are gathered before any change, so TooFewParameters leaves the database untouched.
    const std::vector<Value> values = parameterValues(t, params, "Database");
    if (t.kind == jetsql::StatementKind::DropTable) refuseDroppingAParent(db.db, t.sql);
    db.releaseCursors();
    // Counted before the statement runs, so the count rises even when the statement then fails.
    ++db.localWrites;

    // A make-table query is two statements; they succeed or fail together.
    Savepoint savepoint(db.db, "tabulon_execute");
    std::int64_t affected = 0;
    try {
        const char* tail = t.sql.c_str();
        const char* end = tail + t.sql.size();
        // The translated text may hold several statements. Each pass prepares the next one and
        // moves tail past it.
        while (tail < end) {
            Statement stmt(db.db, tail, end, "Database");
            if (!stmt) break; // only blanks were left
            const auto count = static_cast<std::size_t>(sqlite3_bind_parameter_count(stmt.get()));
            // Each statement receives the first values up to its own parameter count. A statement
            // with only ?1, given three values, binds values[0] alone.
            stmt.bindAll(std::span(values).first(std::min(count, values.size())));
            while (stmt.step()) {
            }
            // Reassigned after each statement, so the result is the last statement's count.
            affected = sqlite3_changes64(db.db);
        }
        // sqlite3_changes64 reports the last INSERT, UPDATE or DELETE run on the connection, so
        // for DDL it would repeat an older count; those kinds return 0.
        if (t.kind != jetsql::StatementKind::Insert && t.kind != jetsql::StatementKind::Update &&
            t.kind != jetsql::StatementKind::Delete && t.kind != jetsql::StatementKind::SelectInto)
            affected = 0;
        // Reached only after every statement ran. If RELEASE throws, the catch below undoes the
        // changes.
        savepoint.release();
    } catch (...) {
        // Rolled back first so the retranslation sees the database without this statement's own
        // work.
        savepoint.rollback(); // before looking for a table another user created
        if (t.kind == jetsql::StatementKind::CreateTable ||
            t.kind == jetsql::StatementKind::SelectInto)
            refuseIfTheTableNowExists(db, jetSql);
        // Rethrows the original error, unless refuseIfTheTableNowExists already threw TableExists.
        throw;
    }
    return affected;
}

} // namespace tabulon::engine
