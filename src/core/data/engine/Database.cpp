// The Database object: catalog snapshots, stored queries, documents, read
// permissions, recordsets and action statements over one connection.
#include "core/data/engine/Database.h"

#include "core/base/CaseFold.h"
#include "core/data/engine/Catalog.h"
#include "core/data/engine/DatabaseImpl.h"
#include "core/data/engine/RecordsetImpl.h"
#include "core/data/engine/SqliteSupport.h"
#include "core/data/engine/StatementRunner.h"

#include <algorithm>

namespace tabulon::engine {

// Collections

template <typename T>
const T* Collection<T>::find(std::string_view name) const {
    // A linear scan that compares names ignoring letter case, so find("customers") returns the
    // item named "Customers"; the first match wins, and a miss gives null.
    for (const auto& item : m_items)
        if (equalsNoCase(item.name, name)) return &item;
    return nullptr;
}

template <typename T>
const T& Collection<T>::operator[](int index) const {
    // Bounds check before indexing: with 3 items, both 3 and -1 throw FieldNotFound with a message
    // giving the count 3, instead of reading outside the vector.
    if (index < 0 || index >= Count())
        throw JetError::make(JetErrorCode::FieldNotFound,
                             "there is no item " + std::to_string(index) +
                                 " (items are counted from 0; there are " +
                                 std::to_string(Count()) + ")",
                             "Database");
    return m_items[static_cast<std::size_t>(index)];
}

template <typename T>
const T& Collection<T>::operator()(std::string_view name) const {
    // Shares find's case rule; a miss throws here instead of returning null.
    if (const T* item = find(name)) return *item;
    throw JetError::make(JetErrorCode::FieldNotFound,
                         "nothing is named '" + std::string(name) + "'", "Database");
}

// The member templates are defined only in this file, so every element type the Database
// collections use is instantiated here; a type left off this list would fail to link for callers.
template class Collection<TableDef>;
template class Collection<QueryDef>;
template class Collection<Container>;
template class Collection<Document>;
template class Collection<FieldDef>;

// Impl

Database::Impl::~Impl() {
    // Releases the connection when Close did not; Close sets db to null, so the connection is not
    // closed twice.
    if (db) sqlite3_close_v2(db);
}

void Database::Impl::requireOpen(const char* source) const {
    // Close nulls db, so any call made after Close throws ObjectInvalid here instead of using a
    // closed handle.
    if (!db)
        throw JetError::make(JetErrorCode::ObjectInvalid,
                             "the database '" + name + "' is closed; open it again to use it",
                             source);
}

void Database::Impl::requireWritable(const char* source) const {
    requireOpen(source);
    // Checked before openedReadOnly, so an Access copy always gets the more specific message.
    if (accessCopy)
        throw JetError::make(JetErrorCode::ReadOnly,
                             "The database '" + name +
                                 "' is an Access file opened read-only; it cannot be changed.",
                             source);
    if (openedReadOnly)
        throw JetError::make(JetErrorCode::ReadOnly,
                             "The database '" + name + "' was opened read-only.", source);
}

std::int64_t Database::Impl::changeStamp() {
    // Prepared once on first use and kept; Close resets it before closing the connection.
    if (!dataVersion) dataVersion.emplace(db, "PRAGMA data_version");
    dataVersion->reset();
    const std::int64_t version = dataVersion->step() ? dataVersion->columnInt(0) : 0;
    dataVersion->reset();
    return version * 1000003 + localWrites;
}

void Database::Impl::releaseCursors() {
    for (auto* rs : recordsets)
        rs->releaseCursor();
}

void Database::Impl::checkReadable(const std::vector<std::string>& tables,
                                   const char* source) const {
    // With no tables named, nothing is checked and nothing is queried.
    if (tables.empty()) return;
    // For an Access copy, a table that was not read whole fails with CannotOpenDatabase and its
    // reason, before read permissions are looked at.
    if (accessCopy)
        for (const auto& unread : catalog::unreadTables(db))
            for (const auto& table : tables)
                if (equalsNoCase(table, unread.name))
                    throw JetError::make(JetErrorCode::CannotOpenDatabase,
                                         "the table '" + unread.name +
                                             "' could not be read whole from the Access file (" +
                                             unread.reason +
                                             "). The file's other tables can be used.",
                                         source);
    std::vector<std::string> denied = catalog::readDeniedTables(db);
    // The permission table itself is always added to the denied list, so it can never be read
    // through this check.
    denied.emplace_back(catalog::kAces);
    for (const auto& table : tables)
        for (const auto& d : denied)
            if (equalsNoCase(table, d))
                throw JetError::make(JetErrorCode::NoReadPermission,
                                     "'" + table + "' (it is marked unreadable in this database)",
                                     source);
}

// Database

Database::Database(std::unique_ptr<Impl> impl) : m(std::move(impl)) {}

Database::~Database() {
    // Closing here also closes the open recordsets and releases the connection when the last owner
    // lets go.
    Close();
}

const std::string& Database::Name() const {
    return m->name;
}

bool Database::ReadOnly() const {
    return m->accessCopy || m->openedReadOnly;
}

std::string Database::MissingParts() const {
    m->requireOpen("Database");
    // A native database has nothing missing, so the result is empty; each line reported for a copy
    // ends with a newline.
    if (!m->accessCopy) return {};
    std::string out;
    // An empty property means the stored queries were read without trouble.
    const std::string queries = catalog::property(m->db, catalog::kUnreadQueries);
    if (!queries.empty())
        out += "The stored queries of this file could not be read (" + queries +
               "); its tables can still be used.\n";
    for (const auto& t : catalog::unreadTables(m->db))
        out += "Table '" + t.name + "' could not be read whole (" + t.reason +
               "); using it gives error 3049.\n";
    return out;
}

namespace {

bool isSystemName(std::string_view name) {
    // Any name starting with MSys in any letter case counts, e.g. "msysObjects"; names shorter
    // than 4 characters never do.
    return name.size() >= 4 && equalsNoCase(name.substr(0, 4), "MSys");
}

template <typename T>
void sortByName(std::vector<T>& items) {
    // Orders case-insensitively; std::sort is not stable, so two names that differ only in letter
    // case may come in either order.
    std::sort(items.begin(), items.end(),
              [](const T& a, const T& b) { return compareNoCase(a.name, b.name) < 0; });
}

} // namespace

Collection<TableDef> Database::TableDefs() const {
    m->requireOpen("Database");
    std::vector<TableDef> tables;
    // tableNames leaves out views, and the columns are read fresh on each call, so the snapshot
    // reflects the schema as it is now.
    for (auto& name : m->schema->tableNames()) {
        TableDef def;
        def.name = name;
        def.system = isSystemName(name);
        for (auto& c : readColumns(m->db, name))
            def.fields.push_back({c.name, c.type, c.notNull});
        tables.push_back(std::move(def));
    }
    sortByName(tables);
    return Collection<TableDef>(std::move(tables));
}

Collection<QueryDef> Database::QueryDefs() const {
    m->requireOpen("Database");
    std::vector<QueryDef> queries;
    for (auto& q : catalog::storedQueries(m->db))
        queries.push_back({q.name, q.sql});
    sortByName(queries);
    return Collection<QueryDef>(std::move(queries));
}

Collection<Container> Database::Containers() const {
    m->requireOpen("Database");
    std::vector<Container> containers;
    // These containers are listed even when they hold no documents.
    for (const char* name : {"Databases", "Forms", "Modules", "Relationships", "Reports", "Scripts",
                             "SysRel", "Tables"})
        containers.push_back({name, {}});
    // Finds a container ignoring letter case, and appends a new one for a name not seen before.
    auto containerNamed = [&](const std::string& name) -> Container& {
        for (auto& c : containers)
            if (equalsNoCase(c.name, name)) return c;
        containers.push_back({name, {}});
        return containers.back();
    };
    {
        Container& tables = containerNamed("Tables");
        // The Tables container lists both tables and stored queries.
        for (auto& name : m->schema->tableNames())
            tables.documents.push_back({name, "Tables"});
        for (auto& q : catalog::storedQueries(m->db))
            tables.documents.push_back({q.name, "Tables"});
    }
    // A document whose container is not one of the fixed names gets a container of its own.
    for (auto& doc : catalog::documents(m->db)) {
        Container& c = containerNamed(doc.container);
        c.documents.push_back({doc.name, c.name});
    }
    for (auto& c : containers)
        sortByName(c.documents);
    // Containers are sorted as well, so any added by documents fall into name order.
    sortByName(containers);
    return Collection<Container>(std::move(containers));
}

void Database::AddDocument(const std::string& container, const std::string& name) {
    m->requireWritable("Database");
    // Open reads are ended before the catalog is written to, as in every writing method here.
    m->releaseCursors();
    catalog::ensureCatalog(m->db);
    catalog::insertDocument(m->db, container, name);
}

void Database::SetReadDenied(const std::string& table, bool denied) {
    m->requireWritable("Database");
    m->releaseCursors();
    catalog::ensureCatalog(m->db);
    // The table's stored spelling is used so that the mark matches however the caller cased the
    // name; a name the schema does not know is stored as given.
    catalog::setReadDenied(m->db, m->schema->storedTableName(table).value_or(table), denied);
}

std::string Database::Translate(const std::string& jetSql) const {
    m->requireOpen("Database");
    return jetsql::translate(jetSql, *m->schema).sql;
}

std::int64_t Database::RecordsAffected() const {
    return m->recordsAffected;
}

std::int64_t Database::Execute(const std::string& jetSql, const ParameterValues& params) {
    m->requireOpen("Database");
    // Kept so that RecordsAffected reports the last count from Execute or ExecuteQueryDef.
    m->recordsAffected = runActionStatement(*m, jetSql, params);
    return m->recordsAffected;
}

std::shared_ptr<Recordset> Database::OpenRecordset(const std::string& source, RecordsetType type,
                                                   const ParameterValues& params) {
    m->requireOpen("Database");
    // shared_from_this requires this Database to be owned by a shared_ptr; the recordset keeps a
    // share of it.
    auto impl = std::make_unique<Recordset::Impl>(shared_from_this(),
                                                  planRecordset(*m, source, type, params));
    impl->start();
    return std::shared_ptr<Recordset>(new Recordset(std::move(impl)));
}

void Database::Interrupt() {
    // There is no requireOpen here, so calling it on a closed database does nothing.
    if (m && m->db) sqlite3_interrupt(m->db);
}

void Database::Close() {
    if (!m || !m->db) return;
    // A copy of the list is walked, so the loop is not disturbed if closing a recordset changes
    // m->recordsets.
    auto open = m->recordsets;
    for (auto* rs : open)
        rs->close();
    // The cached statement is finalized before its connection closes.
    m->dataVersion.reset();
    sqlite3_close_v2(m->db);
    // A null handle marks the database closed, so a second Close returns at once.
    m->db = nullptr;
}

} // namespace tabulon::engine
