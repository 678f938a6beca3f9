// Reads an Access file through libmdb: its catalog, and each table row by row
// with every value converted to what a native database stores. libmdb's own
// text conversions are bypassed where they lose data (dates as two-digit-year
// text, memos cut at the bind size, Null and "" alike); values are taken from
// the cracked row and decoded here.
#pragma once

#include "core/base/DaoType.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tabulon::jetread {

struct Cell {
    enum Kind { Null, Integer, Real, Text, Blob } kind = Null;
    std::int64_t integer = 0;
    double real = 0.0;
    std::string bytes; // UTF-8 text or raw bytes
};

struct SourceColumn {
    std::string name;
    ColumnType type;
    int mdbType = 0;
    std::string unreadable;     // why its values are given as Null, when they are
    bool required = false;      // Required, or part of a required index
    std::string defaultValue;   // Jet expression text, as the file stores it
    std::string validationRule; // Jet expression text, as the file stores it
};

struct SourceIndex {
    std::string name;
    std::vector<int> columns; // column indexes, in key order
    std::vector<bool> descending;
    bool unique = false;
};

// A relationship with referential integrity: the child's columns refer to the
// parent's, in the same order.
struct SourceRelationship {
    std::string name;
    std::string child, parent;
    std::vector<std::string> childColumns, parentColumns;
    bool cascadeUpdate = false;
    bool cascadeDelete = false;
};

struct SourceTable {
    std::string name;
    std::vector<SourceColumn> columns;
    std::vector<int> primaryKey;      // column indexes, in key order
    std::vector<SourceIndex> indexes; // other than the key and relationships' own
    long long expectedRows = 0;
};

struct SourceObject {
    std::string name;
    int mdbType = 0;      // libmdb's catalog object type
    unsigned long id = 0; // low 24 bits of the MSysObjects Id
};

class AccessSource {
public:
    explicit AccessSource(const std::string& path); // throws JetError
    ~AccessSource();
    AccessSource(const AccessSource&) = delete;
    AccessSource& operator=(const AccessSource&) = delete;

    const std::string& format() const { return m_format; } // "Jet3", "Jet4" or "ACE"
    std::vector<SourceObject> catalog() const;

    // Reads the table's definition; throws JetError when it cannot.
    SourceTable describe(const std::string& table);

    // The enforced relationships of MSysRelationships; none when the file
    // has no such table.
    std::vector<SourceRelationship> relationships();

    // Calls onRow for every row, in file order, then checks the count
    // against the table's own; throws JetError 3049 when rows are missing or
    // a value cannot be read.
    void readRows(const SourceTable& table,
                  const std::function<void(const std::vector<Cell>&)>& onRow);

private:
    struct Handle; // libmdb's handle, kept out of this header
    Handle* m_handle = nullptr;
    std::string m_format;
    bool m_jet3 = false;
};

} // namespace tabulon::jetread
