// An open database in the DAO manner: its table definitions, stored queries,
// containers of documents, recordsets and action statements. A native
// database is an SQLite file; stored queries, documents and read permissions
// live in its own catalog tables (MSysQueries, MSysObjects, MSysACEs), which
// are listed among the tables as Jet lists its system tables.
#pragma once

#include "core/base/DaoType.h"
#include "core/base/Value.h"
#include "core/data/engine/Recordset.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tabulon::engine {

// Parameter values by name (letter case ignored), for statements and stored
// queries that have parameters.
using ParameterValues = std::map<std::string, Value>;

struct FieldDef {
    std::string name;
    ColumnType type;
    bool required = false;
};

struct TableDef {
    std::string name;
    std::vector<FieldDef> fields; // column order
    bool system = false;          // MSys... catalog and engine tables
};

struct QueryDef {
    std::string name;
    std::string sql; // Jet SQL text
};

struct Document {
    std::string name;
    std::string container;
};

struct Container {
    std::string name; // "Tables", "Forms", "Modules", "Reports", "Scripts", ...
    std::vector<Document> documents;
};

// A named collection with DAO's access: by index from 0 and by name.
template <typename T>
class Collection {
public:
    Collection() = default;
    explicit Collection(std::vector<T> items) : m_items(std::move(items)) {}
    int Count() const { return static_cast<int>(m_items.size()); }
    const T& operator[](int index) const;             // throws 3265
    const T& operator()(std::string_view name) const; // no letter case; throws 3265
    const T* find(std::string_view name) const;
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

private:
    std::vector<T> m_items;
};

class Database : public std::enable_shared_from_this<Database> {
public:
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    const std::string& Name() const; // the path as opened
    bool ReadOnly() const;           // true for an Access file read through a copy

    // Fresh snapshots of the catalog, in the engine's order (by name).
    Collection<TableDef> TableDefs() const;
    Collection<QueryDef> QueryDefs() const;
    Collection<Container> Containers() const;

    // Stored queries. CreateQueryDef fails with 3012 when the name exists and
    // checks the SQL through the translator (syntax errors are raised here).
    QueryDef CreateQueryDef(const std::string& name, const std::string& jetSql = {});
    void SetQueryDefSQL(const std::string& name, const std::string& jetSql);
    void DeleteQueryDef(const std::string& name); // 3265 when absent
    // Runs a stored action query; returns the records affected.
    std::int64_t ExecuteQueryDef(const std::string& name, const ParameterValues& params = {});

    // Documents of the containers other than Tables (forms, modules, ...).
    void AddDocument(const std::string& container, const std::string& name);

    // What a copy of an Access file lacks, in a few plain lines: stored
    // queries that could not be read, tables not read whole. Empty when
    // nothing is missing or the database is native.
    std::string MissingParts() const;

    // Marks a table as unreadable (3112 on any read) or readable again.
    void SetReadDenied(const std::string& table, bool denied);

    // source: a table name, a stored query name or a Jet SQL statement.
    std::shared_ptr<Recordset> OpenRecordset(const std::string& source,
                                             RecordsetType type = RecordsetType::Dynaset,
                                             const ParameterValues& params = {});

    // Rows [first, first + count) of a source sorted on its field number
    // `field`, ties broken by the row identity (or by every field), so that
    // any two slices agree on one order; count < 0 reads to the end. The
    // engine keeps only the rows wanted while it sorts, and with the answer's
    // total it reads a slice near the end from the end, so the last screen
    // costs what the first does. Read-only.
    std::shared_ptr<Recordset> OpenSortedSlice(const std::string& source, int field,
                                               bool descending, std::int64_t first,
                                               std::int64_t count, std::int64_t total = -1,
                                               RecordsetType type = RecordsetType::Snapshot);

    // Runs an action statement (or DDL) in Jet SQL; returns records affected.
    std::int64_t Execute(const std::string& jetSql, const ParameterValues& params = {});
    std::int64_t RecordsAffected() const;

    // Stops the statement running on this database, from any thread; it
    // fails with the Cancelled error. Harmless when none runs.
    void Interrupt();

    // The SQLite text a Jet statement becomes here (tabulon-sql --translate).
    std::string Translate(const std::string& jetSql) const;

    void Close();

    struct Impl;
    Impl& impl() { return *m; }

private:
    friend class DBEngine;
    explicit Database(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m;
};

} // namespace tabulon::engine
