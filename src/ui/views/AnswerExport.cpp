/*
 * Takes a grid's contents out as text: CSV to a file the user picks, or the selected block to the
 * clipboard. A bound grid's answer is opened again as a forward-only recordset and streamed
 * through writeCsv into a SaveFileSink, while an unbound grid writes its stored cells row by row.
 * Text reaches the path only through QSaveFile, so nothing replaces the file until commit
 * succeeds.
 */
#include "ui/views/AnswerExport.h"

#include "core/data/engine/Database.h"
#include "core/export/CsvWriter.h"
#include "core/export/OutputSink.h"
#include "ui/shell/ErrorReport.h"
#include "ui/shell/Services.h"
#include "ui/views/DataControl.h"
#include "ui/views/Grid.h"
#include "ui/views/GridModel.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QKeySequence>
#include <QMenu>
#include <QProgressDialog>
#include <QSaveFile>

#include <algorithm>

namespace tabulon::ui {

namespace {

// Hands the CSV text to a QSaveFile, so that a cancelled or failed export
// never leaves a short file where the user asked for a whole one.
class SaveFileSink : public exporting::OutputSink {
public:
    explicit SaveFileSink(QSaveFile& file) : m_file(file) {}

protected:
    void deliver(std::string_view piece) override {
        // A short write counts as a failure. The WriteError unwinds to exportGridToCsv, which
        // cancels the QSaveFile and reports the message.
        if (m_file.write(piece.data(), static_cast<qint64>(piece.size())) !=
            static_cast<qint64>(piece.size()))
            throw exporting::WriteError("Cannot write " + m_file.fileName().toStdString() + ": " +
                                        m_file.errorString().toStdString() +
                                        "; check the free space and choose another file");
    }

private:
    QSaveFile& m_file;
};

std::string utf8(const QString& text) {
    return text.toUtf8().toStdString();
}

// An unbound grid holds its texts; they go out as they stand.
std::int64_t writeGridCells(const Grid& grid, exporting::OutputSink& out) {
    // Every row goes out, fixed rows included, so a header row becomes the first CSV line; fixed
    // columns are left out. Only rows below the fixed rows are counted: 4 rows with 1 fixed row
    // write 4 lines and return 3.
    std::string line;
    std::int64_t records = 0;
    for (int r = 0; r < grid.Rows(); ++r) {
        line.clear();
        for (int c = grid.FixedCols(); c < grid.Cols(); ++c) {
            if (c > grid.FixedCols()) line += ',';
            exporting::appendCsvText(line, utf8(grid.TextMatrix(r, c)));
        }
        line += "\r\n";
        out.write(line);
        if (r >= grid.FixedRows()) ++records;
    }
    return records;
}

} // namespace

QString selectedCellsText(const Grid& grid) {
    const QModelIndexList selected =
        grid.selectionModel() ? grid.selectionModel()->selectedIndexes() : QModelIndexList{};
    // Without a selection the block is the current cell. After a header click Row() gives 0, so
    // that column's header text is copied.
    int top = grid.Row(), bottom = grid.Row(), left = grid.Col(), right = grid.Col();
    if (!selected.isEmpty()) {
        top = left = INT_MAX;
        bottom = right = -1;
        for (const QModelIndex& i : selected) {
            // Selected indexes are model indexes, so rows are shifted by FixedRows to grid rows;
            // columns already match. With one fixed row, model rows 0–2 become grid rows 1–3.
            top = std::min(top, i.row() + grid.FixedRows());
            bottom = std::max(bottom, i.row() + grid.FixedRows());
            left = std::min(left, i.column());
            right = std::max(right, i.column());
        }
    }
    std::string text;
    for (int r = top; r <= bottom; ++r) {
        for (int c = left; c <= right; ++c) {
            if (c > left) text += '\t';
            exporting::appendCsvText(text, utf8(grid.TextMatrix(r, c)), '\t');
        }
        // A line break follows each row only in a block of two or more rows, so a single cell is
        // copied without a trailing CRLF.
        if (bottom > top) text += "\r\n";
    }
    return QString::fromStdString(text);
}

bool exportGridToCsv(Grid& grid) {
    const QString path = services().saveFileName(
        {}, QStringLiteral("Export to CSV"), QStringLiteral("answer.csv"),
        {QStringLiteral("CSV files (*.csv)"), QStringLiteral("All files (*)")});
    if (path.isEmpty()) return false;

    // The range is the number of records below the header, at least 1, so an empty answer gets 0
    // to 1 rather than 0 to 0.
    QProgressDialog progress(QStringLiteral("Exporting the answer..."), QStringLiteral("Cancel"), 0,
                             std::max(1, grid.Rows() - grid.FixedRows()), grid.window());
    progress.setObjectName(QStringLiteral("exportProgress"));
    progress.setWindowTitle(QStringLiteral("Export to CSV"));
    progress.setWindowModality(Qt::WindowModal);
    // The dialog shows only when the export is estimated to take over half a second. With
    // auto-reset off, reaching the maximum does not reset the dialog while wasCanceled is still
    // read.
    progress.setMinimumDuration(500);
    progress.setAutoReset(false);

    QSaveFile file(path);
    try {
        if (!file.open(QIODevice::WriteOnly))
            throw exporting::WriteError("Cannot create " + path.toStdString() + ": " +
                                        file.errorString().toStdString() +
                                        "; choose a folder you can write to");
        SaveFileSink sink(file);
        const auto answer = grid.gridModel()->recordset();
        if (answer && grid.dataControl() && grid.dataControl()->Database()) {
            // A forward-only pass of its own: the grid's pages stay as they are.
            auto rows = grid.gridModel()->openWholeAnswer(*grid.dataControl()->Database());
            // Called as records are written. It moves the bar (clamped to int), lets the event
            // loop deliver a Cancel click, and stops writeCsv by returning false once the dialog
            // is cancelled.
            exporting::writeCsv(*rows, sink, {}, [&](std::int64_t records) {
                progress.setValue(static_cast<int>(std::min<std::int64_t>(records, INT_MAX)));
                QCoreApplication::processEvents();
                return !progress.wasCanceled();
            });
        } else {
            writeGridCells(grid, sink);
        }
        // Buffered text is pushed out before the cancel check; a write error here is caught below
        // like any other.
        sink.flush();
        if (progress.wasCanceled()) {
            file.cancelWriting();
            return false;
        }
        if (!file.commit())
            throw exporting::WriteError("Cannot finish " + path.toStdString() + ": " +
                                        file.errorString().toStdString() +
                                        "; check the free space and try again");
        return true;
    } catch (const std::exception& e) {
        file.cancelWriting();
        ReportDataError(e);
        return false;
    }
}

void addAnswerDataCommands(QMenu* dataMenu, Grid* grid) {
    dataMenu->addSeparator();
    QAction* copy = dataMenu->addAction(QStringLiteral("Copy Cells"));
    copy->setObjectName(QStringLiteral("copyCellsCho"));
    // Shown in the menu; the grid itself answers the key.
    copy->setShortcut(QKeySequence::Copy);
    copy->setShortcutContext(Qt::WidgetShortcut);
    // The grid is the connection's context, so the connection ends when the grid is destroyed.
    QObject::connect(copy, &QAction::triggered, grid,
                     [grid] { services().setClipboardText(selectedCellsText(*grid)); });
    QAction* exportCsv = dataMenu->addAction(QStringLiteral("Export to CSV..."));
    exportCsv->setObjectName(QStringLiteral("exportCsvCho"));
    QObject::connect(exportCsv, &QAction::triggered, grid, [grid] { exportGridToCsv(*grid); });
}

} // namespace tabulon::ui
