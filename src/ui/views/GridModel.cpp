/*
 * Table model behind Grid, with two modes. Unbound, m_cells holds every grid row, fixed rows
 * included, as a list of strings. Bound, row 0 holds field names, later rows hold records, and
 * fixed columns are empty. Records are read lazily in pages of kPageSize rows, with at most
 * kPagesKept pages cached and the least recently used evicted through m_pageOrder. Text set on a
 * bound cell goes into the m_boundEdits overlay, never into the recordset.
 */
#include "ui/views/GridModel.h"

#include <QBrush>
#include <QColor>

#include <algorithm>
#include <climits>

namespace tabulon::ui {

namespace {

const QColor kFixedColour(0xc0, 0xc0, 0xc0);

// Generic order: two numbers compare as numbers, a number sorts before text,
// two texts compare without regard to letter case.
bool genericLess(const QString& a, const QString& b) {
    bool aNumber = false;
    bool bNumber = false;
    // Empty or non-numeric text fails the conversion and orders as text. So "9" sorts before "10",
    // "5" before "abc", and "apple" before "Banana".
    const double x = a.toDouble(&aNumber);
    const double y = b.toDouble(&bNumber);
    if (aNumber && bNumber) return x < y;
    if (aNumber != bNumber) return aNumber;
    return a.compare(b, Qt::CaseInsensitive) < 0;
}

// Pictures and other binary values are not text: the grid names them, as
// a datasheet does, instead of showing their bytes as characters.
QString cellText(const Value& value) {
    if (value.type() == VarType::ByteArray) return QStringLiteral("Long binary data");
    return QString::fromStdString(value.toText());
}

} // namespace

GridModel::GridModel(QObject* parent) : QAbstractTableModel(parent) {
    m_cells.assign(2, QStringList(m_cols, QString()));
}

int GridModel::gridRows() const {
    // Bound, the header row is counted on top of the records, clamped to int: 100 records give 101
    // rows.
    return isBound() ? static_cast<int>(std::min<std::int64_t>(m_boundCount + 1, INT_MAX))
                     : static_cast<int>(m_cells.size());
}

int GridModel::gridCols() const {
    return isBound() ? m_fixedCols + static_cast<int>(m_fieldNames.size()) : m_cols;
}

void GridModel::setFixedRows(int n) {
    beginResetModel();
    // Only 0 or 1 fixed row is allowed; the horizontal header draws that one row.
    m_fixedRows = std::clamp(n, 0, 1);
    endResetModel();
}

void GridModel::setFixedCols(int n) {
    beginResetModel();
    m_fixedCols = std::max(0, n);
    if (!isBound()) m_cols = std::max(m_cols, m_fixedCols);
    endResetModel();
}

QString GridModel::cell(int row, int col) const {
    if (row < 0 || col < 0 || row >= gridRows() || col >= gridCols()) return {};
    if (!isBound()) return m_cells[row][col];
    // An edit overlays everything, the field-name row and fixed columns included, before the
    // recordset is read. With one fixed column, grid cell (5, 3) reads record 4, field 2.
    if (auto edit = m_boundEdits.find({row, col}); edit != m_boundEdits.end()) return edit->second;
    if (col < m_fixedCols) return {};
    if (row == 0) return m_fieldNames[col - m_fixedCols];
    return boundCell(row - 1, col - m_fixedCols);
}

void GridModel::setCell(int row, int col, const QString& text) {
    if (row < 0 || col < 0 || row >= gridRows() || col >= gridCols()) return;
    if (isBound())
        m_boundEdits[{row, col}] = text;
    else
        m_cells[row][col] = text;
    // The header draws a fixed row, so its change is announced as header data; other rows are
    // announced at their model row, one less than the grid row.
    if (row < m_fixedRows) {
        emit headerDataChanged(Qt::Horizontal, col, col);
    } else {
        const QModelIndex i = index(row - m_fixedRows, col);
        emit dataChanged(i, i);
    }
}

void GridModel::setGridRows(int rows) {
    if (isBound()) return;
    beginResetModel();
    // Never fewer rows than fixed rows; new rows get one empty string per column.
    m_cells.resize(std::max(rows, m_fixedRows), QStringList(m_cols, QString()));
    endResetModel();
}

void GridModel::setGridCols(int cols) {
    if (isBound()) return;
    beginResetModel();
    // Never fewer columns than fixed columns; each row is padded or trimmed to the new count.
    m_cols = std::max(cols, m_fixedCols);
    for (QStringList& row : m_cells) {
        while (row.size() < m_cols)
            row.append(QString());
        while (row.size() > m_cols)
            row.removeLast();
    }
    endResetModel();
}

void GridModel::appendRow(const QString& firstCell) {
    if (isBound()) return;
    const int modelRow = static_cast<int>(m_cells.size()) - m_fixedRows;
    beginInsertRows({}, modelRow, modelRow);
    QStringList row(m_cols, QString());
    // Only column 0 gets the text, fixed or not; the other cells start empty.
    if (m_cols > 0) row[0] = firstCell;
    m_cells.push_back(row);
    endInsertRows();
}

void GridModel::removeGridRow(int row) {
    if (isBound() || row < m_fixedRows || row >= gridRows()) return;
    beginRemoveRows({}, row - m_fixedRows, row - m_fixedRows);
    m_cells.erase(m_cells.begin() + row);
    endRemoveRows();
}

void GridModel::clearCells() {
    // Bound, clearing drops the recordset with its sort, field names, cached pages and overlay
    // edits.
    if (isBound()) {
        m_boundEdits.clear();
        beginResetModel();
        m_recordset.reset();
        m_sorting.reset();
        m_fieldNames.clear();
        m_pages.clear();
        m_pageOrder.clear();
        endResetModel();
        return;
    }
    for (QStringList& row : m_cells)
        row.fill(QString());
    if (rowCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, m_cols - 1));
    emit headerDataChanged(Qt::Horizontal, 0, m_cols - 1);
}

void GridModel::sortRows(int col, bool ascending) {
    if (isBound() || col < 0 || col >= m_cols) return;
    emit layoutAboutToBeChanged();
    // The sort starts below the fixed rows, so the header stays put, and it is stable, so equal
    // keys keep their order. Descending swaps the arguments rather than negating, since a negated
    // less-than would call equal keys less than each other.
    std::stable_sort(m_cells.begin() + m_fixedRows, m_cells.end(),
                     [&](const QStringList& a, const QStringList& b) {
                         return ascending ? genericLess(a[col], b[col])
                                          : genericLess(b[col], a[col]);
                     });
    emit layoutChanged();
}

void GridModel::bind(std::shared_ptr<engine::Recordset> recordset, std::int64_t count) {
    beginResetModel();
    m_recordset = std::move(recordset);
    m_sorting.reset();
    // A negative count becomes 0, and no recordset means 0 records.
    m_boundCount = m_recordset ? std::max<std::int64_t>(count, 0) : 0;
    m_fieldNames.clear();
    m_boundEdits.clear();
    m_pages.clear();
    m_pageOrder.clear();
    m_rowsFetched = 0;
    if (m_recordset) {
        for (engine::Field& f : m_recordset->GetFields())
            m_fieldNames.append(QString::fromStdString(f.Name()));
    } else {
        // Unbinding leaves empty unbound cells with at least one row.
        m_cells.assign(std::max(m_fixedRows, 1), QStringList(m_cols, QString()));
    }
    endResetModel();
}

void GridModel::sortBound(std::shared_ptr<engine::Database> database, int field, bool ascending) {
    if (!m_recordset) return;
    beginResetModel();
    // Pages are read again from sorted slices, so cached pages and overlay edits, keyed to the old
    // positions, are dropped.
    m_sorting = Sorting{std::move(database), field, !ascending};
    m_boundEdits.clear();
    m_pages.clear();
    m_pageOrder.clear();
    m_rowsFetched = 0;
    endResetModel();
}

std::shared_ptr<engine::Recordset> GridModel::openWholeAnswer(engine::Database& database) const {
    if (!m_recordset) return nullptr;
    // A sorted answer reopens from the sort's stored database; an unsorted one reopens by name on
    // the given database. Both are forward-only passes that leave the model's recordset and pages
    // alone.
    if (m_sorting)
        return m_sorting->database->OpenSortedSlice(m_recordset->Name(), m_sorting->field,
                                                    m_sorting->descending, 0, -1, -1,
                                                    engine::RecordsetType::ForwardOnly);
    return database.OpenRecordset(m_recordset->Name(), engine::RecordsetType::ForwardOnly);
}

const QStringList& GridModel::page(std::int64_t pageNumber) const {
    if (auto found = m_pages.find(pageNumber); found != m_pages.end()) {
        m_pageOrder.remove(pageNumber);
        m_pageOrder.push_front(pageNumber);
        return found->second;
    }
    QStringList cells;
    const std::int64_t first = pageNumber * kPageSize;
    const int fieldCount = static_cast<int>(m_fieldNames.size());
    try {
        // Read by position, so that the record a data control shows from the
        // same recordset stays where it is.
        std::shared_ptr<engine::Recordset> rows = m_recordset;
        std::int64_t at = first;
        // Sorted, each page opens a slice starting at the page's first record, so positions
        // restart at 0.
        if (m_sorting) {
            rows = m_sorting->database->OpenSortedSlice(m_recordset->Name(), m_sorting->field,
                                                        m_sorting->descending, first, kPageSize,
                                                        m_boundCount);
            at = 0;
        }
        std::vector<Value> values;
        for (int n = 0; n < kPageSize && rows->ReadRowAt(at + n, values); ++n) {
            for (int f = 0; f < fieldCount && f < static_cast<int>(values.size()); ++f)
                cells.append(cellText(values[f]));
            ++m_rowsFetched;
        }
    } catch (const std::exception&) {
        // A page that cannot be read shows empty cells; the grid stays usable.
    }
    // The least recently used page is evicted first. A page whose read failed is cached too, with
    // whatever cells were read, until the pages are cleared.
    if (m_pages.size() >= kPagesKept) {
        m_pages.erase(m_pageOrder.back());
        m_pageOrder.pop_back();
    }
    m_pageOrder.push_front(pageNumber);
    return m_pages.emplace(pageNumber, std::move(cells)).first->second;
}

QString GridModel::boundCell(std::int64_t row, int col) const {
    const QStringList& cells = page(row / kPageSize);
    // Pages hold cells flat, row after row. With 3 fields, field 1 of the record at page offset 2
    // is at 2 × 3 + 1 = 7. Past a short page the cell is empty.
    const qsizetype at = (row % kPageSize) * m_fieldNames.size() + col;
    return at < cells.size() ? cells[at] : QString();
}

int GridModel::rowCount(const QModelIndex& parent) const {
    // Model rows leave out the fixed rows. The table is flat, so a valid parent has no rows.
    return parent.isValid() ? 0 : std::max(0, gridRows() - m_fixedRows);
}

int GridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : gridCols();
}

QVariant GridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.model() != this) return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
    case Qt::ToolTipRole: {
        const QString text = cell(index.row() + m_fixedRows, index.column());
        // Returning no value keeps an empty cell from showing a tooltip.
        if (role == Qt::ToolTipRole && text.isEmpty()) return {};
        return text;
    }
    case Qt::BackgroundRole:
        if (index.column() < m_fixedCols) return QBrush(kFixedColour);
        return {};
    default:
        return {};
    }
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    // Only the horizontal header has text, and only with a fixed row; its cells are grid row 0.
    if (orientation == Qt::Vertical || m_fixedRows == 0) return {};
    if (section < 0 || section >= gridCols()) return {};
    return cell(0, section);
}

} // namespace tabulon::ui
