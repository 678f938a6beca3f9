// The cells behind a Grid. Unbound, it holds its texts. Bound to a query, it
// holds only the answer's column names and count and fetches rows in pages by
// position, so a million-row answer costs a few pages of memory.
#pragma once

#include "core/data/engine/Database.h"
#include "core/data/engine/Recordset.h"

#include <QAbstractTableModel>
#include <QStringList>

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace tabulon::ui {

class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit GridModel(QObject* parent = nullptr);

    // Grid coordinates: row 0 is the first row, fixed or not.
    int gridRows() const;
    int gridCols() const;
    int fixedRows() const { return m_fixedRows; }
    int fixedCols() const { return m_fixedCols; }
    void setFixedRows(int n); // 0 or 1: a fixed row is shown as the header
    void setFixedCols(int n);
    QString cell(int row, int col) const;
    void setCell(int row, int col, const QString& text);

    // Unbound contents. Resizing keeps the cells that remain.
    void setGridRows(int rows);
    void setGridCols(int cols);
    void appendRow(const QString& firstCell);
    void removeGridRow(int row);
    void clearCells();
    // Generic order on one column over the rows below the fixed ones:
    // numbers as numbers before text, text without regard to letter case.
    void sortRows(int col, bool ascending);

    // Shows the recordset (nullptr: unbound, the fixed rows only). Row 0
    // holds the field names; with fixed columns the fields start after them.
    void bind(std::shared_ptr<engine::Recordset> recordset, std::int64_t count);
    // Shows the bound answer sorted on one of its fields; each page is read
    // as a sorted slice, so no screen waits for the whole answer to sort.
    void sortBound(std::shared_ptr<engine::Database> database, int field, bool ascending);
    // A forward-only pass over the whole bound answer in the order shown
    // (database: where the answer comes from); nullptr when unbound.
    std::shared_ptr<engine::Recordset> openWholeAnswer(engine::Database& database) const;
    bool isBound() const { return m_recordset != nullptr; }
    std::shared_ptr<engine::Recordset> recordset() const { return m_recordset; }
    // Rows fetched from the engine so far, for tests and benchmarks.
    std::int64_t rowsFetched() const { return m_rowsFetched; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    static constexpr int kPageSize = 256;
    static constexpr std::size_t kPagesKept = 16;

private:
    const QStringList& page(std::int64_t pageNumber) const;
    QString boundCell(std::int64_t row, int col) const;

    int m_fixedRows = 1;
    int m_fixedCols = 0;
    int m_cols = 2;
    std::vector<QStringList> m_cells; // unbound: every row, each m_cols wide

    std::shared_ptr<engine::Recordset> m_recordset;
    struct Sorting {
        std::shared_ptr<engine::Database> database;
        int field = 0;
        bool descending = false;
    };
    std::optional<Sorting> m_sorting;
    std::int64_t m_boundCount = 0;
    QStringList m_fieldNames;
    std::map<std::pair<std::int64_t, int>, QString> m_boundEdits;
    // Page cache: page number -> one QStringList of fieldCount cells per row,
    // flattened; the list keeps the use order for eviction.
    mutable std::unordered_map<std::int64_t, QStringList> m_pages;
    mutable std::list<std::int64_t> m_pageOrder;
    mutable std::int64_t m_rowsFetched = 0;
};

} // namespace tabulon::ui
