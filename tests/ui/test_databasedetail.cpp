// The Database Detail window: the four lists and counts of a native and of
// an Access file, the summary line by line, Refresh, a query opened in the
// Table View, and the failures (a query the engine refuses, a missing file).
#include "support/FakeServices.h"
#include "support/UiFixture.h"

#include "core/data/engine/DBEngine.h"
#include "core/data/sqlmodule/Globals.h"
#include "ui/detail/ObjectsFrm.h"
#include "ui/query/sqlForm2.h"
#include "ui/shell/ConversionProgress.h"
#include "ui/shell/ProgramState.h"
#include "ui/shell/WindowRegistry.h"
#include "ui/views/DataControl.h"
#include "ui/views/Grid.h"
#include "ui/views/tblFrm.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

#include <utime.h>

using namespace tabulon;
using namespace tabulon::ui;

namespace {

// Reads column 0 of every row below the heading row. A grid with Rows() == 1 gives an empty list,
// while a grid holding one blank row gives a list with one empty string, which the tests compare
// against QStringList{QString()}.
QStringList namesIn(const Grid* grid) {
    QStringList names;
    for (int r = 1; r < grid->Rows(); ++r)
        names << grid->TextMatrix(r, 0);
    return names;
}

// Collects the four count labels' text in list order, 0 to 3: tables, queries, forms, modules. The
// tests can then check all four with one QCOMPARE, e.g. {"count 7", "count 3", "count 2", "count
// 2"}.
QStringList countsOf(const ObjectsFrm* w) {
    QStringList counts;
    for (int i = 0; i < 4; ++i)
        counts << w->count(i)->text();
    return counts;
}

// Clicks the first row whose column 0 equals name at the centre of its cell, as a user would, so
// the grid's own click handling runs. A name that is not listed fails the test.
void clickName(Grid* grid, const QString& name) {
    for (int r = 1; r < grid->Rows(); ++r) {
        if (grid->TextMatrix(r, 0) != name) continue;
        // Grid row r maps to model row r - 1 because grid row 0 is the heading; e.g. the first
        // name, at grid row 1, is model row 0.
        const QModelIndex index = grid->model()->index(r - 1, 0);
        // Scrolled first so the cell's visualRect lies inside the viewport; a row below the
        // visible part would otherwise take the click outside any cell.
        grid->scrollTo(index);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
        return;
    }
    QFAIL(qPrintable("not listed: " + name));
}

// The engine's own catalog tables, already in sorted order, listed among the tables of every
// native file. Four of these plus the user's three tables give "count 7".
const QStringList kCatalog = {"MSysACEs", "MSysDbProperties", "MSysObjects", "MSysQueries"};

} // namespace

class DatabaseDetailTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void listsAndCountsOfANativeFile();
    void headingsLeaveLongCountsWhole();
    void summaryLineByLine();
    void detailAgainKeepsRefreshRebuilds();
    void queryClickOpensTableView();
    void refusedQueryIsReportedAndWindowStaysUsable();
    void missingFileIsReportedOnce();
    void accessFileListsItsQueries();

private:
    ObjectsFrm* openDetail(const QString& path);
    QString createShopDatabase();

    std::unique_ptr<test::FakeServices> m_fake;
    std::unique_ptr<test::UiFixture> m_fixture;
    std::unique_ptr<QTemporaryDir> m_cache;
    sqlForm2* m_query = nullptr;
};

// Runs before every test with fresh fakes, fixture and cache. The query window is loaded and put
// both in g_queryWindow and in the registry, because openDetail reaches the Detail window through
// it.
void DatabaseDetailTest::init() {
    m_fake = std::make_unique<test::FakeServices>();
    m_fixture = std::make_unique<test::UiFixture>();
    m_cache = std::make_unique<QTemporaryDir>();
    // Set before any window is created, so whatever reads the cache location during this test gets
    // the temporary folder.
    qputenv("XDG_CACHE_HOME", m_cache->path().toUtf8());
    m_query = new sqlForm2();
    g_queryWindow = m_query;
    WindowRegistry::instance().add(m_query);
    m_query->load();
}

// Undoes init after every test, in this order: windows are unloaded and actually deleted first,
// the Access opener is cleared so an opener installed by one test does not reach the next, and
// then the cache folder, fixture and fakes are released.
void DatabaseDetailTest::cleanup() {
    UnloadAllWindows();
    // UnloadAllWindows can leave widgets queued for deferred deletion; flushing them here deletes
    // them before their files and folders go away.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_query = nullptr;
    engine::DBEngine::setAccessFileOpener({});
    m_cache.reset();
    m_fixture.reset();
    m_fake.reset();
}

// Through the query window's "Detail", as the user opens it.
ObjectsFrm* DatabaseDetailTest::openDetail(const QString& path) {
    // Types the path into the query window's file box and triggers its objOpt action, then takes
    // the Detail window from the registry. The result is null when none was registered.
    m_query->findChild<QLineEdit*>("filename0")->setText(path);
    m_query->findChild<QAction*>("objOpt")->trigger();
    return WindowRegistry::instance().find<ObjectsFrm>();
}

// The people database with stored queries, forms (one stored with leading
// blanks), modules and a report.
QString DatabaseDetailTest::createShopDatabase() {
    // The shop file starts as the fixture's people database. "Gone" reads a table the file does
    // not hold, and "  Customers" must be listed as "Customers" ahead of "Orders". The database is
    // closed before returning, so the Detail window opens it on its own.
    const QString path = m_fixture->createPeopleDatabase("shop.mdb");
    auto db = engine::DBEngine::OpenDatabase(path.toStdString());
    db->CreateQueryDef("Young", "SELECT * FROM People WHERE Born > #1/1/1980#");
    db->CreateQueryDef("All People", "SELECT * FROM People");
    db->CreateQueryDef("Gone", "SELECT * FROM Nowhere");
    db->AddDocument("Forms", "Orders");
    db->AddDocument("Forms", "  Customers");
    db->AddDocument("Modules", "Utilities");
    db->AddDocument("Modules", "Startup");
    db->AddDocument("Reports", "Invoice");
    db->Close();
    return path;
}

void DatabaseDetailTest::listsAndCountsOfANativeFile() {
    const QString shop = createShopDatabase();
    ObjectsFrm* w = openDetail(shop);
    QVERIFY(w && w->isVisible());
    // value(0) returns an empty message when the list is empty, so building the failure text never
    // indexes past the end.
    QVERIFY2(m_fake->messages.isEmpty(), qPrintable(m_fake->messages.value(0).text));
    // Two spaces separate "Examining" from the path.
    QCOMPARE(w->windowTitle(), "Examining  " + shop);
    // Sorted together: the engine's own tables stand among the user's.
    QCOMPARE(namesIn(w->list(0)), kCatalog + QStringList({"Order Details", "People", "Secret"}));
    QCOMPARE(namesIn(w->list(1)), (QStringList{"All People", "Gone", "Young"}));
    QCOMPARE(namesIn(w->list(2)), (QStringList{"Customers", "Orders"}));
    QCOMPARE(namesIn(w->list(3)), (QStringList{"Startup", "Utilities"}));
    QCOMPARE(countsOf(w), (QStringList{"count 7", "count 3", "count 2", "count 2"}));

    // Tables, forms and modules open nothing.
    clickName(w->list(0), "People");
    clickName(w->list(2), "Orders");
    clickName(w->list(3), "Startup");
    // Clicks on tables, forms and modules must leave the registry without a Table View.
    QVERIFY(!WindowRegistry::instance().find<tblFrm>());

    // A database without stored queries, forms or modules: one blank row each.
    const QString people = m_fixture->createPeopleDatabase("people.mdb");
    // Refresh describes g_currentDatabase, not the file box, so setting it moves the window to
    // people.mdb.
    g_currentDatabase = people.toStdString();
    w->findChild<QAction*>("refOpt")->trigger();
    for (int i = 1; i < 4; ++i)
        QCOMPARE(namesIn(w->list(i)), QStringList{QString()});
    QCOMPARE(countsOf(w), (QStringList{"count 7", "count 0", "count 0", "count 0"}));
    clickName(w->list(1), QString()); // the blank row: nothing changes
    // Two rows: the heading and the blank row. The click on the blank row left the list as it was.
    QCOMPARE(w->list(1)->Rows(), 2);
    QVERIFY(m_fake->messages.isEmpty());
}

// Each count label shares its space with a heading label. The headings are named Label1, Label2,
// Label4 and Label6: i == 0 gives 1, and otherwise 2 * i gives 2, 4 and 6.
void DatabaseDetailTest::headingsLeaveLongCountsWhole() {
    ObjectsFrm* w = openDetail(createShopDatabase());
    QVERIFY(w);
    for (int i = 0; i < 4; ++i) {
        QLabel* count = w->count(i);
        count->setText(QStringLiteral("count 1234"));
        const auto* heading =
            w->findChild<QLabel*>(QStringLiteral("Label%1").arg(i == 0 ? 1 : 2 * i));
        QVERIFY(heading);
        // The count is right-aligned; the heading lies over its left part.
        const int textLeft =
            count->geometry().right() - count->fontMetrics().horizontalAdvance(count->text());
        QVERIFY2(heading->geometry().right() < textLeft,
                 qPrintable(QStringLiteral("%1 covers %2 up to %3, text starts at %4")
                                .arg(heading->text(), count->text())
                                .arg(heading->geometry().right())
                                .arg(textLeft)));
        // The heading itself must also keep at least its preferred width, so neither label is cut.
        QVERIFY(heading->width() >= heading->sizeHint().width());
    }
}

void DatabaseDetailTest::summaryLineByLine() {
    const QString shop = createShopDatabase();
    // 2023-11-05 16:07:08 UTC; the tests run with TZ=UTC and LANG=C.UTF-8.
    const utimbuf times{1699200428, 1699200428};
    QCOMPARE(utime(shop.toLocal8Bit().constData(), &times), 0);
    const qint64 size = QFileInfo(shop).size();
    // At least four digits guarantee that the grouped size holds a separator, which the check on
    // ',' below depends on.
    QVERIFY(size >= 1000); // a native file has pages of 4 KiB

    ObjectsFrm* w = openDetail(shop);
    // The summary's lines are joined by CRLF; the 13 pieces include the leading empty line and the
    // closing " ".
    const QStringList lines = w->summaryText().split("\r\n");
    QCOMPARE(lines.size(), 13);
    // The C locale's separator is ",", as in English.
    const QString grouped = QLocale(QLocale::English).toString(size);
    QCOMPARE(lines, (QStringList{
                        "",
                        "Path:                     " + shop,
                        "Connection:            Access",
                        "Size:                      " + grouped + " bytes",
                        "Last Update:           11/5/2023 4:07:08 PM",
                        "",
                        "User Name:            Admin",
                        "WorkGroup:            none: Tabulon uses no workgroup information file",
                        "",
                        "Access EXE Location:            ",
                        "         " + QCoreApplication::applicationDirPath(),
                        "",
                        " ",
                    }));
    QVERIFY(grouped.contains(','));
    // The info label shows the same lines joined by plain '\n' rather than CRLF.
    QCOMPARE(w->infoLbl()->text(), lines.join('\n'));
}

void DatabaseDetailTest::detailAgainKeepsRefreshRebuilds() {
    const QString shop = createShopDatabase();
    ObjectsFrm* w = openDetail(shop);
    const QStringList first = namesIn(w->list(1));

    // "Detail" on another database only brings the window forward.
    const QString people = m_fixture->createPeopleDatabase("people.mdb");
    // An open Detail window is returned unchanged; its lists and title still describe shop.
    QCOMPARE(openDetail(people), w);
    QCOMPARE(namesIn(w->list(1)), first);
    QCOMPARE(w->windowTitle(), "Examining  " + shop);

    // Refresh describes the database the query window has now, and twice in
    // a row lists nothing twice.
    QStringList captions;
    // Records every caption change, so the captions a refresh shows for each list can be checked
    // in order.
    connect(w, &QWidget::windowTitleChanged, this, [&](const QString& t) { captions << t; });
    g_currentDatabase = shop.toStdString();
    w->findChild<QAction*>("refOpt")->trigger();
    // A second Refresh in a row; the comparison with first proves that nothing is listed twice.
    w->findChild<QAction*>("refOpt")->trigger();
    QCOMPARE(namesIn(w->list(1)), first);
    QCOMPARE(countsOf(w), (QStringList{"count 7", "count 3", "count 2", "count 2"}));
    const QString examining = "Examining  " + shop;
    // The first five captions belong to the first Refresh: one per list while it is read, then the
    // plain title. The second Refresh's captions are not compared.
    QCOMPARE(captions.mid(0, 5),
             (QStringList{examining + "  -  Tables...", examining + "  -  Queries...",
                          examining + "  -  Forms...", examining + "  -  Modules...", examining}));

    // Closed, it is loaded afresh by the next "Detail".
    w->close();
    // close() deletes the window later; flushing the deferred delete empties the registry, so the
    // next openDetail builds a new window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!WindowRegistry::instance().find<ObjectsFrm>());
    ObjectsFrm* again = openDetail(people);
    QVERIFY(again);
    QCOMPARE(again->windowTitle(), "Examining  " + people);
    // people.mdb holds no stored queries.
    QCOMPARE(again->count(1)->text(), QString("count 0"));
}

void DatabaseDetailTest::queryClickOpensTableView() {
    const QString shop = createShopDatabase();
    ObjectsFrm* w = openDetail(shop);
    clickName(w->list(1), "Young");
    QVERIFY2(m_fake->messages.isEmpty(), qPrintable(m_fake->messages.value(0).text));
    auto* view = WindowRegistry::instance().find<tblFrm>();
    QVERIFY(view && view->isVisible());
    QCOMPARE(view->lbl1()->text(), QString("Query:  Young"));
    QCOMPARE(view->ct()->text(), QString("count 3")); // Ann, Bob and Dan born after 1980
    QCOMPARE(view->data1()->DatabaseName(), shop);
    // A heading row plus the three rows the query returns.
    QCOMPARE(view->grid1()->Rows(), 4);

    clickName(w->list(1), "All People"); // the same window, now this query
    // A second query reuses the open Table View instead of opening another.
    QCOMPARE(WindowRegistry::instance().find<tblFrm>(), view);
    QCOMPARE(view->lbl1()->text(), QString("Query:  All People"));
    QCOMPARE(view->ct()->text(), QString("count 4"));
}

void DatabaseDetailTest::refusedQueryIsReportedAndWindowStaysUsable() {
    const QString shop = createShopDatabase();
    ObjectsFrm* w = openDetail(shop);
    // "Gone" reads Nowhere, a table the shop file does not hold.
    clickName(w->list(1), "Gone");
    // Once from the window's own refresh (with a beep), once from the Table View.
    QCOMPARE(m_fake->beeps, 1);
    QCOMPARE(m_fake->messages.size(), 2);
    // The first report names the missing table.
    QVERIFY2(m_fake->messages[0].text.contains("Nowhere"), qPrintable(m_fake->messages[0].text));
    // The lists keep their names and counts, and the next query opens.
    QCOMPARE(countsOf(w), (QStringList{"count 7", "count 3", "count 2", "count 2"}));
    m_fake->messages.clear();
    clickName(w->list(1), "Young");
    QVERIFY(m_fake->messages.isEmpty());
    // The Table View shows the new query's three rows after the failure.
    QCOMPARE(WindowRegistry::instance().find<tblFrm>()->ct()->text(), QString("count 3"));
}

void DatabaseDetailTest::missingFileIsReportedOnce() {
    const QString missing = m_fixture->folder() + "/none.mdb";
    // The window opens even for a file that does not exist.
    ObjectsFrm* w = openDetail(missing);
    QVERIFY(w);
    QCOMPARE(m_fake->messages.size(), 1);
    // Exactly one report, and its text includes 3024.
    QVERIFY2(m_fake->messages[0].text.contains("3024"), qPrintable(m_fake->messages[0].text));
    QCOMPARE(w->windowTitle(), "Examining  " + missing);
    QCOMPARE(countsOf(w), (QStringList{"count 0", "count 0", "count 0", "count 0"}));
    // The Size label is followed directly by the line break, with no figure after it.
    QVERIFY(w->summaryText().contains("\r\nSize:                      \r\n"));
}

void DatabaseDetailTest::accessFileListsItsQueries() {
    const QString helper = QStringLiteral(TABULON_BINARY_DIR "/tabulon-jetread");
    const QString access = QStringLiteral(TABULON_TESTDATA_DIR "/queryTestV2000.mdb");
    // Both skips make the test pass as skipped rather than fail when the data file or the helper
    // program is absent.
    if (!QFile::exists(access)) QSKIP("the Access test data folder is absent");
    if (!QFile::exists(helper)) QSKIP("the Access file reader is not built");
    // Access files are read through the helper program, with the conversion progress window.
    installAccessFileOpenerWithProgress(helper.toStdString());

    ObjectsFrm* w = openDetail(access);
    QVERIFY2(m_fake->messages.isEmpty(), qPrintable(m_fake->messages.value(0).text));
    const QStringList tables = namesIn(w->list(0));
    // Only these four names are required; any other tables listed do not fail the test.
    for (const char* t : {"Table1", "Table2", "Table3", "MSysObjects"})
        QVERIFY2(tables.contains(t), t);
    // The nine queries are sorted by name, which is the "count 9" checked after Refresh.
    QCOMPARE(namesIn(w->list(1)),
             (QStringList{"AppendQuery", "CrosstabQuery", "DataDefinitionQuery", "DeleteQuery",
                          "MakeTableQuery", "PassthroughQuery", "SelectQuery", "UnionQuery",
                          "UpdateQuery"}));
    // The file holds no forms or modules.
    QCOMPARE(w->count(2)->text(), QString("count 0"));
    QCOMPARE(w->count(3)->text(), QString("count 0"));

    clickName(w->list(1), "SelectQuery");
    QVERIFY2(m_fake->messages.isEmpty(), qPrintable(m_fake->messages.value(0).text));
    QCOMPARE(WindowRegistry::instance().find<tblFrm>()->lbl1()->text(),
             QString("Query:  SelectQuery"));

    // A crosstab the engine cannot run is reported; the window stays usable.
    clickName(w->list(1), "CrosstabQuery");
    QVERIFY(!m_fake->messages.isEmpty());
    // The report's text includes the word TRANSFORM.
    QVERIFY2(m_fake->messages[0].text.contains("TRANSFORM"), qPrintable(m_fake->messages[0].text));
    m_fake->messages.clear();
    // After the failed query, Refresh reports nothing and still finds all nine queries.
    w->findChild<QAction*>("refOpt")->trigger();
    QVERIFY(m_fake->messages.isEmpty());
    QCOMPARE(w->count(1)->text(), QString("count 9"));
}

QTEST_MAIN(DatabaseDetailTest)
#include "test_databasedetail.moc"
