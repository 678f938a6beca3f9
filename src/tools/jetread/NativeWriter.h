// Writes the native copy: the catalog tables of a new native database, then
// each Access table with its Jet types, rules, keys and rows, in one
// transaction with no journal (a failed copy is deleted whole, never reused).
// A rule SQLite cannot say is left out and listed in notCarried().
#pragma once

#include "tools/jetread/AccessSource.h"

#include <memory>
#include <string>
#include <vector>

struct sqlite3;

namespace tabulon::engine {
class Statement;
}

namespace tabulon::jetread {

class NativeWriter {
public:
    explicit NativeWriter(const std::string& path); // throws JetError
    ~NativeWriter();
    NativeWriter(const NativeWriter&) = delete;
    NativeWriter& operator=(const NativeWriter&) = delete;

    // references: the relationships in which this table is the child.
    void beginTable(const SourceTable& table, const std::vector<SourceRelationship>& references);
    void addRow(const std::vector<Cell>& cells);
    // Empties a table whose rows could not all be read.
    void discardRows(const SourceTable& table);
    void endTable(); // indexes, built once the rows are in

    // One line per rule of the source that the copy does not enforce.
    const std::string& notCarried() const { return m_notCarried; }

    void addQuery(const std::string& name, const std::string& sql);
    void addDocument(const std::string& name, const std::string& container);
    void setProperty(const std::string& name, const std::string& value);

    void commit();

private:
    sqlite3* m_db = nullptr;
    std::unique_ptr<engine::Statement> m_insert;
    SourceTable m_table;
    std::string m_notCarried;
};

} // namespace tabulon::jetread
