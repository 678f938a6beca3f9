// An answer leaving its window: the whole answer to a CSV file (cancel and
// failure included) and the selected cells to the clipboard.
#include "support/FakeServices.h"
#include "support/UiFixture.h"
#include "ui/views/AnswerExport.h"
#include "ui/views/DataControl.h"
#include "ui/views/Grid.h"
#include "ui/views/GridModel.h"

#include <QFile>
#include <QProgressDialog>
#include <QTimer>
#include <QtTest>

using namespace tabulon::ui;

namespace {

// Reads the file as UTF-8 and splits it on CRLF, the line end the export writes. The split leaves
// one empty piece after the last line end, which is dropped, so "a\r\nb\r\n" gives {"a", "b"}. A
// file that cannot be opened gives an empty list.
QStringList fileLines(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

} // namespace

class AnswerExportTest : public QObject {
    Q_OBJECT
private slots:
    void exportWritesEveryRowNotJustTheScreen();
    void cancelledExportLeavesNoFile();
    void failedExportIsReportedOnce();
    void unboundGridExportsItsTexts();
    void ctrlCCopiesTheSelectedBlock_data();
    void ctrlCCopiesTheSelectedBlock();
};

void AnswerExportTest::exportWritesEveryRowNotJustTheScreen() {
    test::FakeServices fake;
    test::UiFixture fixture;
    DataControl data;
    Grid grid;
    grid.bindTo(&data);
    data.SetDatabaseName(fixture.createBigDatabase("big.mdb", 5000));
    data.SetRecordSource("Big");
    data.Refresh();
    // Row 0 of the grid is the header, so row 2 holds the second record. rowsFetched is taken once
    // this first answer is shown, and the export is later checked against it.
    QCOMPARE(grid.TextMatrix(2, 1), QString("row 2"));
    const std::int64_t fetched = grid.gridModel()->rowsFetched();

    const QString path = fixture.folder() + "/answer.csv";
    fake.setNextSaveName(path);
    QVERIFY(exportGridToCsv(grid));
    const QStringList lines = fileLines(path);
    // 5001 lines: the header line and then one line for each of the 5000 records.
    QCOMPARE(lines.size(), 5001);
    QCOMPARE(lines[0], QString("ID,Label"));
    QCOMPARE(lines[1], QString("1,row 1"));
    QCOMPARE(lines[5000], QString("5000,row 5000"));
    QVERIFY(fake.messages.isEmpty());
    // The export reads on its own: the grid's pages are untouched.
    QCOMPARE(grid.gridModel()->rowsFetched(), fetched);

    // A sorted grid exports in its order.
    grid.SetRow(1);
    grid.SetCol(0);
    // With column 0 current, Sort(2) puts ID 5000 first, so the second export's first data line
    // must be "5000,row 5000".
    grid.Sort(2);
    fake.setNextSaveName(path);
    QVERIFY(exportGridToCsv(grid));
    QCOMPARE(fileLines(path).value(1), QString("5000,row 5000"));
}

void AnswerExportTest::cancelledExportLeavesNoFile() {
    test::FakeServices fake;
    test::UiFixture fixture;
    DataControl data;
    Grid grid;
    grid.bindTo(&data);
    data.SetDatabaseName(fixture.createBigDatabase("big.mdb", 20000));
    data.SetRecordSource("Big");
    data.Refresh();
    const QString path = fixture.folder() + "/answer.csv";

    fake.setNextSaveName({}); // the save dialog cancelled
    QVERIFY(!exportGridToCsv(grid));
    QVERIFY(!QFile::exists(path));

    fake.setNextSaveName(path);
    // The zero-delay timer runs only when the event loop next turns. The test relies on the export
    // turning it while it writes. The timer then cancels every top-level progress dialog, and the
    // export must return false, leave no file and show no message.
    QTimer::singleShot(0, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* progress = qobject_cast<QProgressDialog*>(w)) progress->cancel();
    });
    QVERIFY(!exportGridToCsv(grid));
    QVERIFY(!QFile::exists(path));
    QVERIFY(fake.messages.isEmpty());
}

void AnswerExportTest::failedExportIsReportedOnce() {
    test::FakeServices fake;
    test::UiFixture fixture;
    DataControl data;
    Grid grid;
    grid.bindTo(&data);
    data.SetDatabaseName(fixture.createPeopleDatabase());
    data.SetRecordSource("People");
    data.Refresh();
    // The folder does not exist, so the write fails. Exactly one message must follow, and it must
    // name the folder.
    fake.setNextSaveName(fixture.folder() + "/no such folder/answer.csv");
    QVERIFY(!exportGridToCsv(grid));
    QCOMPARE(fake.messages.size(), 1);
    QVERIFY2(fake.messages[0].text.contains("no such folder"), qPrintable(fake.messages[0].text));
}

void AnswerExportTest::unboundGridExportsItsTexts() {
    test::FakeServices fake;
    test::UiFixture fixture;
    Grid grid;
    grid.SetCols(2);
    grid.SetRows(3);
    grid.SetTextMatrix(0, 0, "Name");
    grid.SetTextMatrix(0, 1, "Note");
    grid.SetTextMatrix(1, 0, "Ann");
    grid.SetTextMatrix(1, 1, "says \"hi\", twice");
    const QString path = fixture.folder() + "/texts.csv";
    fake.setNextSaveName(path);
    QVERIFY(exportGridToCsv(grid));
    // Row 2 was never set, so it exports as two empty cells joined by a comma. The note holds a
    // comma and quotes, so it is wrapped in quotes and each inner quote is doubled.
    QCOMPARE(fileLines(path), (QStringList{"Name,Note", "Ann,\"says \"\"hi\"\", twice\"", ","}));
}

// Cells in a row are joined by tabs and every row ends in CRLF, but a single cell is copied bare.
// A cell holding a tab or a newline is quoted, so the block from 0,1 to 1,2 gives "a", "b", then
// "c" and the quoted "x\ty".
void AnswerExportTest::ctrlCCopiesTheSelectedBlock_data() {
    QTest::addColumn<QPoint>("from"); // column, row (grid coordinates)
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<QString>("clipboard");
    QTest::newRow("one cell") << QPoint(1, 1) << QPoint(1, 1) << "b";
    QTest::newRow("block") << QPoint(0, 1) << QPoint(1, 2) << "a\tb\r\nc\t\"x\ty\"\r\n";
    QTest::newRow("column") << QPoint(0, 1) << QPoint(0, 3) << "a\r\nc\r\n\"two\nlines\"\r\n";
}

void AnswerExportTest::ctrlCCopiesTheSelectedBlock() {
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    QFETCH(QString, clipboard);
    test::FakeServices fake;
    Grid grid;
    grid.SetCols(2);
    grid.SetRows(4);
    const QStringList texts{"a", "b", "c", "x\ty", "two\nlines", ""};
    // Two texts go in each of rows 1 to 3. For example, i = 3 lands in row 1 + 3/2 = 2 and column
    // 3 % 2 = 1.
    for (int i = 0; i < texts.size(); ++i)
        grid.SetTextMatrix(1 + i / 2, i % 2, texts[i]);
    grid.show();
    // The model has no header row, so grid row r is model row r - 1.
    const QModelIndex first = grid.gridModel()->index(from.y() - 1, from.x());
    const QModelIndex last = grid.gridModel()->index(to.y() - 1, to.x());
    grid.setCurrentIndex(first);
    // Select adds the whole rectangle from first to last to what the current index already
    // selected.
    grid.selectionModel()->select(QItemSelection(first, last), QItemSelectionModel::Select);
    QTest::keyClick(&grid, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(fake.clipboard, clipboard);
}

QTEST_MAIN(AnswerExportTest)
#include "test_answerexport.moc"
