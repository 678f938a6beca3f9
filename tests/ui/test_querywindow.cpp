// The query window driven as a user drives it, offscreen, with scripted
// dialogs: opening databases, choosing tables, bringing fields into the form,
// building and running the query, the answer grid and its count.
#include "support/FakeServices.h"
#include "support/UiFixture.h"

#include "core/data/engine/DBEngine.h"
#include "core/data/jetfile/AccessFileReader.h"
#include "core/data/sqlmodule/Globals.h"
#include "ui/query/FieldList.h"
#include "ui/query/sqlForm2.h"
#include "ui/shell/ProgramState.h"
#include "ui/shell/WindowRegistry.h"
#include "ui/views/Grid.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QtTest>

#include <memory>

using namespace tabulon;
using namespace tabulon::ui;

namespace {

QString currentSql() {
    return QString::fromStdString(g_currentSql);
}

bool isListed(const QString& table) {
    auto* grid = g_queryWindow->findChild<Grid*>("tblGrid");
    for (int r = 2; r < grid->Rows(); ++r)
        if (grid->TextMatrix(r, 0) == table) return true;
    return false;
}

} // namespace

class QueryWindowTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void runBeforeAnyTableAsksForParameters();
    void typicalQuery();
    void tableNamesThatAreNotPlainAreBracketed();
    void tableWithoutReadPermissionGivesOneMessage();
    void sortCommandsFollowTheFocus();
    void databaseByDialogAndRecentEntries();
    void emptyFileBoxOpensTheDefaultDatabase();
    void blankTableRowIsRemovedButNeverTheLast();
    void accessFileOpensThroughTheReader();
    void recentListRanksPaths();
    void failuresAreReportedWhereTheUserActed();
    void sqlCommandBuildsTheTableStatementFirst();
    void closingTheWindowUnloadsEveryWindow();

private:
    void openByFileBox(const QString& path);
    void clickTable(const QString& name);
    void clickAnswerCell(int row, int col);
    void trigger(const char* action);
    void pointAt(const char* box);
    void selectIn(const char* list, const QString& text);
    template <typename T>
    T* child(const char* name) {
        T* found = m_window->findChild<T*>(name);
        if (!found) qFatal("no control %s", name);
        return found;
    }

    std::unique_ptr<test::FakeServices> m_fake;
    std::unique_ptr<test::UiFixture> m_fixture;
    sqlForm2* m_window = nullptr;
};

void QueryWindowTest::init() {
    m_fake = std::make_unique<test::FakeServices>();
    m_fixture = std::make_unique<test::UiFixture>();
    m_window = new sqlForm2();
    g_queryWindow = m_window;
    WindowRegistry::instance().add(m_window);
    m_window->load();
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window));
}

void QueryWindowTest::cleanup() {
    UnloadAllWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_window = nullptr;
    m_fixture.reset();
    m_fake.reset();
}

void QueryWindowTest::openByFileBox(const QString& path) {
    auto* box = child<QLineEdit>("filename0");
    box->setText(path);
    QTest::mouseClick(box, Qt::LeftButton);
}

void QueryWindowTest::clickTable(const QString& name) {
    auto* grid = child<Grid>("tblGrid");
    for (int r = 1; r < grid->Rows(); ++r) {
        if (grid->TextMatrix(r, 0) != name) continue;
        const QModelIndex index = grid->model()->index(r - 1, 0);
        grid->scrollTo(index);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
        return;
    }
    QFAIL(qPrintable("table not listed: " + name));
}

void QueryWindowTest::clickAnswerCell(int row, int col) {
    auto* grid = child<Grid>("Grid1");
    const QModelIndex index = grid->model()->index(row - grid->FixedRows(), col);
    grid->scrollTo(index);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
}

void QueryWindowTest::trigger(const char* action) {
    child<QAction>(action)->trigger();
}

void QueryWindowTest::pointAt(const char* box) {
    QTest::mouseMove(child<QLineEdit>(box));
    QCoreApplication::processEvents();
}

void QueryWindowTest::selectIn(const char* list, const QString& text) {
    auto* widget = child<QListWidget>(list);
    const QList<QListWidgetItem*> items = widget->findItems(text, Qt::MatchExactly);
    QVERIFY2(!items.isEmpty(), qPrintable(text));
    widget->scrollToItem(items.first());
    QTest::mouseClick(widget->viewport(), Qt::LeftButton, {},
                      widget->visualItemRect(items.first()).center());
    QVERIFY(items.first()->isSelected());
}

void QueryWindowTest::runBeforeAnyTableAsksForParameters() {
    QVERIFY(m_fake->messages.isEmpty()); // the load step itself is quiet
    QCOMPARE(child<QLabel>("ct")->text(), QString());
    QVERIFY(child<Grid>("tblGrid")->Rows() > 2); // the sample database is listed
    trigger("runOpt");
    QCOMPARE(m_fake->beeps, 1);
    QCOMPARE(m_fake->messages.size(), 1);
    QCOMPARE(m_fake->messages[0].text, QString("Enter query parameters "));
    QCOMPARE(m_fake->messages[0].title, QString("Tabulon"));
    QCOMPARE(QApplication::focusWidget(), child<QLineEdit>("fld1_0"));
}

void QueryWindowTest::typicalQuery() {
    const QString people = m_fixture->createPeopleDatabase();
    openByFileBox(people);
    QCOMPARE(QString::fromStdString(g_currentDatabase), people);
    auto* tables = child<Grid>("tblGrid");
    QCOMPARE(tables->TextMatrix(1, 0), QString()); // the blank row
    QCOMPARE(tables->ColWidth(0), 1500);

    clickTable("People");
    QCOMPARE(m_window->selectedTable(), QString("People"));
    QCOMPARE(currentSql(), QString("Select * From People;"));
    QCOMPARE(tables->ColWidth(0), 1700);
    auto* fields = child<FieldList>("fldLst");
    QCOMPARE(fields->count(), 4);
    QCOMPARE(fields->item(0)->text(), QString("Born")); // sorted
    QCOMPARE(fields->toolTip(), QString("Select a field"));
    auto* answer = child<Grid>("Grid1");
    QCOMPARE(answer->Rows(), 5);
    QCOMPARE(answer->TextMatrix(0, 2), QString("Name"));
    QCOMPARE(child<QLabel>("ct")->text(), QString("4  records"));

    // A double-click puts the field into the box the pointer last crossed.
    pointAt("fld1_0");
    selectIn("fldLst", "Name");
    QTest::mouseDClick(fields->viewport(), Qt::LeftButton, {},
                       fields->visualItemRect(fields->selectedItems().first()).center());
    QCOMPARE(child<QLineEdit>("fld1_0")->text(), QString("Name"));
    QCOMPARE(child<QLineEdit>("typ_0")->text(), QString("vbString"));
    QVERIFY(child<QLineEdit>("typ_0")->isHidden());

    // A drop goes to the current box too, whichever box received it.
    pointAt("fld1_2");
    selectIn("fldLst", "Born");
    auto* mime = new QMimeData;
    mime->setData(FieldList::kMimeType, "Born");
    auto* target = child<QLineEdit>("fld1_0");
    const QPoint at = target->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, mime, Qt::LeftButton, {});
    QCoreApplication::sendEvent(target, &enter);
    QVERIFY(enter.isAccepted());
    QDragMoveEvent move(at, Qt::CopyAction, mime, Qt::LeftButton, {});
    QCoreApplication::sendEvent(target, &move);
    QDropEvent drop(at, Qt::CopyAction, mime, Qt::LeftButton, {});
    QCoreApplication::sendEvent(target, &drop);
    delete mime;
    QCOMPARE(child<QLineEdit>("fld1_2")->text(), QString("Born"));
    QCOMPARE(child<QLineEdit>("typ_2")->text(), QString("vbDate"));
    QCOMPARE(child<QLineEdit>("fld1_0")->text(), QString("Name"));

    child<QLineEdit>("fld1_2")->clear();

    QCOMPARE(child<QListWidget>("op2_0")->count(), 4);
    QCOMPARE(child<QListWidget>("op2_0")->item(0)->text(), QString());
    selectIn("op1_0", "CONTAINS");
    selectIn("op2_0", "AND");
    QTest::keyClicks(child<QLineEdit>("fld1_1"), "O'Brien");
    trigger("runOpt");
    QCOMPARE(m_fake->messages.size(), 0);
    QCOMPARE(currentSql(),
             QString("Select * From People Where  ([People].[Name] like '*O''Brien*') ;"));
    QCOMPARE(answer->Rows(), 2);
    QCOMPARE(answer->TextMatrix(1, 2), QString("O'Brien"));
    QCOMPARE(child<QLabel>("ct")->text(), QString("1  records"));
    QCOMPARE(g_parameterRows[1].field, std::string("Name"));
    QCOMPARE(g_parameterRows[1].operatorWord, std::string("CONTAINS"));
    QCOMPARE(g_parameterRows[1].joinWord, std::string("AND"));
    QCOMPARE(answer->ColWidth(2), 830); // sized: 7 characters

    // A value nobody has finds nothing, and says so.
    child<QLineEdit>("fld1_1")->setText("nobody");
    trigger("runOpt");
    QCOMPARE(child<QLabel>("ct")->text(), QString("0  records"));

    // A cell click copies its text.
    trigger("allCho");
    QCOMPARE(currentSql(), QString("Select * From People ; "));
    QCOMPARE(child<QLabel>("ct")->text(), QString("4  records"));
    clickAnswerCell(2, 2);
    QCOMPARE(m_fake->clipboard, QString("Bob"));
}

void QueryWindowTest::tableNamesThatAreNotPlainAreBracketed() {
    openByFileBox(m_fixture->createPeopleDatabase());
    clickTable("Order Details");
    QCOMPARE(currentSql(), QString("Select * From [Order Details];"));
    trigger("runOpt"); // no operator: runs the table's statement
    QVERIFY(m_fake->messages.isEmpty());
    QCOMPARE(child<QLabel>("ct")->text(), QString("1  records"));
    trigger("allCho");
    QCOMPARE(currentSql(), QString("Select * From [Order Details] ; "));
    QCOMPARE(child<Grid>("Grid1")->TextMatrix(1, 2), QString("5"));
}

void QueryWindowTest::tableWithoutReadPermissionGivesOneMessage() {
    openByFileBox(m_fixture->createPeopleDatabase());
    clickTable("People");
    clickTable("Secret");
    QCOMPARE(m_fake->messages.size(), 1);
    QCOMPARE(m_fake->messages[0].text,
             QString("Error 3112\r\nYou dont have permission to read this table"));
    QCOMPARE(child<Grid>("Grid1")->TextMatrix(0, 2), QString("Name")); // not refreshed
}

void QueryWindowTest::sortCommandsFollowTheFocus() {
    openByFileBox(m_fixture->createPeopleDatabase());
    clickTable("People");
    auto* answer = child<Grid>("Grid1");
    clickAnswerCell(1, 4); // Score
    answer->setFocus();
    trigger("sort2Cho");
    QCOMPARE(answer->TextMatrix(1, 4), QString("100"));
    QCOMPARE(answer->TextMatrix(4, 4), QString("3.5"));
    trigger("sort1Cho");
    QCOMPARE(answer->TextMatrix(1, 4), QString("3.5"));

    auto* tables = child<Grid>("tblGrid");
    tables->setFocus();
    tables->SetRow(2);
    trigger("sort2Cho");
    QVERIFY(tables->TextMatrix(1, 0).compare(tables->TextMatrix(tables->Rows() - 1, 0),
                                             Qt::CaseInsensitive) >= 0);

    child<QLineEdit>("filename0")->setFocus(); // neither grid: nothing happens
    const QString before = answer->TextMatrix(1, 4);
    trigger("sort2Cho");
    QCOMPARE(answer->TextMatrix(1, 4), before);
}

void QueryWindowTest::databaseByDialogAndRecentEntries() {
    const QString a = m_fixture->createPeopleDatabase("a.mdb");
    const QString b = m_fixture->createPeopleDatabase("b.mdb");
    m_fake->setNextFileName(a);
    trigger("openOpt");
    QCOMPARE(m_fake->fileDialogs.last().title, QString("Select a database file."));
    QCOMPARE(m_fake->fileDialogs.last().initialName, QString("*.mdb"));
    QCOMPARE(m_fake->fileDialogs.last().folder, m_fixture->folder()); // the defaults' folder
    QCOMPARE(child<QLineEdit>("filename0")->text(), a);
    QVERIFY(isListed("People"));

    m_fake->setNextFileName(b);
    QTest::mouseClick(child<QPushButton>("getfileBtn"), Qt::LeftButton);
    QCOMPARE(child<QAction>("db1Opt")->text(), b);
    QCOMPARE(child<QAction>("db2Opt")->text(), a);
    QCOMPARE(child<QAction>("db3Opt")->text(), QString("Database 3"));

    trigger("db3Opt"); // names no database: only a beep
    QCOMPARE(m_fake->beeps, 1);
    trigger("db2Opt");
    QCOMPARE(child<QLineEdit>("filename0")->text(), a);
    QCOMPARE(child<QAction>("db1Opt")->text(), a);
    QCOMPARE(child<QAction>("db2Opt")->text(), b);

    // A cancel keeps the box and the list.
    const int dialogs = m_fake->fileDialogs.size();
    trigger("openOpt");
    QCOMPARE(m_fake->fileDialogs.size(), dialogs + 1);
    QCOMPARE(child<QAction>("db1Opt")->text(), a);
    QVERIFY(m_fake->messages.isEmpty());
}

void QueryWindowTest::emptyFileBoxOpensTheDefaultDatabase() {
    openByFileBox(m_fixture->createPeopleDatabase());
    QVERIFY(isListed("Secret"));
    openByFileBox({});
    QCOMPARE(child<QLineEdit>("filename0")->text(), m_fixture->samplePath());
    QVERIFY(!isListed("Secret")); // only the people database has it
    QVERIFY(isListed("Orders"));
    QVERIFY(m_fake->messages.isEmpty());
}

void QueryWindowTest::blankTableRowIsRemovedButNeverTheLast() {
    auto* tables = child<Grid>("tblGrid");
    const int rows = tables->Rows();
    clickTable(""); // the blank row 1
    QCOMPARE(tables->Rows(), rows - 1);
    QVERIFY(!tables->TextMatrix(1, 0).isEmpty());
    tables->SetRows(2);
    tables->Clear();
    clickTable(""); // the only row below the header stays
    QCOMPARE(tables->Rows(), 2);
    QVERIFY(m_fake->messages.isEmpty());
}

void QueryWindowTest::accessFileOpensThroughTheReader() {
    const QString helper = QStringLiteral(TABULON_BINARY_DIR "/tabulon-jetread");
    const QString access = QStringLiteral(TABULON_TESTDATA_DIR "/test2V2003.mdb");
    if (!QFile::exists(helper) || !QFile::exists(access)) QSKIP("the Access reader is not built");
    qputenv("XDG_CACHE_HOME", m_fixture->folder().toUtf8());
    jetfile::installAccessFileOpener(helper.toStdString(), {});
    openByFileBox(access);
    auto* tables = child<Grid>("tblGrid");
    QString firstUserTable;
    for (int r = 2; r < tables->Rows() && firstUserTable.isEmpty(); ++r)
        if (!tables->TextMatrix(r, 0).startsWith("MSys")) firstUserTable = tables->TextMatrix(r, 0);
    QVERIFY(!firstUserTable.isEmpty());
    clickTable(firstUserTable);
    QVERIFY2(m_fake->messages.isEmpty(), qPrintable(m_fake->messages.value(0).text));
    QVERIFY(child<Grid>("Grid1")->Cols() > 1);
    QVERIFY(child<QLabel>("ct")->text().endsWith("  records"));
}

void QueryWindowTest::recentListRanksPaths() {
    auto captions = [this] {
        return QStringList{child<QAction>("db1Opt")->text(), child<QAction>("db2Opt")->text(),
                           child<QAction>("db3Opt")->text()};
    };
    QCOMPARE(captions(), (QStringList{"Database 1", "Database 2", "Database 3"}));
    m_window->updateDBmenu("/data/a.mdb");
    m_window->updateDBmenu("/data/a.mdb"); // twice: still one row
    QCOMPARE(captions(), (QStringList{"/data/a.mdb", "Database 2", "Database 3"}));
    m_window->updateDBmenu("/data/O'Brien.mdb"); // an apostrophe is only text
    m_window->updateDBmenu("/data/c.mdb");
    m_window->updateDBmenu("/DATA/A.MDB"); // other letters replace the old row
    QCOMPARE(captions(), (QStringList{"/DATA/A.MDB", "/data/c.mdb", "/data/O'Brien.mdb"}));
    m_window->updateDBmenu({});
    QCOMPARE(captions().first(), QString("/DATA/A.MDB"));

    // Rows of other kinds stay; "DATABASE" and "old database" rows count.
    auto db = engine::DBEngine::OpenDatabase(g_databaseName);
    db->Execute("INSERT INTO Lists (lType, Item, Tag) VALUES ('query', 'q1', 0)");
    db->Execute("INSERT INTO Lists (lType, Item, Tag) VALUES ('old DATABASE', '/x.mdb', 0)");
    m_window->updateDBmenu({});
    QCOMPARE(captions().first(), QString("/x.mdb"));
    auto ranks = db->OpenRecordset("Select Item, Tag From Lists Order By Tag;");
    QStringList ranked;
    for (; !ranks->EOF_(); ranks->MoveNext())
        ranked << QString::fromStdString(ranks->Collect("Item").toText() + "=" +
                                         ranks->Collect("Tag").toText());
    QCOMPARE(ranked, (QStringList{"q1=0", "/x.mdb=1", "/DATA/A.MDB=2", "/data/c.mdb=3",
                                  "/data/O'Brien.mdb=4"}));
}

void QueryWindowTest::failuresAreReportedWhereTheUserActed() {
    const QString notADatabase = m_fixture->createTextFile("notes.mdb");
    openByFileBox(notADatabase); // the box stays silent: the user may be typing
    QVERIFY(m_fake->messages.isEmpty());
    QCOMPARE(QString::fromStdString(g_currentDatabase), notADatabase);

    m_fake->setNextFileName(notADatabase);
    trigger("openOpt");
    QCOMPARE(m_fake->messages.size(), 1);
    QVERIFY(m_fake->messages[0].text.startsWith("Error \r\n\r\n3343  "));

    // A row 1 of type vbDate with a value that is no date: the builder's error.
    openByFileBox(m_fixture->createPeopleDatabase());
    clickTable("People");
    child<QLineEdit>("fld1_0")->setText("Born");
    child<QLineEdit>("typ_0")->setText("vbDate");
    selectIn("op1_0", "=");
    child<QLineEdit>("fld1_1")->setText("not a date");
    trigger("runOpt");
    QCOMPARE(m_fake->messages.size(), 2);
    QVERIFY(m_fake->messages[1].text.contains("3464"));
    QVERIFY(m_window->isVisible());
}

void QueryWindowTest::sqlCommandBuildsTheTableStatementFirst() {
    openByFileBox(m_fixture->createPeopleDatabase());
    g_currentSql.clear();
    auto* tables = child<Grid>("tblGrid");
    for (int r = 1; r < tables->Rows(); ++r)
        if (tables->TextMatrix(r, 0) == "People") tables->SetRow(r);
    trigger("sqlOpt");
    QCOMPARE(currentSql(), QString("Select * From People;"));
    QVERIFY(m_fake->messages.isEmpty());

    tables->SetRow(1); // the blank row: nothing to show
    trigger("allCho");
    QCOMPARE(currentSql(), QString("Select * From People;"));
}

void QueryWindowTest::closingTheWindowUnloadsEveryWindow() {
    trigger("defDBOpt");
    QCOMPARE(WindowRegistry::instance().loaded().size(), 2);
    QPointer<QWidget> options = WindowRegistry::instance().loaded().last();
    QVERIFY(options->isVisible());
    QPointer<sqlForm2> window = m_window;
    trigger("exitOpt");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!window);
    QVERIFY(!options);
    QVERIFY(WindowRegistry::instance().loaded().isEmpty());
}

QTEST_MAIN(QueryWindowTest)
#include "test_querywindow.moc"
