// Stands in for the grid control: text cells, a fixed header row and fixed
// columns, widths in twips, AddItem/RemoveItem/Clear, Sort 1 and 2, and
// binding to a DataControl. Rows and columns count from 0 and include the
// fixed ones, so Rows() - 1 is the number of rows below the header.
#pragma once

#include "ui/util/Anchoring.h"

#include <QTableView>

#include <vector>

namespace tabulon::ui {

class DataControl;
class GridModel;

class Grid : public QTableView {
    Q_OBJECT
public:
    explicit Grid(QWidget* parent = nullptr);

    int Rows() const;
    void SetRows(int rows);
    int Cols() const;
    void SetCols(int cols);
    int FixedRows() const;
    void SetFixedRows(int rows); // 0 or 1
    int FixedCols() const;
    void SetFixedCols(int cols);

    // The current cell: the one last clicked.
    int Row() const;
    void SetRow(int row);
    int Col() const;
    void SetCol(int col);
    QString Text() const;
    void SetText(const QString& text);
    QString TextMatrix(int row, int col) const; // empty text outside the grid
    void SetTextMatrix(int row, int col, const QString& text);

    int ColWidth(int col) const; // twips
    void SetColWidth(int col, int twips);

    void AddItem(const QString& text);
    // False, and nothing changes, for the last row below the fixed rows or a
    // row outside the grid.
    bool RemoveItem(int row);
    // Empties every cell, fixed ones too; row and column counts stay.
    void Clear();
    // 1 ascending, 2 descending (generic order), keyed on the current column,
    // over every row below the header. A bound grid asks the engine to sort.
    void Sort(int order);

    // Shows the data control's record source after each of its refreshes.
    void bindTo(DataControl* dataControl);
    DataControl* dataControl() const { return m_dataControl; }
    GridModel* gridModel() const { return m_model; }

signals:
    void Click();
    void DblClick();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showBoundAnswer();
    void sortBound(bool ascending);
    void applyColumnWidths();

    GridModel* m_model;
    DataControl* m_dataControl = nullptr;
    std::vector<int> m_colWidthTwips;
    int m_headerCol = -1; // column chosen by a click on the header
};

} // namespace tabulon::ui
