// The SQL / Answer, Table View and Load SQL windows driven from the query
// window as a user drives them, offscreen, with scripted dialogs: the
// statement and its answer, the count captions, saving queries, loading them
// back (also after a restart) and the one message for a refused statement.
#include "support/FakeServices.h"
#include "support/UiFixture.h"

#include "core/data/engine/DBEngine.h"
#include "core/data/sqlmodule/Globals.h"
#include "core/util/StringFunctions.h"
#include "ui/query/sqlForm2.h"
#include "ui/shell/ConversionProgress.h"
#include "ui/shell/ProgramState.h"
#include "ui/shell/Startup.h"
#include "ui/shell/WindowRegistry.h"
#include "ui/views/DataControl.h"
#include "ui/views/Grid.h"
#include "ui/views/SavedQueryStore.h"
#include "ui/views/loadSQLfrm.h"
#include "ui/views/tblFrm.h"
#include "ui/views/tblSqlFrm.h"

#include <QAction>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace tabulon;
using namespace tabulon::ui;

namespace {

struct SavedRow {
    QString tableName, sql, dbfileName, pathLocation;
    double date0 = 0;
};

QList<SavedRow> savedRows() {
    auto db = engine::DBEngine::OpenDatabase(g_databaseName);
    auto rs = db->OpenRecordset("SELECT * FROM SQL ORDER BY ID");
    QList<SavedRow> rows;
    auto text = [&](const char* field) {
        return QString::fromStdString(rs->Collect(field).toText());
    };
    while (!rs->EOF_()) {
        rows.append({text("tableName"), text("SQL"), text("dbfileName"), text("pathLocation"),
                     rs->Collect("date0").asDate().days});
        rs->MoveNext();
    }
    return rows;
}

// Every cell of a grid, row by row, for comparing two answers.
QStringList cells(Grid* grid) {
    QStringList all;
    for (int r = 0; r < grid->Rows(); ++r)
        for (int c = 0; c < grid->Cols(); ++c)
            all.append(grid->TextMatrix(r, c));
    return all;
}

void trigger(QWidget* window, const char* action) {
    QAction* found = window->findChild<QAction*>(action);
    if (!found) qFatal("no action %s", action);
    found->trigger();
}

template <typename T>
T* child(QWidget* window, const char* name) {
    T* found = window->findChild<T*>(name);
    if (!found) qFatal("no control %s", name);
    return found;
}

// A pointer movement over a window's background, or over one of its
// controls, as the window's own tracking sees it.
void moveOver(QWidget* target, QPoint at = {2, 2}) {
    QMouseEvent move(QEvent::MouseMove, at, target->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(target, &move);
}

void clickCell(Grid* grid, int row, int col, bool twice = false) {
    const QModelIndex index = grid->model()->index(row - grid->FixedRows(), col);
    grid->scrollTo(index);
    const QPoint at = grid->visualRect(index).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
    if (twice) QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
}

} // namespace

class AnswerViewsTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void sqlWindowShowsTheStatementAndCountsAtFirstMove();
    void sqlWindowSnapsBackAndRefreshesFromTheFileBox();
    void tableViewCountForms();
    void saveAndLoadReproduceTheQuery();
    void saveFromTheQueryWindowBeforeAnySql();
    void loadWithNothingToLoadAndAfterSorting();
    void savedQueryAnswersAlikeAfterRestart();
    void refusedStatementsGiveOneMessage();
    void savedQueryOnAnAccessFile();

private:
    void startProgram(const QString& folder);
    void stopProgram();
    void openDatabase(const QString& path);
    void chooseTable(const QString& name);
    tblSqlFrm* sqlWindow() const { return WindowRegistry::instance().find<tblSqlFrm>(); }
    tblFrm* tableView() const { return WindowRegistry::instance().find<tblFrm>(); }
    loadSQLfrm* loadWindow() const { return WindowRegistry::instance().find<loadSQLfrm>(); }

    std::unique_ptr<test::FakeServices> m_fake;
    std::unique_ptr<test::UiFixture> m_fixture;
    sqlForm2* m_window = nullptr;
};

void AnswerViewsTest::init() {
    m_fake = std::make_unique<test::FakeServices>();
    m_fixture = std::make_unique<test::UiFixture>();
    startProgram(m_fixture->folder());
}

void AnswerViewsTest::cleanup() {
    stopProgram();
    m_fixture.reset();
    m_fake.reset();
}

// What a start of Tabulon does, short of its event loop; the shared state
// starts empty as in a new process.
void AnswerViewsTest::startProgram(const QString& folder) {
    g_currentSql.clear();
    g_currentDatabase.clear();
    QVERIFY(prepareSettingsDatabase(folder));
    m_window = new sqlForm2();
    g_queryWindow = m_window;
    WindowRegistry::instance().add(m_window);
    m_window->load();
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window));
}

void AnswerViewsTest::stopProgram() {
    UnloadAllWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_window = nullptr;
    g_queryWindow = nullptr;
}

void AnswerViewsTest::openDatabase(const QString& path) {
    auto* box = child<QLineEdit>(m_window, "filename0");
    box->setText(path);
    QTest::mouseClick(box, Qt::LeftButton);
}

void AnswerViewsTest::chooseTable(const QString& name) {
    auto* grid = child<Grid>(m_window, "tblGrid");
    for (int r = 1; r < grid->Rows(); ++r) {
        if (grid->TextMatrix(r, 0) != name) continue;
        clickCell(grid, r, 0);
        return;
    }
    QFAIL(qPrintable("table not listed: " + name));
}

void AnswerViewsTest::sqlWindowShowsTheStatementAndCountsAtFirstMove() {
    const QString people = m_fixture->createPeopleDatabase();
    openDatabase(people);
    chooseTable("People");
    trigger(m_window, "sqlOpt");
    tblSqlFrm* w = sqlWindow();
    QVERIFY(w && w->isVisible());
    QCOMPARE(w->windowTitle(), QString("Tabulon - SQL / Answer"));
    QCOMPARE(w->sqlCode()->toPlainText(), QString("Select * From People;"));
    QCOMPARE(w->data1()->DatabaseName(), people);
    auto* grid = child<Grid>(w, "Grid1");
    auto* ct = child<QLabel>(w, "ct");
    QCOMPARE(grid->Rows(), 5);
    QCOMPARE(grid->TextMatrix(0, 2), QString("Name"));
    QCOMPARE(grid->ColWidth(0), 300);
    QCOMPARE(ct->text(), QString()); // written by the first movement

    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    moveOver(child<QLabel>(w, "Label1")); // over a control: not the background
    QCOMPARE(ct->text(), QString());
    moveOver(w->centralWidget(), {2, w->centralWidget()->height() - 2});
    QCOMPARE(ct->text(), QString("4 Records"));
    QVERIFY(grid->ColWidth(2) >= 470); // "Ann" and "Bob" measured, at least 90 x 3 + 200
    grid->SetColWidth(2, 5000);
    moveOver(w->centralWidget(), {2, w->centralWidget()->height() - 2});
    QCOMPARE(grid->ColWidth(2), 5000); // once per load

    clickCell(grid, 3, 2, true); // a click counts again, a double-click copies
    QCOMPARE(m_fake->clipboard, QString("O'Brien"));
    QCOMPARE(ct->text(), QString("4 Records"));

    // Shown again while loaded: no new load step, the old statement stays.
    g_currentSql = "Select * From People Where Score > 10;";
    trigger(m_window, "sqlOpt");
    QCOMPARE(sqlWindow(), w);
    QCOMPARE(w->sqlCode()->toPlainText(), QString("Select * From People;"));
    QVERIFY(m_fake->messages.isEmpty());
}

void AnswerViewsTest::sqlWindowSnapsBackAndRefreshesFromTheFileBox() {
    const QString people = m_fixture->createPeopleDatabase();
    const QString other = m_fixture->createPeopleDatabase("other.mdb");
    {
        auto db = engine::DBEngine::OpenDatabase(other.toStdString());
        db->Execute("DELETE FROM People WHERE Name <> 'Dan'");
    }
    openDatabase(people);
    chooseTable("People");
    trigger(m_window, "sqlOpt");
    tblSqlFrm* w = sqlWindow();
    auto* box = w->sqlCode();
    box->setFocus();
    QTest::keyClick(box, Qt::Key_X);
    QCOMPARE(box->toPlainText(), QString("Select * From People;"));
    QCOMPARE(child<QLabel>(w, "ct")->text(), QString("4 Records"));

    // Only while there is no current SQL can the user write a statement; the
    // file box names the database it runs on, whatever the window loaded with.
    g_currentSql.clear();
    box->setPlainText("Select Name From People Where Score > 10;");
    child<QLineEdit>(m_window, "filename0")->setText(other);
    trigger(w, "refOpt");
    QVERIFY(m_fake->messages.isEmpty());
    QCOMPARE(w->data1()->DatabaseName(), other);
    auto* grid = child<Grid>(w, "Grid1");
    QCOMPARE(grid->Rows(), 2);
    QCOMPARE(grid->TextMatrix(1, 1), QString("Dan"));
    QCOMPARE(child<QLabel>(w, "ct")->text(), QString("1 Records"));

    box->setPlainText("Select * From People Where Name = 'nobody';");
    trigger(w, "refOpt");
    QCOMPARE(child<QLabel>(w, "ct")->text(), QString("0 Records"));
}

void AnswerViewsTest::tableViewCountForms() {
    openDatabase(m_fixture->createPeopleDatabase());
    chooseTable("People");
    trigger(m_window, "tblOpt");
    tblFrm* view = tableView();
    QVERIFY(view && view->isVisible());
    QVERIFY(sqlWindow() && sqlWindow()->isVisible()); // shown on the way
    QCOMPARE(view->windowTitle(), QString("Tabulon - Table View"));
    QCOMPARE(view->lbl1()->text(), QString("Select * From People;"));
    QCOMPARE(view->ct()->text(), QString("count 4"));
    QCOMPARE(view->grid1()->ColWidth(0), 300);
    QCOMPARE(view->grid1()->TextMatrix(0, 1), QString("Name"));

    view->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(view));
    moveOver(view->centralWidget(), {2, view->centralWidget()->height() - 2});
    QCOMPARE(view->grid1()->ColWidth(0), 400); // sized by the background movement
    QCOMPARE(view->ct()->text(), QString("count 4"));
    moveOver(view->lbl1());
    QCOMPARE(view->ct()->text(), QString("4 Records"));

    // A new statement shows only once the window was closed and opened again.
    g_currentSql = "Select * From People Where Name = 'nobody';";
    trigger(m_window, "tblOpt");
    QCOMPARE(view->lbl1()->text(), QString("Select * From People;"));
    trigger(view, "exitOpt");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    trigger(m_window, "tblOpt");
    QVERIFY(tableView());
    QCOMPARE(tableView()->ct()->text(), QString("count 0"));
    QVERIFY(m_fake->messages.isEmpty());
}

void AnswerViewsTest::saveAndLoadReproduceTheQuery() {
    const QString people = m_fixture->createPeopleDatabase();
    openDatabase(people);
    chooseTable("People");
    child<QLineEdit>(m_window, "fld1_0")->setText("Name");
    child<QLineEdit>(m_window, "typ_0")->setText("vbString");
    auto* op = child<QListWidget>(m_window, "op1_0");
    op->setCurrentItem(op->findItems("CONTAINS", Qt::MatchExactly).first());
    child<QLineEdit>(m_window, "fld1_1")->setText("b");
    trigger(m_window, "sqlOpt");
    const QString statement = QString::fromStdString(g_currentSql);
    QVERIFY(statement.contains("like '*b*'"));

    trigger(sqlWindow(), "qSaveOpt");
    trigger(sqlWindow(), "qSaveOpt");
    QVERIFY(m_fake->messages.isEmpty());
    const QList<SavedRow> rows = savedRows();
    QCOMPARE(rows.size(), 2);
    for (const SavedRow& row : rows) {
        QCOMPARE(row.tableName, statement); // the record source and the text alike
        QCOMPARE(row.sql, statement);
        QCOMPARE(row.dbfileName, QString("people.mdb"));
        QCOMPARE(row.pathLocation, m_fixture->folder());
        QVERIFY(row.date0 > 40000);
    }
    QVERIFY(rows[1].date0 >= rows[0].date0);

    // Elsewhere now: another table and database, no operator chosen.
    openDatabase(m_fixture->samplePath());
    op->clearSelection();
    op->setCurrentItem(nullptr);
    g_currentSql = "Select * From Nothing;";
    trigger(sqlWindow(), "qLoadOpt");
    loadSQLfrm* load = loadWindow();
    QVERIFY(load && load->isVisible());
    QCOMPARE(load->windowTitle(), QString("Tabulon - Load SQL"));
    QCOMPARE(child<QLabel>(load, "CT")->text(), QString("count 2"));
    QCOMPARE(load->grid1()->TextMatrix(0, 3), QString("SQL"));
    QCOMPARE(load->grid1()->TextMatrix(2, 3), statement);

    clickCell(load->grid1(), 2, 3, true);
    QVERIFY(m_fake->messages.isEmpty());
    QCOMPARE(child<QLineEdit>(m_window, "filename0")->text(), people);
    QCOMPARE(QString::fromStdString(g_currentDatabase), people);
    QCOMPARE(QString::fromStdString(g_currentSql), statement);
    QCOMPARE(m_window->data1()->RecordSource(), statement);
    QCOMPARE(child<QLabel>(m_window, "ct")->text(), QString("2  records")); // Bob, O'Brien
    QCOMPARE(m_window->findChild<QAction*>("db1Opt")->text(), people);
    QVERIFY(tableView() && tableView()->isVisible());
    QCOMPARE(tableView()->lbl1()->text(), statement);
    QCOMPARE(tableView()->ct()->text(), QString("count 2"));
    QVERIFY(load->isVisible()); // stays open for the next load

    // A query saved meanwhile shows once the window is opened again.
    trigger(m_window, "qSaveOpt");
    QCOMPARE(child<QLabel>(load, "CT")->text(), QString("count 2"));
}

void AnswerViewsTest::saveFromTheQueryWindowBeforeAnySql() {
    trigger(m_window, "qSaveOpt");
    tblSqlFrm* w = sqlWindow();
    QVERIFY(w && !w->isVisible()); // loaded hidden
    QCOMPARE(w->sqlCode()->toPlainText(), QString("sql"));
    QCOMPARE(w->data1()->RecordSource(), QString());
    QVERIFY(m_fake->messages.isEmpty());
    const QList<SavedRow> rows = savedRows();
    QCOMPARE(rows.size(), 1);
    const std::string database = m_window->data1()->DatabaseName().toStdString();
    QCOMPARE(rows[0].tableName, QString());
    QCOMPARE(rows[0].sql, QString("sql"));
    QCOMPARE(rows[0].dbfileName, QString::fromStdString(FileNameOf(database)));
    QCOMPARE(rows[0].pathLocation, QString::fromStdString(FolderOf(database)));
    QCOMPARE(savedDatabasePath(rows[0].pathLocation, rows[0].dbfileName),
             QString::fromStdString(database));

    // A name without a folder keeps it all as the file name.
    w->data1()->SetDatabaseName("people.mdb");
    trigger(w, "qSaveOpt");
    QCOMPARE(savedRows().last().dbfileName, QString("people.mdb"));
    QCOMPARE(savedRows().last().pathLocation, QString());

    // A field too small for the name: one message, no row.
    w->data1()->SetDatabaseName(m_fixture->folder() + "/" + QString(300, 'n') + ".mdb");
    trigger(w, "qSaveOpt");
    QCOMPARE(m_fake->messages.size(), 1);
    QVERIFY(m_fake->messages[0].text.contains("3163"));
    QCOMPARE(savedRows().size(), 2);
    trigger(w, "qSaveOpt"); // the refused record is not written by a later save either
    QCOMPARE(savedRows().size(), 2);
}

void AnswerViewsTest::loadWithNothingToLoadAndAfterSorting() {
    trigger(m_window, "qLoadOpt");
    loadSQLfrm* load = loadWindow();
    QVERIFY(load && load->isVisible());
    QCOMPARE(child<QLabel>(load, "CT")->text(), QString("count 0"));
    QCOMPARE(load->grid1()->Rows(), 1);
    const QString fileBox = child<QLineEdit>(m_window, "filename0")->text();
    trigger(load, "loadOpt");
    QCOMPARE(m_fake->beeps, 1);
    QCOMPARE(m_fake->messages.size(), 1);
    QCOMPARE(m_fake->messages[0].text, QString("Select an SQL/table from the list"));
    QCOMPARE(m_fake->messages[0].title, QString("Tabulon"));
    QCOMPARE(m_fake->messages[0].icon, MessageIcon::Warning);
    QCOMPARE(child<QLineEdit>(m_window, "filename0")->text(), fileBox);
    trigger(load, "exitOpt");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // Two saved queries; sorted by the statement descending, the first row is
    // the one saved second, and loading it loads its own cells.
    openDatabase(m_fixture->createPeopleDatabase());
    for (const char* sql :
         {"Select * From People Where Score < 10;", "Select * From People Where Score > 10;"}) {
        // Closed first ("Load" loaded it too): its next load takes the SQL.
        trigger(sqlWindow(), "exitOpt");
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        g_currentSql = sql;
        trigger(m_window, "qSaveOpt");
    }
    trigger(m_window, "qLoadOpt");
    load = loadWindow();
    QCOMPARE(child<QLabel>(load, "CT")->text(), QString("count 2"));
    clickCell(load->grid1(), 1, 3);
    trigger(load, "sort2Cho");
    QCOMPARE(load->grid1()->TextMatrix(1, 3), QString("Select * From People Where Score > 10;"));
    g_currentSql.clear();
    trigger(load, "loadOpt"); // the current cell is still row 1
    QCOMPARE(QString::fromStdString(g_currentSql),
             QString("Select * From People Where Score > 10;"));
    QCOMPARE(child<QLabel>(m_window, "ct")->text(), QString("2  records"));
    QCOMPARE(m_fake->messages.size(), 1);

    // A click on the header makes a column name the current text; it is no
    // saved query.
    QHeaderView* header = load->grid1()->horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      {header->sectionViewportPosition(3) + 5, header->height() / 2});
    QCOMPARE(load->grid1()->Text(), QString("SQL"));
    trigger(load, "loadOpt");
    QCOMPARE(m_fake->messages.size(), 2);
    QCOMPARE(m_fake->messages[1].text, QString("Select an SQL/table from the list"));
    QCOMPARE(QString::fromStdString(g_currentSql),
             QString("Select * From People Where Score > 10;"));
}

void AnswerViewsTest::savedQueryAnswersAlikeAfterRestart() {
    const QString people = m_fixture->createPeopleDatabase();
    openDatabase(people);
    chooseTable("People");
    g_currentSql = "Select Name, Score From People Where Score >= 7 Order By Score;";
    trigger(m_window, "runOpt");
    trigger(m_window, "sqlOpt");
    trigger(sqlWindow(), "qSaveOpt");
    const QStringList answer = cells(child<Grid>(m_window, "Grid1"));
    QCOMPARE(answer.size(), 3 * 4); // header and three rows; the fixed column

    stopProgram();
    startProgram(m_fixture->folder());
    QVERIFY(g_currentSql.empty());
    trigger(m_window, "qLoadOpt");
    loadSQLfrm* load = loadWindow();
    QCOMPARE(child<QLabel>(load, "CT")->text(), QString("count 1"));
    clickCell(load->grid1(), 1, 2, true);
    QVERIFY(m_fake->messages.isEmpty());
    QCOMPARE(child<QLineEdit>(m_window, "filename0")->text(), people);
    QCOMPARE(cells(child<Grid>(m_window, "Grid1")), answer);
    QCOMPARE(tableView()->ct()->text(), QString("count 3"));
}

void AnswerViewsTest::refusedStatementsGiveOneMessage() {
    const QString people = m_fixture->createPeopleDatabase();
    openDatabase(people);
    chooseTable("People");

    // "Answer Table " with a statement the engine refuses.
    g_currentSql = "Select * From Nowhere;";
    trigger(m_window, "tblOpt");
    QCOMPARE(m_fake->messages.size(), 1);
    QVERIFY(m_fake->messages[0].text.contains("3078"));
    QVERIFY(sqlWindow() && sqlWindow()->isVisible()); // usable: the text is there
    QCOMPARE(sqlWindow()->sqlCode()->toPlainText(), QString("Select * From Nowhere;"));
    QVERIFY(!tableView());

    // "Refresh" of a statement the translator refuses keeps the text.
    g_currentSql.clear();
    sqlWindow()->sqlCode()->setPlainText("Select From Where;");
    trigger(sqlWindow(), "refOpt");
    QCOMPARE(m_fake->messages.size(), 2);
    QCOMPARE(sqlWindow()->sqlCode()->toPlainText(), QString("Select From Where;"));

    // Loading a saved query whose statement is refused, or whose database is
    // gone.
    sqlWindow()->data1()->SetRecordSource("Select From Where;");
    trigger(sqlWindow(), "qSaveOpt");
    sqlWindow()->data1()->SetDatabaseName(m_fixture->folder() + "/gone.mdb");
    trigger(sqlWindow(), "qSaveOpt");
    QCOMPARE(m_fake->messages.size(), 2);
    trigger(sqlWindow(), "qLoadOpt");
    loadSQLfrm* load = loadWindow();
    clickCell(load->grid1(), 1, 3, true);
    QCOMPARE(m_fake->messages.size(), 3);
    QCOMPARE(QString::fromStdString(g_currentDatabase), people);
    clickCell(load->grid1(), 2, 3, true);
    QCOMPARE(m_fake->messages.size(), 4);
    QCOMPARE(child<QLineEdit>(m_window, "filename0")->text(), m_fixture->folder() + "/gone.mdb");
    QVERIFY(load->isVisible());
    QVERIFY(m_window->isVisible());

    // A settings database without its SQL table: saving and listing each
    // say so once; the Load SQL window still opens.
    trigger(load, "exitOpt");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    engine::DBEngine::OpenDatabase(g_databaseName)->Execute("DROP TABLE SQL");
    trigger(sqlWindow(), "qSaveOpt");
    QCOMPARE(m_fake->messages.size(), 5);
    QVERIFY(m_fake->messages[4].text.contains("3078"));
    trigger(m_window, "qLoadOpt");
    QCOMPARE(m_fake->messages.size(), 6);
    QVERIFY(loadWindow() && loadWindow()->isVisible());
}

void AnswerViewsTest::savedQueryOnAnAccessFile() {
    const QString helper = QStringLiteral(TABULON_BINARY_DIR "/tabulon-jetread");
    const QString access = QStringLiteral(TABULON_TESTDATA_DIR "/testV2000.mdb");
    if (!QFile::exists(access)) QSKIP("the Access test data folder is absent");
    if (!QFile::exists(helper)) QSKIP("the Access file reader is not built");
    QTemporaryDir cache;
    qputenv("XDG_CACHE_HOME", cache.path().toUtf8());
    installAccessFileOpenerWithProgress(helper.toStdString());
    openDatabase(access);
    chooseTable("Table1");
    trigger(m_window, "sqlOpt");
    trigger(sqlWindow(), "qSaveOpt");
    const QStringList answer = cells(child<Grid>(sqlWindow(), "Grid1"));
    QCOMPARE(answer.size(), 3 * child<Grid>(sqlWindow(), "Grid1")->Cols());

    // Elsewhere now. "Load" loads the SQL / Answer window hidden again, and
    // its answer, the Access file's statement on this database, fails
    // unseen: the user asked for the saved queries, not for that answer.
    openDatabase(m_fixture->samplePath());
    trigger(sqlWindow(), "exitOpt");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    trigger(m_window, "qLoadOpt");
    QVERIFY(m_fake->messages.isEmpty());
    clickCell(loadWindow()->grid1(), 1, 3, true);
    QVERIFY2(m_fake->messages.isEmpty(), qPrintable(m_fake->messages.value(0).text));
    QCOMPARE(child<QLineEdit>(m_window, "filename0")->text(), access);
    QCOMPARE(child<QLabel>(m_window, "ct")->text(), QString("2  records"));
    QCOMPARE(cells(child<Grid>(m_window, "Grid1")), answer);
    QCOMPARE(tableView()->ct()->text(), QString("count 2"));
    engine::DBEngine::setAccessFileOpener({});
}

QTEST_MAIN(AnswerViewsTest)
#include "test_answerviews.moc"
