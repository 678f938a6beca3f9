// Stored queries (QueryDefs) of a native database, kept in MSysQueries.
#include "core/base/CaseFold.h"
#include "core/data/engine/Catalog.h"
#include "core/data/engine/Database.h"
#include "core/data/engine/DatabaseImpl.h"
#include "core/data/engine/StatementRunner.h"

namespace tabulon::engine {

namespace {

// Jet refuses a query that does not parse when it is stored; a table that
// does not exist yet is only an error when the query runs.
void checkQuerySql(const Database::Impl& db, const std::string& jetSql) {
    // Empty or whitespace-only SQL is stored without being checked.
    if (jetSql.find_first_not_of(" \t\r\n") == std::string::npos) return;
    try {
        jetsql::translate(jetSql, *db.schema);
    } catch (const JetError& e) {
        // Only a missing table is tolerated; every other translation error reaches the caller.
        if (e.code() != JetErrorCode::InputTableNotFound) throw;
    }
}

JetError noSuchQuery(const std::string& name) {
    return JetError::make(JetErrorCode::FieldNotFound,
                          "there is no stored query named '" + name + "'", "Database");
}

std::optional<catalog::StoredQuery> storedQuery(sqlite3* db, const std::string& name) {
    for (auto& q : catalog::storedQueries(db))
        if (equalsNoCase(q.name, name)) return q;
    return std::nullopt;
}

} // namespace

QueryDef Database::CreateQueryDef(const std::string& name, const std::string& jetSql) {
    m->requireWritable("Database");
    // A name made only of spaces is refused.
    if (name.find_first_not_of(' ') == std::string::npos)
        throw JetError::make(JetErrorCode::InvalidArgument, "a stored query needs a name",
                             "Database");
    // Names must be unique across stored queries and tables, ignoring letter case.
    if (storedQuery(m->db, name) || m->schema->hasTable(name))
        throw JetError::make(JetErrorCode::ObjectExists, "'" + name + "' (choose another name)",
                             "Database");
    // Checked before any write, so SQL that fails to parse stores nothing.
    checkQuerySql(*m, jetSql);
    m->releaseCursors();
    catalog::ensureCatalog(m->db);
    catalog::insertQuery(m->db, name, jetSql);
    return QueryDef{name, jetSql};
}

void Database::SetQueryDefSQL(const std::string& name, const std::string& jetSql) {
    m->requireWritable("Database");
    checkQuerySql(*m, jetSql);
    m->releaseCursors();
    // When MSysQueries does not exist, no query exists, and updateQuery is never called on the
    // missing table; false from updateQuery means no row matched the name.
    if (!catalog::tableExists(m->db, catalog::kQueries) ||
        !catalog::updateQuery(m->db, name, jetSql))
        throw noSuchQuery(name);
}

void Database::DeleteQueryDef(const std::string& name) {
    m->requireWritable("Database");
    m->releaseCursors();
    if (!catalog::tableExists(m->db, catalog::kQueries) || !catalog::deleteQuery(m->db, name))
        throw noSuchQuery(name);
}

std::int64_t Database::ExecuteQueryDef(const std::string& name, const ParameterValues& params) {
    // Needs only an open database; whether the statement may write is left to runActionStatement.
    m->requireOpen("Database");
    auto query = storedQuery(m->db, name);
    if (!query) throw noSuchQuery(name);
    m->recordsAffected = runActionStatement(*m, query->sql, params);
    return m->recordsAffected;
}

} // namespace tabulon::engine
