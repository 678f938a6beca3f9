// The grid stand-in: its members on unbound lists, column sizing, and a grid
// bound to a data control that pages its answer instead of loading it.
#include "core/data/engine/SqliteSupport.h"
#include "support/FakeServices.h"
#include "support/UiFixture.h"
#include "ui/views/DataControl.h"
#include "ui/views/Grid.h"
#include "ui/views/GridModel.h"
#include "ui/views/GridSizing.h"

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QMainWindow>
#include <QtTest>

using namespace tabulon::ui;

namespace {

// A grid with the given rows below one header row; column texts per row.
void fill(Grid& grid, const QList<QStringList>& rows) {
    // Resets the grid to its header row alone, so every earlier data row is dropped and each
    // AddItem below appends one row under the header; the column count comes from the first row's
    // length, and an empty list leaves one column.
    grid.SetRows(1);
    grid.SetCols(rows.isEmpty() ? 1 : rows.first().size());
    for (const QStringList& row : rows) {
        // AddItem puts the first text in column 0 of a new last row, and the remaining texts are
        // written into that same row, which is Rows() - 1 at this point.
        grid.AddItem(row.value(0));
        for (int c = 1; c < row.size(); ++c)
            grid.SetTextMatrix(grid.Rows() - 1, c, row[c]);
    }
}

// Collects one column's texts from the first non-fixed row to the last, so the header row never
// appears in what the tests compare.
QStringList column(const Grid& grid, int col) {
    QStringList texts;
    for (int r = grid.FixedRows(); r < grid.Rows(); ++r)
        texts << grid.TextMatrix(r, col);
    return texts;
}

} // namespace

class GridTest : public QObject {
    Q_OBJECT
private slots:
    void listMembers();
    void removeItemKeepsTheLastRow();
    void clearEmptiesFixedCellsToo();
    void sortIsGeneric_data();
    void sortIsGeneric();
    void sizedWidths_data();
    void sizedWidths();
    void sizingReadsRowsOneAndTwoOnly_data();
    void sizingReadsRowsOneAndTwoOnly();
    void sizingFitsValuesAndHeadersAtTheFont();
    void sizingNeedsAGridNamedGrid1();
    void modelPassesTheTester();
    void boundGridShowsFieldNamesAndRecords();
    void boundGridFetchesPagesNotEverything();
    void boundGridSortsInTheEngine();
    void sortedPagesAgreeFromEitherEnd();
    void boundGridRunsTheAnswerOnceAndCountsOnce_data();
    void boundGridRunsTheAnswerOnceAndCountsOnce();
};

// AddItem appends after the rows already set, so two rows from SetRows plus two items gives 4,
// with the items at rows 2 and 3. ColWidth is in twips and columnWidth in pixels: 1500 / 15 = 100.
// A cell outside the grid reads as an empty string.
void GridTest::listMembers() {
    Grid grid;
    grid.SetCols(1);
    grid.SetRows(2);
    QCOMPARE(grid.Rows(), 2);
    QCOMPARE(grid.Cols(), 1);
    grid.AddItem("People");
    grid.AddItem("Orders");
    QCOMPARE(grid.Rows(), 4);
    QCOMPARE(grid.TextMatrix(2, 0), QString("People"));
    QCOMPARE(grid.TextMatrix(3, 0), QString("Orders"));
    QCOMPARE(grid.TextMatrix(9, 9), QString());
    grid.SetColWidth(0, 1500);
    QCOMPARE(grid.ColWidth(0), 1500);
    QCOMPARE(grid.columnWidth(0), 100); // 15 twips a pixel
    // Text and SetText act on the current row chosen here, which is row 3, the one holding
    // "Orders".
    grid.SetRow(3);
    QCOMPARE(grid.Row(), 3);
    QCOMPARE(grid.Text(), QString("Orders"));
    grid.SetText("Clients");
    QCOMPARE(grid.TextMatrix(3, 0), QString("Clients"));
}

// Starts with the header plus "a" and "b" (3 rows). Removing row 1 leaves the header and "b".
// After that, RemoveItem returns false both for the only data row and for the header, and "b" is
// unchanged.
void GridTest::removeItemKeepsTheLastRow() {
    Grid grid;
    grid.SetCols(1);
    fill(grid, {{"a"}, {"b"}});
    QVERIFY(grid.RemoveItem(1));
    QCOMPARE(grid.Rows(), 2);
    QVERIFY(!grid.RemoveItem(1)); // the last row below the header stays
    QVERIFY(!grid.RemoveItem(0)); // the header is not a list row
    QCOMPARE(grid.TextMatrix(1, 0), QString("b"));
}

// Clear empties every cell, header row included, but keeps the grid's size: 3 rows by 2 columns,
// like the filled grid had.
void GridTest::clearEmptiesFixedCellsToo() {
    Grid grid;
    fill(grid, {{"a", "b"}, {"c", "d"}});
    grid.SetTextMatrix(0, 1, "head");
    grid.Clear();
    QCOMPARE(grid.Rows(), 3);
    QCOMPARE(grid.Cols(), 2);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 2; ++c)
            QCOMPARE(grid.TextMatrix(r, c), QString());
}

// Order 1 sorts ascending, order 2 descending, and any other code leaves the rows as they are.
// Numeric texts compare as numbers (9 before 10 before 100) and text ignores case. The descending
// case puts "abc" ahead of "11" and "2".
void GridTest::sortIsGeneric_data() {
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<int>("order");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("numbers as numbers")
        << QStringList{"10", "9", "100"} << 1 << QStringList{"9", "10", "100"};
    QTest::newRow("text ignoring case")
        << QStringList{"bob", "Ann", "carl"} << 1 << QStringList{"Ann", "bob", "carl"};
    QTest::newRow("descending") << QStringList{"2", "abc", "11"} << 2
                                << QStringList{"abc", "11", "2"};
    QTest::newRow("other code ignored") << QStringList{"b", "a"} << 3 << QStringList{"b", "a"};
}

// Each text goes in column 1 behind a dummy column 0. Sort acts on the column made current by
// SetCol, and the result is read back below the header.
void GridTest::sortIsGeneric() {
    QFETCH(QStringList, texts);
    QFETCH(int, order);
    QFETCH(QStringList, expected);
    Grid grid;
    QList<QStringList> rows;
    for (const QString& t : texts)
        rows << QStringList{"x", t};
    fill(grid, rows);
    grid.SetRow(1);
    grid.SetCol(1);
    grid.Sort(order);
    QCOMPARE(column(grid, 1), expected);
}

// Pairs of character count and expected twips. 0 and 1 character both give 400, 2 gives 380, 11
// gives 1190 but 12 gives 1080, and 20 gives 1800.
void GridTest::sizedWidths_data() {
    QTest::addColumn<int>("characters");
    QTest::addColumn<int>("twips");
    const QList<QPair<int, int>> cases = {{0, 400},   {1, 400},   {2, 380},  {3, 470},
                                          {11, 1190}, {12, 1080}, {20, 1800}};
    for (const auto& [n, w] : cases)
        QTest::addRow("%d characters", n) << n << w;
}

void GridTest::sizedWidths() {
    QFETCH(int, characters);
    QFETCH(int, twips);
    QCOMPARE(sizedColumnWidth(characters), twips);
}

// For each column, the width comes from the longer of data rows 1 and 2, in either order. "abc" vs
// "abcd" gives 560 both times, and the column of "x" gives 400. With one data row, 12 characters
// gives 1080 and an empty cell gives 400. A long third row changes nothing.
void GridTest::sizingReadsRowsOneAndTwoOnly_data() {
    QTest::addColumn<QList<QStringList>>("rows");
    QTest::addColumn<QList<int>>("widths");
    QTest::newRow("longer second row")
        << QList<QStringList>{{"abc", "x"}, {"abcd", "x"}} << QList<int>{560, 400};
    QTest::newRow("longer first row")
        << QList<QStringList>{{"abcd", "x"}, {"abc", "x"}} << QList<int>{560, 400};
    QTest::newRow("one data row") << QList<QStringList>{{"iiiiiiiiiiii", ""}}
                                  << QList<int>{1080, 400};
    QTest::newRow("third row not read")
        << QList<QStringList>{{"a", "b"}, {"a", "b"}, {"a very long text here", "b"}}
        << QList<int>{400, 400};
}

void GridTest::sizingReadsRowsOneAndTwoOnly() {
    QFETCH(QList<QStringList>, rows);
    QFETCH(QList<int>, widths);
    Grid grid;
    fill(grid, rows);
    // A one-letter header keeps the header from widening any column, so only the data rows set the
    // widths.
    grid.SetTextMatrix(0, 0, "F"); // a header narrower than any width here
    sizeGridColumns(grid);
    for (int c = 0; c < widths.size(); ++c)
        QCOMPARE(grid.ColWidth(c), widths[c]);
}

// At a doubled font, column 0 must be wider than its twelve W's in pixels and wider than the
// character rule's width for 12. Column 1 must fit the header's size hint and its text.
void GridTest::sizingFitsValuesAndHeadersAtTheFont() {
    Grid grid;
    // Wide letters outgrow the per-character rule; the header outgrows the
    // short values below it.
    const QString wide = QString(12, 'W');
    const QString header = QStringLiteral("A long field name over short values");
    fill(grid, {{wide, "1"}, {"x", "2"}});
    grid.SetTextMatrix(0, 1, header);
    QFont big = grid.font();
    big.setPointSize(big.pointSize() * 2);
    grid.setFont(big);
    grid.horizontalHeader()->setFont(big);
    sizeGridColumns(grid);

    auto pixels = [&grid](int col) { return grid.horizontalHeader()->sectionSize(col); };
    QVERIFY(pixels(0) > grid.fontMetrics().horizontalAdvance(wide));
    QVERIFY(grid.ColWidth(0) > sizedColumnWidth(12));
    QVERIFY(pixels(1) >= grid.horizontalHeader()->sectionSizeHint(1));
    QVERIFY(pixels(1) > grid.horizontalHeader()->fontMetrics().horizontalAdvance(header));
    // Short texts keep the rule's widths.
    fill(grid, {{"abc", "x"}});
    grid.SetTextMatrix(0, 1, "F");
    grid.setFont(QApplication::font());
    grid.horizontalHeader()->setFont(QApplication::font());
    sizeGridColumns(grid);
    QCOMPARE(grid.ColWidth(0), 470);
    QCOMPARE(grid.ColWidth(1), 400);
}

// With no argument, SizeGridColumns sizes the widget named "Grid1" in the active window, and it
// throws std::runtime_error when that window has none.
void GridTest::sizingNeedsAGridNamedGrid1() {
    QMainWindow window;
    auto* grid = new Grid(&window);
    grid->setObjectName("tblGrid");
    window.setCentralWidget(grid);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, SizeGridColumns());

    grid->setObjectName("Grid1");
    fill(*grid, {{"abc", "x"}});
    SizeGridColumns();
    QCOMPARE(grid->ColWidth(0), 470);

    // While no window is active, the caller's window is sized.
    window.hide();
    // Activation changes arrive through events, so this waits until no window is active before
    // calling SizeGridColumns with a widget.
    QTRY_VERIFY(!QApplication::activeWindow());
    grid->SetColWidth(0, 123);
    // Given a widget while no window is active, the widget's own window is searched, and its Grid1
    // gets the rule width 470 back.
    SizeGridColumns(grid);
    QCOMPARE(grid->ColWidth(0), 470);
    grid->SetColWidth(0, 123);
    SizeGridColumns(); // no caller: nothing to size
    QCOMPARE(grid->ColWidth(0), 123);

    // A grid with only one column keeps the width it was given.
    Grid single; // one column, or only the header: widths stay
    single.SetCols(1);
    single.AddItem("a long text");
    single.SetColWidth(0, 123);
    sizeGridColumns(single);
    QCOMPARE(single.ColWidth(0), 123);
}

// The tester checks the model's signals and indexes through every change below: rows removed,
// fixed columns, a column count change, Clear, a row count change, and then binding and
// refreshing.
void GridTest::modelPassesTheTester() {
    Grid grid;
    QAbstractItemModelTester tester(grid.gridModel(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    fill(grid, {{"a", "b"}, {"c", "d"}});
    grid.RemoveItem(1);
    grid.SetFixedCols(1);
    grid.SetCols(3);
    grid.Clear();
    grid.SetRows(5);

    test::FakeServices fake;
    test::UiFixture fixture;
    DataControl data;
    data.SetDatabaseName(fixture.createPeopleDatabase());
    data.SetRecordSource("People");
    grid.bindTo(&data);
    data.Refresh();
    QCOMPARE(grid.Rows(), 5);
}

// One fixed column leaves column 0 empty in the header, so the fields start at column 1 and Name
// lands in column 2. The three records with Score > 5 come in ascending Score order.
void GridTest::boundGridShowsFieldNamesAndRecords() {
    test::FakeServices fake;
    test::UiFixture fixture;
    DataControl data;
    Grid grid;
    grid.SetFixedCols(1);
    grid.bindTo(&data);
    data.SetDatabaseName(fixture.createPeopleDatabase());
    data.SetRecordSource("Select * From People Where Score > 5 Order By Score;");
    data.Refresh();
    QCOMPARE(grid.Rows(), 4); // header and three records
    QCOMPARE(grid.Cols(), 5); // the fixed column and four fields
    QCOMPARE(grid.TextMatrix(0, 0), QString());
    QCOMPARE(grid.TextMatrix(0, 2), QString("Name"));
    QCOMPARE(column(grid, 2), (QStringList{"O'Brien", "Bob", "Dan"}));
    QCOMPARE(data.RecordCount(), 3);

    // An empty record source opens nothing, and the bound grid is left with no data rows.
    data.SetRecordSource({}); // nothing opened: the grid shows nothing
    data.Refresh();
    QCOMPARE(grid.Rows() - grid.FixedRows(), 0);
}

// 5000 records make 5001 rows with the header. Reading the first row, the last row and row 2600
// must load at most three pages, one for each place read, instead of the whole answer.
void GridTest::boundGridFetchesPagesNotEverything() {
    test::FakeServices fake;
    test::UiFixture fixture;
    DataControl data;
    Grid grid;
    grid.bindTo(&data);
    data.SetDatabaseName(fixture.createBigDatabase("big.mdb", 5000));
    data.SetRecordSource("Big");
    data.Refresh();
    QCOMPARE(grid.Rows(), 5001);
    QCOMPARE(grid.TextMatrix(1, 1), QString("row 1"));
    QCOMPARE(grid.TextMatrix(5000, 1), QString("row 5000"));
    QCOMPARE(grid.TextMatrix(2600, 0), QString("2600"));
    QVERIFY(grid.gridModel()->rowsFetched() <= 3 * GridModel::kPageSize);
}

// Sorting a bound grid goes through the engine, for a table and for a statement. Score is column 3
// in the table and column 1 in the statement. The descending top differs because the statement
// keeps only Score < 50, and the lowest is 3.5 in both.
void GridTest::boundGridSortsInTheEngine() {
    test::FakeServices fake;
    test::UiFixture fixture;
    DataControl data;
    Grid grid;
    grid.bindTo(&data);
    data.SetDatabaseName(fixture.createPeopleDatabase());
    for (const QString& source :
         {QString("People"), QString("Select Name, Score From People Where Score < 50;")}) {
        data.SetRecordSource(source);
        data.Refresh();
        const int scoreCol = source == "People" ? 3 : 1;
        grid.SetRow(1);
        grid.SetCol(scoreCol);
        grid.Sort(2);
        const QStringList scores = column(grid, scoreCol);
        QCOMPARE(scores.first(), source == "People" ? QString("100") : QString("12"));
        QCOMPARE(scores.last(), QString("3.5"));
        grid.Sort(1);
        QCOMPARE(column(grid, scoreCol).first(), QString("3.5"));
    }
}

// Sorts descending on Bucket (ID Mod 3) over 3000 records. The top row must be ID 2999 (2999 mod 3
// = 2) and the bottom row ID 3 (bucket 0), so ties on Bucket fall in descending ID order across
// every page.
void GridTest::sortedPagesAgreeFromEitherEnd() {
    test::FakeServices fake;
    test::UiFixture fixture;
    DataControl data;
    Grid grid;
    grid.bindTo(&data);
    data.SetDatabaseName(fixture.createBigDatabase("big.mdb", 3000));
    data.SetRecordSource("Select ID, ID Mod 3 As Bucket, Label From Big;");
    data.Refresh();
    grid.SetRow(1);
    grid.SetCol(1);
    grid.Sort(2);
    // Pages past the middle are read from the end; walking every row, from
    // the last screen back, must still give one strict order of (Bucket, ID)
    // with each record once: ties on Bucket broken the same way everywhere.
    QSet<int> seen;
    // Starts below any real (Bucket, ID) pair, so the first pair read from the bottom row always
    // passes.
    std::pair<int, int> below{-1, -1};
    for (int r = grid.Rows() - 1; r >= 1; --r) {
        const std::pair<int, int> here{grid.TextMatrix(r, 1).toInt(),
                                       grid.TextMatrix(r, 0).toInt()};
        QVERIFY2(here > below, qPrintable(QString("row %1 is out of order").arg(r)));
        below = here;
        seen.insert(here.second);
    }
    // Exactly 3000 distinct IDs means no record was repeated or skipped where the pages read from
    // either end meet.
    QCOMPARE(seen.size(), 3000);
    QCOMPARE(grid.TextMatrix(1, 0), QString("2999"));
    QCOMPARE(grid.TextMatrix(3000, 0), QString("3"));
}

void GridTest::boundGridRunsTheAnswerOnceAndCountsOnce_data() {
    QTest::addColumn<QString>("source");
    QTest::newRow("table") << "Big";
    QTest::newRow("statement") << "Select ID, Label From Big Where ID > 10;";
}

// Counts engine statement executions for a second refresh plus RecordCount, once with no grid and
// once with a bound grid reading its first screens. Equal counts show the grid reuses the data
// control's answer. The lambda returns -1 if the recordset's position moved, so the comparison
// then fails.
void GridTest::boundGridRunsTheAnswerOnceAndCountsOnce() {
    QFETCH(QString, source);
    test::FakeServices fake;
    test::UiFixture fixture;
    const QString file = fixture.createBigDatabase("big.mdb", 3000);
    // What a refresh and its count cost with nothing bound (the answer, the
    // count and the engine's own checks), against the same with a grid that
    // reads its first screens: the grid adds no execution of its own.
    auto executionsOfOneRun = [&](Grid* grid) {
        DataControl data;
        if (grid) grid->bindTo(&data);
        data.SetDatabaseName(file);
        data.SetRecordSource(source);
        data.Refresh(); // the schema read once beforehand, as after any first run
        const std::int64_t before = tabulon::engine::statementExecutions();
        data.Refresh();
        data.RecordCount();
        if (grid) {
            // Reads 2 * kPageSize + 3 rows, which reaches into a third page.
            for (int r = 1; r <= 2 * GridModel::kPageSize + 3; ++r)
                grid->TextMatrix(r, 1); // the first screens, as scrolling reads them
            // The grid reads the data control's answer without moving its record.
            if (data.Recordset()->AbsolutePosition() != 0) return std::int64_t{-1};
        }
        return tabulon::engine::statementExecutions() - before;
    };
    const std::int64_t alone = executionsOfOneRun(nullptr);
    Grid grid;
    QCOMPARE(executionsOfOneRun(&grid), alone);
    // The grid still returns row 2 after its data control has gone. For the table that is "row 2",
    // and for the statement it is "row 12", since its rows start after ID 10.
    QCOMPARE(grid.TextMatrix(2, 1), source == "Big" ? QString("row 2") : QString("row 12"));
}

QTEST_MAIN(GridTest)
#include "test_grid.moc"
