// A recordset in the DAO manner, over a native (SQLite) database. Rows are
// fetched in pages: moving through a million rows keeps only a few pages and,
// for an updatable recordset, one row id per row read so far.
#pragma once

#include "core/base/DaoType.h"
#include "core/base/Value.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tabulon::engine {

class Database;
class Recordset;

enum class RecordsetType {
    Table,       // a table by name, updatable
    Dynaset,     // updatable when the source reads one table row for row
    Snapshot,    // read-only
    ForwardOnly, // read-only, MoveNext only, no page cache
};

enum class EditMode { None, Edit, AddNew };

// One column of the current record. Obtained from Recordset::Fields(); valid
// while its recordset lives.
class Field {
public:
    const std::string& Name() const { return m_name; }
    DaoType Type() const { return m_type.type; }
    const ColumnType& ColumnInfo() const { return m_type; }
    int Size() const { return m_type.size; }
    // The value in the current record (or the edit buffer while editing).
    // Throws 3021 when there is no current record.
    Value GetValue() const;
    // Only between Edit/AddNew and Update; throws 3020 otherwise, 3027 on a
    // read-only recordset, 3464 when the value does not fit the column type.
    void SetValue(const Value& v);
    int OrdinalPosition() const { return m_index; }

private:
    friend class Recordset;
    Field(Recordset* owner, int index, std::string name, ColumnType type)
        : m_owner(owner), m_index(index), m_name(std::move(name)), m_type(type) {}
    Recordset* m_owner;
    int m_index;
    std::string m_name;
    ColumnType m_type;
};

class Fields {
public:
    int Count() const { return static_cast<int>(m_fields.size()); }
    Field& operator[](int index);             // throws 3265 out of range
    Field& operator()(std::string_view name); // no letter case; throws 3265
    Field* find(std::string_view name);       // nullptr when absent
    auto begin() { return m_fields.begin(); }
    auto end() { return m_fields.end(); }

private:
    friend class Recordset;
    std::vector<Field> m_fields;
};

class Recordset : public ValueObject, public std::enable_shared_from_this<Recordset> {
public:
    ~Recordset() override;
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;

    Fields& GetFields();
    const std::string& Name() const; // the source as given to OpenRecordset
    RecordsetType Type() const;
    bool Updatable() const;

    // Jet's count: the rows reached so far; complete after MoveLast.
    std::int64_t RecordCount() const;
    bool EOF_() const; // EOF is a C macro; Tabulon code calls EOF_() / BOF_()
    bool BOF_() const;

    void MoveFirst();    // 3021 on an empty recordset
    void MoveLast();     // 3021 on an empty recordset
    void MoveNext();     // 3021 when already at EOF
    void MovePrevious(); // 3021 when already at BOF
    // Zero-based position in the answer; -1 at BOF/EOF. Setting it moves there
    // (3001 when out of range). This is the grid's random access.
    std::int64_t AbsolutePosition() const;
    void SetAbsolutePosition(std::int64_t position);
    // Counts every row of the answer without moving (the engine counts; no row
    // is fetched). Does not change RecordCount.
    std::int64_t CountAll();
    // Copies the values of the row at a zero-based position without moving
    // the current record; false past the end. A deleted row reads as Nulls.
    // This is how a grid shows the same answer its data control moves through.
    bool ReadRowAt(std::int64_t position, std::vector<Value>& values);

    void AddNew();
    void Edit();
    void Update(); // writes the edit buffer; 3022 on a duplicate key
    void CancelUpdate();
    void Delete(); // deletes the current record; the position stays on it
    EditMode GetEditMode() const;
    Value Collect(std::string_view name) const;
    void SetCollect(std::string_view name, const Value& v); // Collect(name) = v

    void Requery();
    void Close(); // further use raises 3420-style "object closed" errors
    bool IsOpen() const;

    struct Impl;

private:
    friend class Database;
    friend class Field;
    explicit Recordset(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m;
    Fields m_fields;
};

} // namespace tabulon::engine
