// Writes the native copy: the catalog tables of a new native database, then
// each Access table with its Jet types and rows, in one transaction with no
// journal (a failed copy is deleted whole, never reused).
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

    void beginTable(const SourceTable& table);
    void addRow(const std::vector<Cell>& cells);
    // Empties a table whose rows could not all be read.
    void discardRows(const SourceTable& table);

    void addQuery(const std::string& name, const std::string& sql);
    void addDocument(const std::string& name, const std::string& container);
    void setProperty(const std::string& name, const std::string& value);

    void commit();

private:
    sqlite3* m_db = nullptr;
    std::unique_ptr<engine::Statement> m_insert;
};

} // namespace tabulon::jetread
