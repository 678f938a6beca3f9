/*
 * Presents a GridModel as a grid control whose rows count the fixed rows. Grid row r is model row
 * r - FixedRows; the fixed row is drawn by the horizontal header, and columns are the same in
 * both. m_headerCol records a click on a column header, and Row() reports 0 until a cell click, a
 * cursor key or SetRow clears it. Widths are kept in twips and applied in pixels whenever a width
 * or the column count changes. bindTo makes each DataControl refresh rebind the model; a bound
 * grid sorts through the engine.
 */
#include "ui/views/Grid.h"

#include "core/base/JetError.h"
#include "core/data/sqlmodule/SqlText.h"
#include "ui/shell/Services.h"
#include "ui/views/AnswerExport.h"
#include "ui/views/DataControl.h"
#include "ui/views/GridModel.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPointer>

namespace tabulon::ui {

namespace {

// Width of every column that SetColWidth never set.
constexpr int kDefaultColWidthTwips = 975;

} // namespace

Grid::Grid(QWidget* parent) : QTableView(parent), m_model(new GridModel(this)) {
    setModel(m_model);
    // A click selects one cell; Shift or a drag selects a block to copy.
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    // Cells are never edited in place; text changes only through SetText and SetTextMatrix.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    // A 1-pixel minimum lets narrow twip widths take effect instead of being raised to the
    // header's default minimum.
    verticalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setStretchLastSection(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    connect(this, &QTableView::clicked, this, [this] {
        m_headerCol = -1;
        emit Click();
    });
    connect(this, &QTableView::doubleClicked, this, [this] { emit DblClick(); });
    // A header click chooses a whole column; Row() then reports the header row 0.
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        m_headerCol = section;
        emit Click();
    });
    applyColumnWidths();
}

void Grid::keyPressEvent(QKeyEvent* event) {
    // Through the services, and as a block of cells rather than one text.
    if (event->matches(QKeySequence::Copy)) {
        services().setClipboardText(selectedCellsText(*this));
        // Accepted and returned before QTableView sees the key, so the view's own copy never runs.
        event->accept();
        return;
    }
    // Moving with the keys makes the cell under the cursor current again,
    // after a click on the header chose a whole column.
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        m_headerCol = -1;
        break;
    default:
        break;
    }
    QTableView::keyPressEvent(event);
}

int Grid::Rows() const {
    return m_model->gridRows();
}
void Grid::SetRows(int rows) {
    m_model->setGridRows(rows);
}
int Grid::Cols() const {
    return m_model->gridCols();
}

void Grid::SetCols(int cols) {
    m_model->setGridCols(cols);
    applyColumnWidths();
}

int Grid::FixedRows() const {
    return m_model->fixedRows();
}

void Grid::SetFixedRows(int rows) {
    m_model->setFixedRows(rows);
    horizontalHeader()->setVisible(m_model->fixedRows() > 0);
}

int Grid::FixedCols() const {
    return m_model->fixedCols();
}

void Grid::SetFixedCols(int cols) {
    m_model->setFixedCols(cols);
    applyColumnWidths();
}

int Grid::Row() const {
    if (m_headerCol >= 0) return 0;
    const QModelIndex current = currentIndex();
    // With no current cell this is the first row below the fixed rows. With one fixed row, model
    // row 2 is grid row 3.
    return current.isValid() ? current.row() + FixedRows() : FixedRows();
}

void Grid::SetRow(int row) {
    m_headerCol = -1;
    const int col = currentIndex().isValid() ? currentIndex().column() : FixedCols();
    // Converts the grid row back to a model row. The column stays current, or becomes the first
    // non-fixed column when none is current.
    setCurrentIndex(m_model->index(row - FixedRows(), col));
}

int Grid::Col() const {
    if (m_headerCol >= 0) return m_headerCol;
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.column() : FixedCols();
}

void Grid::SetCol(int col) {
    // While a header column is chosen, this only moves that choice, and Row() stays 0.
    if (m_headerCol >= 0) {
        m_headerCol = col;
        return;
    }
    const int row = currentIndex().isValid() ? currentIndex().row() : 0;
    setCurrentIndex(m_model->index(row, col));
}

QString Grid::Text() const {
    return TextMatrix(Row(), Col());
}
void Grid::SetText(const QString& text) {
    SetTextMatrix(Row(), Col(), text);
}
QString Grid::TextMatrix(int row, int col) const {
    return m_model->cell(row, col);
}

void Grid::SetTextMatrix(int row, int col, const QString& text) {
    m_model->setCell(row, col, text);
}

int Grid::ColWidth(int col) const {
    if (col < 0 || col >= Cols()) return 0;
    // Out of range reads 0; a column never set reads the default.
    return col < static_cast<int>(m_colWidthTwips.size()) ? m_colWidthTwips[col]
                                                          : kDefaultColWidthTwips;
}

void Grid::SetColWidth(int col, int twips) {
    if (col < 0 || col >= Cols()) return;
    // A far column first fills the columns before it with the default: SetColWidth(3, 1500) on an
    // empty list gives 975, 975, 975, 1500. Negative widths become 0.
    if (col >= static_cast<int>(m_colWidthTwips.size()))
        m_colWidthTwips.resize(col + 1, kDefaultColWidthTwips);
    m_colWidthTwips[col] = std::max(0, twips);
    horizontalHeader()->resizeSection(col, twipsToPixels(m_colWidthTwips[col]));
}

void Grid::applyColumnWidths() {
    // Header sections added by a column change take the view's default size, so every stored or
    // default width is applied again.
    for (int c = 0; c < Cols(); ++c)
        horizontalHeader()->resizeSection(c, twipsToPixels(ColWidth(c)));
}

void Grid::AddItem(const QString& text) {
    m_model->appendRow(text);
}

bool Grid::RemoveItem(int row) {
    // The last row below the fixed rows always stays: with 2 rows and 1 fixed row, RemoveItem(1)
    // returns false.
    if (row < FixedRows() || row >= Rows() || Rows() - FixedRows() <= 1) return false;
    m_model->removeGridRow(row);
    return true;
}

void Grid::Clear() {
    m_model->clearCells();
}

void Grid::Sort(int order) {
    // Any order other than 1 or 2 is ignored.
    if (order != 1 && order != 2) return;
    if (m_model->isBound())
        sortBound(order == 1);
    else
        m_model->sortRows(Col(), order == 1);
}

void Grid::bindTo(DataControl* dataControl) {
    m_dataControl = dataControl;
    QPointer<Grid> self(this);
    // The QPointer turns the callback into a no-op once the grid is gone, because the data control
    // keeps calling it after each refresh.
    dataControl->addBoundView([self] {
        if (self) self->showBoundAnswer();
    });
}

void Grid::showBoundAnswer() {
    m_headerCol = -1;
    std::shared_ptr<engine::Recordset> answer;
    std::int64_t count = 0;
    try {
        // The data control's own answer: the statement is translated and run
        // once, and the grid reads it by position without moving its record.
        if ((answer = m_dataControl->Recordset())) count = m_dataControl->RecordCount();
    } catch (const std::exception&) {
        m_model->bind(nullptr, 0); // never a stale answer under a failed refresh
        throw;
    }
    // The count comes from the data control, which caches it after the engine counted once.
    m_model->bind(std::move(answer), count);
    applyColumnWidths();
}

void Grid::sortBound(bool ascending) {
    // The engine sorts by field index, so the grid column is shifted past the fixed columns. A
    // fixed column, or one beyond the fields, sorts nothing.
    const int field = Col() - FixedCols();
    const auto answer = m_model->recordset();
    if (!m_dataControl || !answer || field < 0 || field >= answer->GetFields().Count()) return;
    if (!m_dataControl->Database()) return; // its database was closed; nothing left to sort
    // The model reset clears the current cell, so the column is saved here and restored
    // afterwards.
    const int col = Col();
    m_model->sortBound(m_dataControl->Database(), field, ascending);
    applyColumnWidths();
    SetCol(col);
}

} // namespace tabulon::ui
