// The query window driven as a user drives it, offscreen, with scripted
// dialogs: opening databases, choosing tables, bringing fields into the form,
// building and running the query, the answer grid and its count.
#include "support/FakeServices.h"
#include "support/ShortTableCopy.h"
#include "support/UiFixture.h"

#include "core/base/JetDate.h"
#include "core/data/engine/DBEngine.h"
#include "core/data/jetfile/AccessFileReader.h"
#include "core/data/sqlmodule/Globals.h"
#include "ui/query/FieldList.h"
#include "ui/query/sqlForm2.h"
#include "ui/shell/ConversionProgress.h"
#include "ui/shell/ProgramState.h"
#include "ui/shell/Startup.h"
#include "ui/shell/WindowRegistry.h"
#include "ui/shell/optionsFrm.h"
#include "ui/views/Grid.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <memory>

using namespace tabulon;
using namespace tabulon::ui;

namespace {

// Each case runs against a fresh sqlForm2. init creates new fakes, a new fixture and a private
// cache folder, then loads the window and registers it as g_queryWindow. cleanup unloads every
// window and flushes deferred deletes, so no window outlives its case. Controls are found only by
// object name through child<>, and user steps go through real mouse, key and drag events. Results
// are read from globals such as g_currentSql, from the grids and labels, and from what m_fake
// recorded: messages, beeps, file dialogs and the clipboard. Several cases are data-driven, and
// the Access cases skip when the reader or its data is absent.
QString currentSql() {
    return QString::fromStdString(g_currentSql);
}

// Searching starts at row 2, so row 0 and row 1 are never matched; after an open, row 1 holds the
// blank entry that typicalQuery checks. The grid is reached through g_queryWindow because this
// free function has no m_window.
bool isListed(const QString& table) {
    auto* grid = g_queryWindow->findChild<Grid*>("tblGrid");
    for (int r = 2; r < grid->Rows(); ++r)
        if (grid->TextMatrix(r, 0) == table) return true;
    return false;
}

// A file the engine takes for an Access file by its header alone.
QString writeFakeAccessFile(const QString& path) {
    // The length is passed, so all 21 bytes are kept, embedded zero bytes included; the 107 zeros
    // added next make the file 128 bytes long.
    QByteArray head("\0\1\0\0Standard Jet DB\0\1", 21);
    head.append(107, '\0');
    QFile file(path);
    // qFatal ends the whole test process, not only the current case, when the file cannot be
    // opened or is written short.
    if (!file.open(QIODevice::WriteOnly) || file.write(head) != head.size()) qFatal("cannot write");
    return path;
}

// A stand-in for the Access file reader that speaks its protocol: it reports
// a thousand rows of table Big each tenth of a second for `steps` steps, then
// hands over `copy` as the converted file. Killed, it leaves its output behind
// half-made, as a real reader would.
QString writeSlowHelper(const QString& path, int steps, const QString& copy) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) qFatal("cannot write");
    // %1 is the step count, %2 the copy handed over and %3 the total of steps times 1000. For
    // example, 8 steps give TOTAL 8000, progress lines Big 1000 to Big 8000 and about 0.8 s of
    // sleeping. Protocol lines go to descriptor 3, and the output path is the second argument. The
    // script writes partial into that path before the loop, so a kill leaves that text behind.
    file.write(QStringLiteral("#!/bin/sh\n"
                              "echo 'TOTAL %3' >&3\n"
                              "echo partial > \"$2\"\n"
                              "i=1\n"
                              "while [ $i -le %1 ]; do\n"
                              "  echo \"PROGRESS Big ${i}000\" >&3\n"
                              "  sleep 0.1\n"
                              "  i=$((i + 1))\n"
                              "done\n"
                              "cp '%2' \"$2\" && echo DONE >&3\n")
                   .arg(steps)
                   .arg(copy)
                   .arg(steps * 1000)
                   .toUtf8());
    file.close();
    // Owner execute permission lets the script be started directly through its shebang line.
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

// Watches for the progress window during an open: counts its showings, keeps
// what it said, and at each showing does what the test asks, from the
// conversion's own event loop as a user would.
class ProgressWatch : public QObject {
public:
    using Action = std::function<void(ConversionProgress*)>;
    // An application-wide filter sees the Show of any ConversionProgress, whichever code creates
    // it, without needing a pointer to it in advance.
    explicit ProgressWatch(Action action = {}) : m_action(std::move(action)) {
        qApp->installEventFilter(this);
    }
    // Removing the filter in the destructor stops a watch that has gone out of scope from
    // receiving events in later steps.
    ~ProgressWatch() override { qApp->removeEventFilter(this); }

    // Number of Show events seen on any ConversionProgress. The tests expect 1 after one
    // conversion, and no change when a kept copy is reopened.
    int shown = 0;
    // The text of the progress window's table label at its latest showing, e.g. "Table Big" with
    // the slow helper.
    QString table;

protected:
    // Returning false for every event lets the progress window handle its Show and all other
    // events as usual.
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* progress = qobject_cast<ConversionProgress*>(watched);
        if (progress && event->type() == QEvent::Show) {
            ++shown;
            table = progress->findChild<QLabel*>("table")->text();
            if (m_action)
                QTimer::singleShot(0, this, [this, p = QPointer<ConversionProgress>(progress)] {
                    if (p) m_action(p);
                });
        }
        return false;
    }

private:
    // Empty by default; the watch then only counts and records.
    Action m_action;
};

// tabulon-sql run as a separate process, as a user runs it beside the window.
bool runOutside(const QString& database, const QString& statement) {
    QProcess tool;
    // The built tabulon-sql binary gets the database and the statement as its two arguments.
    tool.start(QStringLiteral(TABULON_BINARY_DIR "/tabulon-sql"), {database, statement});
    // True only for a normal exit with code 0 within 30 seconds; a timeout, a crash or a non-zero
    // code all give false.
    return tool.waitForFinished(30000) && tool.exitStatus() == QProcess::NormalExit &&
           tool.exitCode() == 0;
}

QString integrityCheck(const QString& path) {
    sqlite3* db = nullptr;
    QString result = "cannot open";
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
        result.clear();
        sqlite3_exec(
            db, "PRAGMA integrity_check",
            [](void* out, int, char** values, char**) {
                *static_cast<QString*>(out) += QString::fromUtf8(values[0] ? values[0] : "");
                return 0;
            },
            &result, nullptr);
    }
    // Called on both paths: sqlite may hand back a handle even when the open fails, and closing a
    // null handle does nothing.
    sqlite3_close_v2(db);
    return result;
}

} // namespace

// Each private slot is one QtTest case; a _data slot supplies rows to the slot of the same name,
// and init and cleanup run around every case and every data row.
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
    void accessFileOpensThroughTheReader_data();
    void accessFileOpensThroughTheReader();
    void slowConversionShowsProgressThenOpens();
    void cancelledConversionKeepsNothing();
    void accessFileWithoutItsQueriesSaysSoOnce();
    void recentListRanksPaths();
    void recentListHoldsOnlyWhatOpenedAndNeverBlocksTheOpen();
    void anotherProcessBesideTheOpenWindowsLosesNothing();
    void failuresAreReportedWhereTheUserActed();
    void sqlCommandBuildsTheTableStatementFirst();
    void closingTheWindowUnloadsEveryWindow();
    void commandsSurviveFailures_data();
    void commandsSurviveFailures();
    void formCountsOnlyWhatItShows();
    void searchValuesFollowTheColumnType_data();
    void searchValuesFollowTheColumnType();
    void datesFollowTheUsersOrder();
    void keyboardOpensChoosesAndTabs();

private:
    void enterFailureState(const QString& state);
    void runCommand(const QString& command);
    void verifyCountMatchesAnswer();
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

    // init creates these in this order and cleanup resets them in reverse, after the windows are
    // unloaded.
    std::unique_ptr<test::FakeServices> m_fake;
    std::unique_ptr<test::UiFixture> m_fixture;
    std::unique_ptr<QTemporaryDir> m_cache;
    // Not owned here: the window is destroyed through UnloadAllWindows and the deferred-delete
    // flush in cleanup.
    sqlForm2* m_window = nullptr;
};

void QueryWindowTest::init() {
    m_fake = std::make_unique<test::FakeServices>();
    m_fixture = std::make_unique<test::UiFixture>();
    m_cache = std::make_unique<QTemporaryDir>();
    // Set before the window loads so each case uses its own cache folder; the conversion cases
    // look for files in its tabulon subfolder.
    qputenv("XDG_CACHE_HOME", m_cache->path().toUtf8());
    m_window = new sqlForm2();
    // Helpers such as isListed reach the window through this global rather than through m_window.
    g_queryWindow = m_window;
    // Registration is what lets UnloadAllWindows in cleanup, and the exit command, find and unload
    // this window.
    WindowRegistry::instance().add(m_window);
    m_window->load();
    m_window->activateWindow();
    // Waiting for activation gives the window focus before the first key or mouse event;
    // runBeforeAnyTableAsksForParameters checks where that focus ends up.
    QVERIFY(QTest::qWaitForWindowActive(m_window));
}

void QueryWindowTest::cleanup() {
    UnloadAllWindows();
    // Flushing deferred deletes destroys the unloaded windows now, before the opener, cache,
    // fixture and fakes they used are reset below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_window = nullptr;
    // Removes any opener installed by installAccessFileOpenerWithProgress, whose helper lived in
    // folders this case is about to delete.
    engine::DBEngine::setAccessFileOpener({});
    m_cache.reset();
    m_fixture.reset();
    m_fake.reset();
}

// The text is set without key events, and the click is what opens it in these tests. The open
// stays silent on failure, and an empty path opens the sample database.
void QueryWindowTest::openByFileBox(const QString& path) {
    auto* box = child<QLineEdit>("filename0");
    box->setText(path);
    QTest::mouseClick(box, Qt::LeftButton);
}

void QueryWindowTest::clickTable(const QString& name) {
    auto* grid = child<Grid>("tblGrid");
    for (int r = 1; r < grid->Rows(); ++r) {
        if (grid->TextMatrix(r, 0) != name) continue;
        // Grid row r is model row r - 1, because this grid's row 0 is outside the model; e.g. grid
        // row 1, the blank entry, is model row 0.
        const QModelIndex index = grid->model()->index(r - 1, 0);
        // Scrolling first gives visualRect a real on-screen rectangle for rows below the visible
        // part.
        grid->scrollTo(index);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
        return;
    }
    // QFAIL returns only from this helper; the calling case goes on, with the failure already
    // recorded.
    QFAIL(qPrintable("table not listed: " + name));
}

void QueryWindowTest::clickAnswerCell(int row, int col) {
    auto* grid = child<Grid>("Grid1");
    // The row counts fixed header rows, as TextMatrix does, so rows are converted by subtracting
    // FixedRows; the column is used as is.
    const QModelIndex index = grid->model()->index(row - grid->FixedRows(), col);
    grid->scrollTo(index);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
}

void QueryWindowTest::trigger(const char* action) {
    // The action is found by object name and triggered directly, without going through a menu or
    // shortcut.
    child<QAction>(action)->trigger();
}

void QueryWindowTest::pointAt(const char* box) {
    // Crossing a box makes it the target of the next field double-click. processEvents lets the
    // move be handled before the next step.
    QTest::mouseMove(child<QLineEdit>(box));
    QCoreApplication::processEvents();
}

void QueryWindowTest::selectIn(const char* list, const QString& text) {
    auto* widget = child<QListWidget>(list);
    // The first exact match is clicked at its centre and must end up selected, so an item that
    // refuses selection fails here.
    const QList<QListWidgetItem*> items = widget->findItems(text, Qt::MatchExactly);
    QVERIFY2(!items.isEmpty(), qPrintable(text));
    widget->scrollToItem(items.first());
    QTest::mouseClick(widget->viewport(), Qt::LeftButton, {},
                      widget->visualItemRect(items.first()).center());
    QVERIFY(items.first()->isSelected());
}

void QueryWindowTest::runBeforeAnyTableAsksForParameters() {
    QVERIFY(m_fake->messages.isEmpty()); // the load step itself is quiet
    // No table has been chosen yet, so the ct label is empty rather than showing zero records.
    QCOMPARE(child<QLabel>("ct")->text(), QString());
    QVERIFY(child<Grid>("tblGrid")->Rows() > 2); // the sample database is listed
    // With no table and no criteria, Run beeps once, shows one reminder titled Tabulon, and moves
    // focus to the first field box, fld1_0.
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
    // The table column starts at 1500 and is 1700 once a table is chosen.
    QCOMPARE(tables->ColWidth(0), 1500);

    clickTable("People");
    QCOMPARE(m_window->selectedTable(), QString("People"));
    // A plain name goes into the statement unbracketed; compare [Order Details] in the next case.
    QCOMPARE(currentSql(), QString("Select * From People;"));
    QCOMPARE(tables->ColWidth(0), 1700);
    auto* fields = child<FieldList>("fldLst");
    QCOMPARE(fields->count(), 4);
    QCOMPARE(fields->item(0)->text(), QString("Born")); // sorted
    QCOMPARE(fields->toolTip(), QString("Select a field"));
    auto* answer = child<Grid>("Grid1");
    // Five rows: one header row plus the four records that the ct label reports.
    QCOMPARE(answer->Rows(), 5);
    QCOMPARE(answer->TextMatrix(0, 2), QString("Name"));
    QCOMPARE(child<QLabel>("ct")->text(), QString("4  records"));

    // A double-click puts the field into the box the pointer last crossed.
    pointAt("fld1_0");
    selectIn("fldLst", "Name");
    // The double-click lands on the selected Name item and fills fld1_0, the box last pointed at.
    QTest::mouseDClick(fields->viewport(), Qt::LeftButton, {},
                       fields->visualItemRect(fields->selectedItems().first()).center());
    QCOMPARE(child<QLineEdit>("fld1_0")->text(), QString("Name"));
    // The type box takes the column's type but stays hidden; the Born drop below gives vbDate.
    QCOMPARE(child<QLineEdit>("typ_0")->text(), QString("vbString"));
    QVERIFY(child<QLineEdit>("typ_0")->isHidden());

    // A drop lands in the box dropped on, not in the box the pointer last
    // crossed (here the search value the user just typed).
    child<QLineEdit>("fld1_1")->setText("typed");
    pointAt("fld1_1");
    selectIn("fldLst", "Born");
    auto* mime = new QMimeData;
    // No real drag runs. The events are sent straight to the box, with a payload under FieldList's
    // own MIME type, and the box must accept the enter event for the drop to land.
    mime->setData(FieldList::kMimeType, "Born");
    auto* target = child<QLineEdit>("fld1_2");
    const QPoint at = target->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, mime, Qt::LeftButton, {});
    QCoreApplication::sendEvent(target, &enter);
    QVERIFY(enter.isAccepted());
    QDragMoveEvent move(at, Qt::CopyAction, mime, Qt::LeftButton, {});
    QCoreApplication::sendEvent(target, &move);
    QDropEvent drop(at, Qt::CopyAction, mime, Qt::LeftButton, {});
    QCoreApplication::sendEvent(target, &drop);
    // sendEvent is synchronous, so every event is done with the data by the time it is deleted.
    delete mime;
    QCOMPARE(child<QLineEdit>("fld1_2")->text(), QString("Born"));
    QCOMPARE(child<QLineEdit>("typ_2")->text(), QString("vbDate"));
    QCOMPARE(child<QLineEdit>("fld1_0")->text(), QString("Name"));
    QCOMPARE(child<QLineEdit>("fld1_1")->text(), QString("typed"));

    // Clearing the dropped and typed values leaves fld1_0 Name as the only criterion, with fld1_1
    // as its value.
    child<QLineEdit>("fld1_2")->clear();
    child<QLineEdit>("fld1_1")->clear();

    // The join list holds four entries, the first of them empty.
    QCOMPARE(child<QListWidget>("op2_0")->count(), 4);
    QCOMPARE(child<QListWidget>("op2_0")->item(0)->text(), QString());
    selectIn("op1_0", "CONTAINS");
    selectIn("op2_0", "AND");
    // Typed key by key. The apostrophe comes out doubled, as SQL quoting needs, and CONTAINS
    // becomes like with * on both sides of the value.
    QTest::keyClicks(child<QLineEdit>("fld1_1"), "O'Brien");
    trigger("runOpt");
    QCOMPARE(m_fake->messages.size(), 0);
    QCOMPARE(currentSql(),
             QString("Select * From People Where  ([People].[Name] like '*O''Brien*') ;"));
    QCOMPARE(answer->Rows(), 2);
    QCOMPARE(answer->TextMatrix(1, 2), QString("O'Brien"));
    QCOMPARE(child<QLabel>("ct")->text(), QString("1  records"));
    // Entry 1 of g_parameterRows records the first row's field, operator and join words as they
    // ran.
    QCOMPARE(g_parameterRows[1].field, std::string("Name"));
    QCOMPARE(g_parameterRows[1].operatorWord, std::string("CONTAINS"));
    QCOMPARE(g_parameterRows[1].joinWord, std::string("AND"));
    QVERIFY(answer->ColWidth(2) >= 830); // sized: 7 characters at least

    // A value nobody has finds nothing, and says so.
    child<QLineEdit>("fld1_1")->setText("nobody");
    trigger("runOpt");
    QCOMPARE(child<QLabel>("ct")->text(), QString("0  records"));

    // A cell click copies its text.
    trigger("allCho");
    QCOMPARE(currentSql(), QString("Select * From People ; "));
    QCOMPARE(child<QLabel>("ct")->text(), QString("4  records"));
    // Grid row 2 is the second record, whose column 2 is Bob; the copy lands in m_fake's
    // clipboard.
    clickAnswerCell(2, 2);
    QCOMPARE(m_fake->clipboard, QString("Bob"));
}

void QueryWindowTest::tableNamesThatAreNotPlainAreBracketed() {
    openByFileBox(m_fixture->createPeopleDatabase());
    clickTable("Order Details");
    // A name containing a space is wrapped in square brackets, both in the table's statement and
    // in the All statement.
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
    // Choosing the unreadable table after People gives exactly one message, error 3112, and the
    // previous answer stays on screen.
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
    // The clicked Score cell sets the column that the sort commands use. With focus on the answer
    // grid, sort2Cho orders Score descending (100 first, 3.5 last of four) and sort1Cho ascending.
    clickAnswerCell(1, 4); // Score
    answer->setFocus();
    trigger("sort2Cho");
    QCOMPARE(answer->TextMatrix(1, 4), QString("100"));
    QCOMPARE(answer->TextMatrix(4, 4), QString("3.5"));
    trigger("sort1Cho");
    QCOMPARE(answer->TextMatrix(1, 4), QString("3.5"));

    auto* tables = child<Grid>("tblGrid");
    tables->setFocus();
    // With the table grid focused, the same command sorts the table names descending, ignoring
    // case; only the first and last rows are compared.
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
    // setNextFileName scripts the next dialog's answer, and each dialog is recorded with its
    // title, initial name and folder.
    m_fake->setNextFileName(a);
    trigger("openOpt");
    QCOMPARE(m_fake->fileDialogs.last().title, QString("Select a database file."));
    QCOMPARE(m_fake->fileDialogs.last().initialName, QString("*.mdb"));
    QCOMPARE(m_fake->fileDialogs.last().folder, m_fixture->folder()); // the defaults' folder
    QCOMPARE(child<QLineEdit>("filename0")->text(), a);
    QVERIFY(isListed("People"));

    m_fake->setNextFileName(b);
    // Browse uses the same dialog. Each successful open moves its path to db1Opt and shifts the
    // rest down, so b then a.
    QTest::mouseClick(child<QPushButton>("getfileBtn"), Qt::LeftButton);
    QCOMPARE(child<QAction>("db1Opt")->text(), b);
    QCOMPARE(child<QAction>("db2Opt")->text(), a);
    // Slots not yet used keep their placeholder captions.
    QCOMPARE(child<QAction>("db3Opt")->text(), QString("Database 3"));

    trigger("db3Opt"); // names no database: only a beep
    QCOMPARE(m_fake->beeps, 1);
    // Choosing the second entry reopens a and moves it back to the top, swapping the two entries.
    trigger("db2Opt");
    QCOMPARE(child<QLineEdit>("filename0")->text(), a);
    QCOMPARE(child<QAction>("db1Opt")->text(), a);
    QCOMPARE(child<QAction>("db2Opt")->text(), b);

    // A cancel keeps the box and the list.
    const int dialogs = m_fake->fileDialogs.size();
    // No answer is scripted for this dialog, which the case treats as a cancel: one more dialog is
    // recorded, a stays on top and no message appears.
    trigger("openOpt");
    QCOMPARE(m_fake->fileDialogs.size(), dialogs + 1);
    QCOMPARE(child<QAction>("db1Opt")->text(), a);
    QVERIFY(m_fake->messages.isEmpty());
}

void QueryWindowTest::emptyFileBoxOpensTheDefaultDatabase() {
    openByFileBox(m_fixture->createPeopleDatabase());
    QVERIFY(isListed("Secret"));
    // The empty box falls back to the fixture's sample database and is filled with that path.
    openByFileBox({});
    QCOMPARE(child<QLineEdit>("filename0")->text(), m_fixture->samplePath());
    QVERIFY(!isListed("Secret")); // only the people database has it
    QVERIFY(isListed("Orders"));
    QVERIFY(m_fake->messages.isEmpty());
}

void QueryWindowTest::blankTableRowIsRemovedButNeverTheLast() {
    auto* tables = child<Grid>("tblGrid");
    const int rows = tables->Rows();
    // clickTable matches the empty text of row 1. Removing that row shrinks the grid by one and
    // moves a named table up into row 1.
    clickTable(""); // the blank row 1
    QCOMPARE(tables->Rows(), rows - 1);
    QVERIFY(!tables->TextMatrix(1, 0).isEmpty());
    // Two rows leave the header and one cleared row; clicking it must not remove it, so the grid
    // keeps its two rows.
    tables->SetRows(2);
    tables->Clear();
    clickTable(""); // the only row below the header stays
    QCOMPARE(tables->Rows(), 2);
    QVERIFY(m_fake->messages.isEmpty());
}

void QueryWindowTest::accessFileOpensThroughTheReader_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("byDialog");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("allRows");
    const auto add = [](const char* file, const char* table, const char* field, const char* value,
                        const char* allRows) {
        // Each file gets a file-box row and a dialog row, so three files give six rows, named like
        // "testV2000.mdb by dialog".
        for (const bool byDialog : {false, true})
            QTest::addRow("%s by %s", file, byDialog ? "dialog" : "file box")
                << file << byDialog << table << field << value << allRows;
    };
    // allRows is the ct text right after the table is chosen; the filtered run is then expected to
    // find one record.
    add("test2V2003.mdb", "MSP_PROJECTS", "PROJ_NAME", "Project1", "1  records");
    add("testV2000.mdb", "Table1", "A", "a", "2  records");
    add("testV2007.accdb", "Table1", "A", "a", "2  records");
}

void QueryWindowTest::accessFileWithoutItsQueriesSaysSoOnce() {
    const QString helper = QStringLiteral(TABULON_BINARY_DIR "/tabulon-jetread");
    const std::filesystem::path data(TABULON_TESTDATA_DIR);
    if (!std::filesystem::exists(data)) QSKIP("the Access test data folder is absent");
    if (!QFile::exists(helper)) QSKIP("the Access file reader is not built");
    // The real reader becomes the opener for Access files; cleanup uninstalls it.
    installAccessFileOpenerWithProgress(helper.toStdString());
    QTemporaryDir dir;
    const auto file = std::filesystem::path(dir.path().toStdString()) / "noqueries.mdb";
    // The fixture copy must succeed before the file is opened.
    QVERIFY(
        fixture::copyClaimingRows(data / "queryTestV2000.mdb", file, fixture::kShortQueryTable));
    // Two opens of the same file give a single message about its stored queries, and the tables
    // are still listed.
    for (int round = 0; round < 2; ++round)
        openByFileBox(QString::fromStdString(file.string()));
    QCOMPARE(m_fake->messages.size(), 1);
    QVERIFY(m_fake->messages[0].text.contains("stored queries"));
    QVERIFY(child<Grid>("tblGrid")->Rows() > 2); // the tables are listed all the same
}

void QueryWindowTest::accessFileOpensThroughTheReader() {
    QFETCH(QString, file);
    QFETCH(bool, byDialog);
    QFETCH(QString, table);
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(QString, allRows);
    const QString helper = QStringLiteral(TABULON_BINARY_DIR "/tabulon-jetread");
    const QString access = QStringLiteral(TABULON_TESTDATA_DIR "/") + file;
    // Both skips come before the opener is installed, so a skipped row changes nothing.
    if (!QFile::exists(access)) QSKIP("the Access test data folder is absent");
    if (!QFile::exists(helper)) QSKIP("the Access file reader is not built");
    installAccessFileOpenerWithProgress(helper.toStdString());
    // byDialog clicks Browse with a scripted answer; otherwise the file box opens the file. Both
    // must open without a message.
    if (byDialog) {
        m_fake->setNextFileName(access);
        QTest::mouseClick(child<QPushButton>("getfileBtn"), Qt::LeftButton);
    } else {
        openByFileBox(access);
    }
    // value(0) returns an empty default when there is no message, so the diagnostic never reads
    // past the end of the list.
    QVERIFY2(m_fake->messages.isEmpty(), qPrintable(m_fake->messages.value(0).text));
    QVERIFY(isListed(table));

    clickTable(table);
    QVERIFY2(m_fake->messages.isEmpty(), qPrintable(m_fake->messages.value(0).text));
    QCOMPARE(child<QLabel>("ct")->text(), allRows);
    auto* fields = child<FieldList>("fldLst");
    QVERIFY(!fields->findItems(field, Qt::MatchExactly).isEmpty());
    pointAt("fld1_0");
    selectIn("fldLst", field);
    QTest::mouseDClick(fields->viewport(), Qt::LeftButton, {},
                       fields->visualItemRect(fields->selectedItems().first()).center());
    QCOMPARE(child<QLineEdit>("fld1_0")->text(), field);
    selectIn("op1_0", "=");
    QTest::keyClicks(child<QLineEdit>("fld1_1"), value);
    trigger("runOpt");
    QVERIFY2(m_fake->messages.isEmpty(), qPrintable(m_fake->messages.value(0).text));
    // Filtering on field = value must leave one record: two grid rows, counting the header.
    QCOMPARE(child<QLabel>("ct")->text(), QString("1  records"));
    QCOMPARE(child<Grid>("Grid1")->Rows(), 2);
}

void QueryWindowTest::slowConversionShowsProgressThenOpens() {
    const QString access = writeFakeAccessFile(m_fixture->folder() + "/big.mdb");
    const QString copy = m_fixture->createPeopleDatabase("copy.mdb");
    // 8 steps of a tenth of a second make the conversion last about 0.8 s, long enough for the
    // progress window to be shown.
    installAccessFileOpenerWithProgress(
        writeSlowHelper(m_fixture->folder() + "/reader.sh", 8, copy).toStdString());
    // The windows behind wait: a click on the dialog button starts no second open.
    int clicks = 0;
    // At the first showing the watch clicks Browse through the window system while the progress
    // window is up. That click must start no open, so no file dialog is recorded.
    ProgressWatch watch([this, &clicks](ConversionProgress*) {
        if (clicks++) return; // a window that lets it through would recurse
        // Through the window system, which is what keeps clicks from blocked windows.
        auto* button = child<QPushButton>("getfileBtn");
        // mapTo turns the button's centre into window coordinates, as a click on the QWindow
        // handle needs.
        QTest::mouseClick(m_window->windowHandle(), Qt::LeftButton, {},
                          button->mapTo(m_window, button->rect().center()));
    });
    openByFileBox(access);
    // One showing, and its label names Big, taken from the helper's progress lines.
    QCOMPARE(watch.shown, 1);
    QVERIFY(m_fake->fileDialogs.isEmpty());
    QCOMPARE(watch.table, QString("Table Big"));
    // Once the open returns, no progress window is left among the top-level widgets.
    for (QWidget* w : QApplication::topLevelWidgets()) // gone with the open
        QVERIFY(!qobject_cast<ConversionProgress*>(w));
    QVERIFY(isListed("People"));
    clickTable("People");
    QCOMPARE(child<FieldList>("fldLst")->count(), 4);
    QCOMPARE(child<QLabel>("ct")->text(), QString("4  records"));
    // The field and its type are set by hand here instead of by double-click.
    child<QLineEdit>("fld1_0")->setText("Name");
    child<QLineEdit>("typ_0")->setText("vbString");
    selectIn("op1_0", "CONTAINS");
    QTest::keyClicks(child<QLineEdit>("fld1_1"), "O'Brien");
    trigger("runOpt");
    QCOMPARE(child<QLabel>("ct")->text(), QString("1  records"));

    // The copy is kept: the dialog opens the same file again at once.
    m_fake->setNextFileName(access);
    QTest::mouseClick(child<QPushButton>("getfileBtn"), Qt::LeftButton);
    QCOMPARE(watch.shown, 1);
    QVERIFY(isListed("People"));
    QVERIFY2(m_fake->messages.isEmpty(), qPrintable(m_fake->messages.value(0).text));
}

void QueryWindowTest::cancelledConversionKeepsNothing() {
    const QString access = writeFakeAccessFile(m_fixture->folder() + "/big.mdb");
    const QString copy = m_fixture->createPeopleDatabase("copy.mdb");
    // A minute unless cancelled.
    installAccessFileOpenerWithProgress(
        writeSlowHelper(m_fixture->folder() + "/reader.sh", 600, copy).toStdString());
    const QDir cache(m_cache->path() + "/tabulon");
    // At each showing the action clicks Cancel once the event loop next turns.
    ProgressWatch watch([](ConversionProgress* p) {
        QTest::mouseClick(p->findChild<QPushButton*>("cancelButton"), Qt::LeftButton);
    });

    openByFileBox(access); // the file box stays silent
    QCOMPARE(watch.shown, 1);
    QVERIFY(m_fake->messages.isEmpty());
    // The cache folder holds no file after the cancel, even though the helper had already written
    // its partial output.
    QVERIFY(cache.entryList(QDir::Files).isEmpty());
    QVERIFY(isListed("Orders")); // the sample database's list stays

    // Nothing was kept, so the dialog converts again and shows a second progress window. The
    // cancel is reported there with 3426, the word cancelled and the path, but not as damage.
    m_fake->setNextFileName(access);
    QTest::mouseClick(child<QPushButton>("getfileBtn"), Qt::LeftButton);
    QCOMPARE(watch.shown, 2);
    QCOMPARE(m_fake->messages.size(), 1);
    const QString text = m_fake->messages[0].text;
    QVERIFY2(text.contains("3426") && text.contains("cancelled") && text.contains(access),
             qPrintable(text));
    QVERIFY2(!text.contains("damaged"), qPrintable(text));
    QVERIFY(cache.entryList(QDir::Files).isEmpty());
}

void QueryWindowTest::recentListRanksPaths() {
    // Reads the three recent-entry captions, top first.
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
    // Newest first: /DATA/A.MDB took the place of /data/a.mdb instead of adding a row, so the
    // three shown are it, c and O'Brien.
    QCOMPARE(captions(), (QStringList{"/DATA/A.MDB", "/data/c.mdb", "/data/O'Brien.mdb"}));
    // An empty path adds no entry; it only reloads the captions from the settings database.
    m_window->updateDBmenu({});
    QCOMPARE(captions().first(), QString("/DATA/A.MDB"));

    // Rows of other kinds stay; "DATABASE" and "old database" rows count.
    auto db = engine::DBEngine::OpenDatabase(g_databaseName);
    db->Execute("INSERT INTO Lists (lType, Item, Tag) VALUES ('query', 'q1', 0)");
    db->Execute("INSERT INTO Lists (lType, Item, Tag) VALUES ('old DATABASE', '/x.mdb', 0)");
    m_window->updateDBmenu({});
    // /x.mdb, inserted with Tag 0, comes first once the captions are reloaded.
    QCOMPARE(captions().first(), QString("/x.mdb"));
    // Tag holds the rank. The query row keeps 0, and the four database rows are renumbered 1 to 4
    // with /x.mdb first, so all four are kept although only three are shown.
    auto ranks = db->OpenRecordset("Select Item, Tag From Lists Order By Tag;");
    QStringList ranked;
    for (; !ranks->EOF_(); ranks->MoveNext())
        ranked << QString::fromStdString(ranks->Collect("Item").toText() + "=" +
                                         ranks->Collect("Tag").toText());
    QCOMPARE(ranked, (QStringList{"q1=0", "/x.mdb=1", "/DATA/A.MDB=2", "/data/c.mdb=3",
                                  "/data/O'Brien.mdb=4"}));
}

void QueryWindowTest::recentListHoldsOnlyWhatOpenedAndNeverBlocksTheOpen() {
    // A text file named .mdb fails to open: one message, and the recent list keeps its
    // placeholder.
    const QString notADatabase = m_fixture->createTextFile("notes.mdb");
    m_fake->setNextFileName(notADatabase);
    trigger("openOpt");
    QCOMPARE(m_fake->messages.size(), 1);
    QCOMPARE(child<QAction>("db1Opt")->text(), QString("Database 1"));

    // Another program holds the settings file for writing: the chosen
    // database still opens, and the user hears why the list kept its order.
    sqlite3* holder = nullptr;
    QCOMPARE(sqlite3_open(g_databaseName.c_str(), &holder), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock on the settings file and holds it until the rollback;
    // the delete is never committed.
    QCOMPARE(
        sqlite3_exec(holder, "BEGIN IMMEDIATE; DELETE FROM Operators;", nullptr, nullptr, nullptr),
        SQLITE_OK);
    // A 50 ms busy timeout makes the list update give up quickly. It is set back to 5000 before
    // the lock is released.
    engine::DBEngine::setBusyTimeout(50);
    const QString people = m_fixture->createPeopleDatabase("people.mdb");
    m_fake->setNextFileName(people);
    trigger("openOpt");
    engine::DBEngine::setBusyTimeout(5000);
    sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    QVERIFY(isListed("People"));
    // The second message carries 3218, People is listed anyway, and the recent list is unchanged.
    QCOMPARE(m_fake->messages.size(), 2);
    QVERIFY2(m_fake->messages[1].text.contains("3218"), qPrintable(m_fake->messages[1].text));
    QCOMPARE(child<QAction>("db1Opt")->text(), QString("Database 1"));
}

void QueryWindowTest::anotherProcessBesideTheOpenWindowsLosesNothing() {
    const QString settings = QString::fromStdString(g_databaseName);
    const QString people = m_fixture->createPeopleDatabase("people.mdb");
    m_fake->setNextFileName(people);
    trigger("openOpt");
    clickTable("People");
    QCOMPARE(child<QLabel>("ct")->text(), QString("4  records"));

    // The separate tool runs against both files while the window keeps them open, and one of its
    // runs writes a row into People.
    QVERIFY(runOutside(settings, "SELECT * FROM Lists"));
    QVERIFY(runOutside(people, "SELECT * FROM People"));
    QVERIFY(runOutside(people, "INSERT INTO People (Name) VALUES ('Outside')"));
    // A -wal and an -shm file must exist beside both databases while they are open.
    for (const QString& path : {settings, people}) {
        QVERIFY2(QFile::exists(path + "-wal"), qPrintable(path));
        QVERIFY2(QFile::exists(path + "-shm"), qPrintable(path));
    }
    // Refresh reads People again and sees the row written by the other process: 4 becomes 5.
    trigger("refOpt");
    QCOMPARE(child<QLabel>("ct")->text(), QString("5  records"));

    // What the user saves now outlives another reader's coming and going.
    auto* options = loadOptionsWindow();
    auto* startup = options->findChild<QLineEdit*>("filename");
    startup->setText(people);
    // A FocusOut on the options window's filename box saves the startup file; another recent entry
    // is then written.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(startup, &out);
    m_window->updateDBmenu("/data/other.mdb");
    // Another reader opens and closes the settings file after both saves.
    QVERIFY(runOutside(settings, "SELECT * FROM CTL"));
    QVERIFY(m_fake->messages.isEmpty());

    // A fresh connection sees what was saved; a write into a -wal deleted
    // under the window would not show here.
    auto db = engine::DBEngine::OpenDatabase(settings.toStdString());
    QCOMPARE(QString::fromStdString(db->OpenRecordset("Select * From CTL Where ID = 1;")
                                        ->Collect("Startup Image File")
                                        .toText()),
             people);
    // Ordered by Tag: /data/other.mdb, the latest, comes first, then people.
    auto recent =
        db->OpenRecordset("Select Item From Lists Where lType = 'database' Order By Tag;");
    QCOMPARE(QString::fromStdString(recent->Collect("Item").toText()), QString("/data/other.mdb"));
    recent->MoveNext();
    QCOMPARE(QString::fromStdString(recent->Collect("Item").toText()), people);
    // This connection is closed before the read-only integrity checks.
    db.reset();
    for (const QString& path : {settings, people})
        QCOMPARE(integrityCheck(path), QString("ok"));
}

void QueryWindowTest::failuresAreReportedWhereTheUserActed() {
    const QString notADatabase = m_fixture->createTextFile("notes.mdb");
    openByFileBox(notADatabase); // the box stays silent: the user may be typing
    QVERIFY(m_fake->messages.isEmpty());
    // Even when the open fails, the path from the box becomes g_currentDatabase.
    QCOMPARE(QString::fromStdString(g_currentDatabase), notADatabase);

    m_fake->setNextFileName(notADatabase);
    // The same file by dialog is reported; the text starts with Error, two line breaks and 3343.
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
    // The run adds one message containing 3464, and the window stays visible.
    QCOMPARE(m_fake->messages.size(), 2);
    QVERIFY(m_fake->messages[1].text.contains("3464"));
    QVERIFY(m_window->isVisible());
}

void QueryWindowTest::sqlCommandBuildsTheTableStatementFirst() {
    openByFileBox(m_fixture->createPeopleDatabase());
    // Clearing the statement first shows that sqlOpt builds it from the current row itself,
    // because no table was clicked.
    g_currentSql.clear();
    auto* tables = child<Grid>("tblGrid");
    // SetRow moves the current row without a click, so no table is chosen before the command.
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
    // defDBOpt loads a second window, listed after the query window.
    trigger("defDBOpt");
    QCOMPARE(WindowRegistry::instance().loaded().size(), 2);
    QPointer<QWidget> options = WindowRegistry::instance().loaded().last();
    QVERIFY(options->isVisible());
    QPointer<sqlForm2> window = m_window;
    // Exit unloads both windows; after the deferred deletes are flushed, both QPointers are null
    // and the registry is empty.
    trigger("exitOpt");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!window);
    QVERIFY(!options);
    QVERIFY(WindowRegistry::instance().loaded().isEmpty());
}

// Each failure state a user can reach, then each command: the failure is
// reported as a data error (or the reminder), the count never disagrees with
// the answer shown, and the window goes on working.
void QueryWindowTest::commandsSurviveFailures_data() {
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("command");
    const QStringList states = {"failed open", "rejected statement", "unreadable table",
                                "switched by file box", "switched by recent entry"};
    const QStringList commands = {"refOpt",
                                  "runOpt",
                                  "sqlOpt",
                                  "tblOpt",
                                  "allCho",
                                  "sort1Cho on Grid1",
                                  "sort2Cho on tblGrid",
                                  "click on Grid1"};
    // Five states by eight commands make forty rows.
    for (const QString& state : states)
        for (const QString& command : commands)
            QTest::addRow("%s, %s", qPrintable(state), qPrintable(command)) << state << command;
}

void QueryWindowTest::enterFailureState(const QString& state) {
    // The people database is created for every state, even failed open, which does not use it.
    const QString people = m_fixture->createPeopleDatabase();
    if (state == "failed open") {
        openByFileBox(m_fixture->createTextFile("notes.mdb"));
    } else if (state == "rejected statement") {
        openByFileBox(people);
        clickTable("People");
        g_currentSql = "Select * From Nowhere;"; // as a loaded saved query may hold
        trigger("runOpt");
        QCOMPARE(m_fake->messages.size(), 1);
    } else if (state == "unreadable table") {
        openByFileBox(people);
        clickTable("People");
        clickTable("Secret");
        QCOMPARE(m_fake->messages.size(), 1);
    } else if (state == "switched by file box") {
        openByFileBox(people);
        clickTable("People");
        openByFileBox(m_fixture->createPeopleDatabase("other.mdb"));
    } else if (state == "switched by recent entry") {
        m_fake->setNextFileName(people);
        trigger("openOpt");
        m_fake->setNextFileName(m_fixture->createPeopleDatabase("other.mdb"));
        trigger("openOpt");
        clickTable("People");
        // A cell is clicked before the switch, so the answer grid has a current cell. db2Opt holds
        // people, because other.mdb was opened after it.
        clickAnswerCell(1, 2);
        trigger("db2Opt");
    }
    // After a switch or a rejected statement, the answer grid keeps only its header and the ct
    // label is empty.
    if (state.startsWith("switched") || state == "rejected statement") {
        // Nothing on screen answers a question asked here.
        QCOMPARE(child<Grid>("Grid1")->Rows(), 1);
        QCOMPARE(child<QLabel>("ct")->text(), QString());
    }
}

void QueryWindowTest::runCommand(const QString& command) {
    // A command such as "sort1Cho on Grid1" splits into an action and a grid name; a bare name
    // like runOpt stays one part.
    const QStringList parts = command.split(" on ");
    // A click command only clicks near the grid's top-left corner and triggers nothing.
    if (parts.size() == 2 && parts[0] == "click") {
        auto* grid = child<Grid>(qPrintable(parts[1]));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        return;
    }
    if (parts.size() == 2) {
        auto* grid = child<Grid>(qPrintable(parts[1]));
        // Sort commands follow the focus, so the named grid gets focus and a click before the
        // action is triggered.
        grid->setFocus();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    }
    trigger(qPrintable(parts[0]));
}

void QueryWindowTest::verifyCountMatchesAnswer() {
    const int rows = child<Grid>("Grid1")->Rows();
    const QString count = child<QLabel>("ct")->text();
    // An empty count allows at most the header row. Otherwise the count must equal the rows minus
    // one, e.g. five rows need "4  records" with two spaces.
    if (count.isEmpty())
        QVERIFY2(rows <= 1, qPrintable(QString::number(rows)));
    else
        QCOMPARE(count, QString::number(rows - 1) + "  records");
}

void QueryWindowTest::commandsSurviveFailures() {
    QFETCH(QString, state);
    QFETCH(QString, command);
    enterFailureState(state);
    // A failed QCOMPARE only returns from enterFailureState, so this check ends the case there.
    if (QTest::currentTestFailed()) return;
    // Only messages added by the command are checked against the two allowed forms.
    const int before = m_fake->messages.size();

    runCommand(command);

    for (int i = before; i < m_fake->messages.size(); ++i) {
        const QString text = m_fake->messages[i].text;
        QVERIFY2(text.startsWith("Error ") || text == "Enter query parameters ", qPrintable(text));
    }
    QVERIFY(m_window->isVisible());
    verifyCountMatchesAnswer();

    // Still usable: the next database and table work as ever.
    const int reported = m_fake->messages.size();
    // A fresh database must then open and list People with all four records, and no new message
    // may appear.
    openByFileBox(m_fixture->createPeopleDatabase("again.mdb"));
    clickTable("People");
    QCOMPARE(child<QLabel>("ct")->text(), QString("4  records"));
    QCOMPARE(child<Grid>("Grid1")->Rows(), 5);
    QCOMPARE(m_fake->messages.size(), reported);
}

void QueryWindowTest::formCountsOnlyWhatItShows() {
    openByFileBox(m_fixture->createPeopleDatabase());
    clickTable("People");
    auto run = [this] {
        trigger("runOpt");
        return child<QLabel>("ct")->text();
    };
    child<QLineEdit>("fld1_0")->setText("Name"); // typed by hand: still the column
    selectIn("op1_0", "CONTAINS");
    child<QLineEdit>("fld1_1")->setText("o");
    // Names containing o match two of the four records.
    QCOMPARE(run(), QString("2  records"));

    // An emptied field box adds no criterion, whatever its value box holds.
    child<QLineEdit>("fld1_0")->clear();
    QCOMPARE(run(), QString("4  records"));
    QCOMPARE(currentSql(), QString("Select * From People;"));

    // Nor does a field of a table no longer chosen.
    child<QLineEdit>("fld1_0")->setText("Name");
    clickTable("Order Details");
    QCOMPARE(run(), QString("1  records"));
    QCOMPARE(currentSql(), QString("Select * From [Order Details];"));

    // Row 2 alone counts, and counts no more once its field box is emptied.
    clickTable("People");
    child<QLineEdit>("fld1_0")->clear();
    child<QLineEdit>("fld1_2")->setText("Name");
    selectIn("op1_1", "=");
    child<QLineEdit>("fld1_3")->setText("Bob");
    QCOMPARE(run(), QString("1  records"));
    QCOMPARE(currentSql(), QString("Select * From People Where  ([People].[Name] = 'Bob') ;"));
    child<QLineEdit>("fld1_2")->clear();
    QCOMPARE(run(), QString("4  records"));
    QVERIFY2(m_fake->messages.isEmpty(), qPrintable(m_fake->messages.value(0).text));
}

void QueryWindowTest::searchValuesFollowTheColumnType_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typeName");
    QTest::addColumn<QString>("op");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("count");
    // Memo is text; every number type compares as a number; Yes/No takes
    // Jet's six words in any letter case.
    QTest::newRow("memo") << "Notes"
                          << "vbString"
                          << "CONTAINS"
                          << "note"
                          << "2  records";
    // Three rows back these counts: Amount over 500 matches 600 and 500.5; Score = 3.5 one row;
    // Ratio below 1 matches 0.5 and 0.25; Qty below 3 matches 1 and 2; Small NOT -7 matches 8 and
    // 9; Big over 50000 matches 100000 and 70000.
    QTest::newRow("currency") << "Amount"
                              << "vbCurrency"
                              << "GREATER THAN"
                              << "500"
                              << "2  records";
    QTest::newRow("double") << "Score"
                            << "vbDouble"
                            << "="
                            << "3.5"
                            << "1  records";
    QTest::newRow("single") << "Ratio"
                            << "vbSingle"
                            << "LESS THAN"
                            << "1"
                            << "2  records";
    QTest::newRow("byte") << "Qty"
                          << "vbByte"
                          << "<"
                          << "3"
                          << "2  records";
    QTest::newRow("integer") << "Small"
                             << "vbInteger"
                             << "NOT"
                             << "-7"
                             << "2  records";
    QTest::newRow("long") << "Big"
                          << "vbLong"
                          << ">"
                          << "50000"
                          << "2  records";
    // Rows a and c are True, so each yes word finds two; each no word finds only b.
    for (const char* yes : {"Yes", "on", "TRUE"})
        QTest::addRow("yes/no %s", yes) << "Done"
                                        << "vbBoolean"
                                        << "=" << yes << "2  records";
    for (const char* no : {"No", "Off", "false"})
        QTest::addRow("yes/no %s", no) << "Done"
                                       << "vbBoolean"
                                       << "=" << no << "1  records";
}

void QueryWindowTest::searchValuesFollowTheColumnType() {
    QFETCH(QString, field);
    QFETCH(QString, typeName);
    QFETCH(QString, op);
    QFETCH(QString, value);
    QFETCH(QString, count);
    const QString path = m_fixture->createPeopleDatabase();
    {
        auto db = engine::DBEngine::OpenDatabase(path.toStdString());
        db->Execute("CREATE TABLE Items (Title TEXT(20), Notes MEMO, Amount CURRENCY, "
                    "Score DOUBLE, Ratio SINGLE, Qty BYTE, Small SHORT, Big LONG, Done YESNO)");
        db->Execute("INSERT INTO Items VALUES ('a', 'a long note', 600, 3.5, 0.5, 1, -7, "
                    "100000, True)");
        db->Execute("INSERT INTO Items VALUES ('b', 'other', 400, 12, 0.25, 2, 8, 5, False)");
        db->Execute("INSERT INTO Items VALUES ('c', 'note', 500.5, 7, 2.5, 3, 9, 70000, True)");
    }
    openByFileBox(path);
    clickTable("Items");
    pointAt("fld1_0");
    selectIn("fldLst", field);
    auto* fields = child<FieldList>("fldLst");
    QTest::mouseDClick(fields->viewport(), Qt::LeftButton, {},
                       fields->visualItemRect(fields->selectedItems().first()).center());
    // The double-click must fill the type box with the column's type name, as given in the row.
    QCOMPARE(child<QLineEdit>("typ_0")->text(), typeName);
    selectIn("op1_0", op);
    child<QLineEdit>("fld1_1")->setText(value);
    trigger("runOpt");
    QVERIFY2(m_fake->messages.isEmpty(), qPrintable(m_fake->messages.value(0).text));
    QCOMPARE(child<QLabel>("ct")->text(), count);
}

void QueryWindowTest::datesFollowTheUsersOrder() {
    // The destructor puts the saved date formats back when the case ends, even when a failed
    // comparison returns early.
    struct RestoreFormats {
        DateFormats saved = dateFormats();
        ~RestoreFormats() { setDateFormats(saved); }
    } restore;
    // German order puts the day first, so 04.03.1985 reads as 4 March.
    setDateFormats(dateFormatsFromLocale(QLocale(QLocale::German, QLocale::Germany)));
    openByFileBox(m_fixture->createPeopleDatabase());
    clickTable("People"); // Bob was born on 4 March 1985, Dan on 8 July 2001
    child<QLineEdit>("fld1_0")->setText("Born");
    child<QLineEdit>("fld1_1")->setText("04.03.1985");
    selectIn("op1_0", "=");
    trigger("runOpt");
    QCOMPARE(child<QLabel>("ct")->text(), QString("1  records"));
    QCOMPARE(child<Grid>("Grid1")->TextMatrix(1, 2), QString("Bob"));

    child<QLineEdit>("fld1_1")->setText("03.04.1985"); // 3 April: nobody
    trigger("runOpt");
    QCOMPARE(child<QLabel>("ct")->text(), QString("0  records"));

    child<QLineEdit>("fld1_1")->setText("31.12.1999"); // no month 31: day first
    selectIn("op1_0", "GREATER THAN");
    trigger("runOpt");
    QCOMPARE(child<QLabel>("ct")->text(), QString("1  records"));
    QCOMPARE(child<Grid>("Grid1")->TextMatrix(1, 2), QString("Dan"));

    // Single-digit day and month parse as well; with CONTAINS the value still finds only Bob.
    child<QLineEdit>("fld1_1")->setText("4.3.1985");
    selectIn("op1_0", "CONTAINS");
    trigger("runOpt");
    QCOMPARE(child<QLabel>("ct")->text(), QString("1  records"));
    QVERIFY2(m_fake->messages.isEmpty(), qPrintable(m_fake->messages.value(0).text));
}

void QueryWindowTest::keyboardOpensChoosesAndTabs() {
    // Enter in the file box opens the typed database, and reports a failure.
    auto* box = child<QLineEdit>("filename0");
    box->setFocus();
    box->setText(m_fixture->createPeopleDatabase());
    // Return opens the typed database.
    QTest::keyClick(box, Qt::Key_Return);
    QVERIFY(isListed("People"));
    QVERIFY(m_fake->messages.isEmpty());
    const QString missing = m_fixture->folder() + "/missing.mdb";
    box->setText(missing);
    // Enter works too; the missing file is reported, unlike a failed click open of the box.
    QTest::keyClick(box, Qt::Key_Enter);
    QCOMPARE(m_fake->messages.size(), 1);
    QVERIFY2(m_fake->messages[0].text.startsWith("Error "), qPrintable(m_fake->messages[0].text));
    box->setText(m_fixture->createPeopleDatabase("again.mdb"));
    QTest::keyClick(box, Qt::Key_Return);

    // The arrows move through the table list; Enter chooses.
    auto* tables = child<Grid>("tblGrid");
    tables->setFocus();
    // Down only moves the current row; the row count bounds the loop if People never appears.
    for (int i = 0; i < tables->Rows() && tables->Text() != "People"; ++i)
        QTest::keyClick(tables, Qt::Key_Down);
    QCOMPARE(tables->Text(), QString("People"));
    QCOMPARE(m_window->selectedTable(), QString()); // moving chose nothing
    QTest::keyClick(tables, Qt::Key_Return);
    QCOMPARE(m_window->selectedTable(), QString("People"));
    QCOMPARE(child<QLabel>("ct")->text(), QString("4  records"));

    // The empty header row is no table.
    const int rows = tables->Rows();
    // A click in the header chooses nothing and removes no row.
    QTest::mouseClick(tables->horizontalHeader()->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(m_window->selectedTable(), QString("People"));
    QCOMPARE(tables->Rows(), rows);
    QCOMPARE(currentSql(), QString("Select * From People;"));
    g_currentSql.clear();
    // With the statement cleared, sqlOpt rebuilds it from People, which is still the current row.
    trigger("sqlOpt"); // the chosen row is still the current one
    QCOMPARE(currentSql(), QString("Select * From People;"));

    // Tab goes down the lists, then along each row of the form.
    tables->setFocus();
    // The expected focus order after the table grid: each form row goes field, operator, value,
    // join.
    const QStringList chain = {"fldLst", "fld1_0", "op1_0",  "fld1_1", "op2_0",
                               "fld1_2", "op1_1",  "fld1_3", "op2_1",  "Grid1"};
    for (const QString& next : chain) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), next);
    }
    // The only message is the one for the missing file.
    QCOMPARE(m_fake->messages.size(), 1);
}

// QTEST_MAIN creates the application object the windows need and runs every slot in turn.
QTEST_MAIN(QueryWindowTest)
#include "test_querywindow.moc"
