// The Edit window driven as a user drives it, offscreen, with scripted
// dialogs: slots, navigation, New and Delete, edits written when the data
// control leaves the record, and failures that leave the file as it was.
#include "support/FakeServices.h"
#include "support/UiFixture.h"

#include "core/data/engine/DBEngine.h"
#include "core/data/sqlmodule/Globals.h"
#include "ui/editor/editFrm.h"
#include "ui/query/sqlForm2.h"
#include "ui/shell/ConversionProgress.h"
#include "ui/shell/ProgramState.h"
#include "ui/shell/WindowRegistry.h"
#include "ui/views/DataControl.h"
#include "ui/views/Grid.h"

#include <QAction>
#include <QDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <sqlite3.h>

#include <memory>

using namespace tabulon;
using namespace tabulon::ui;

// Each slot drives the Edit window through the query window, as a user opens it, against a fresh
// copy of the people database, with dialog answers scripted through the fakes.
class EditWindowTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void editEntryNeedsACurrentCellAndLoadsOnce();
    void loadShowsOneFreeSlotAndTheFields();
    void instructionAndFieldListStayWhole();
    void pickingFillsFreeSlotsInOrder();
    void removeCurrentAndRemoveAll();
    void editsAreWrittenWhenTheRecordIsLeft_data();
    void editsAreWrittenWhenTheRecordIsLeft();
    void newAppendsAnEmptyRecord();
    void deleteAsksFirst();
    void deletingTheLastRecords();
    void refusedWritesLeaveTheFileAsItWas_data();
    void refusedWritesLeaveTheFileAsItWas();
    void recordChangedElsewhereIsReportedThenOverwrittenOnlyOnPurpose();
    void accessFileIsReadOnlyAndOffersAnEditableCopy();
    void activationFromAnotherWindowRefreshesButNotFromADialog();
    void firstActivationFillsTheListWithoutAnEarlierFocus();

private:
    // Opens the Edit window the way a user does and returns it; the test program stops when the
    // window does not open.
    editFrm* openEditWindow(const QString& table = QStringLiteral("Staff"),
                            const QString& database = {});
    // Selects the exactly matching list item and calls the double-click handler directly, which
    // puts that field in the next free slot. A name that is not listed stops the test program.
    void pick(const QString& field);
    QString stored(const QString& sql);
    // Gives an empty string when nothing has been reported, so comparisons never read from an
    // empty list.
    QString lastMessage() const {
        return m_fake->messages.isEmpty() ? QString() : m_fake->messages.last().text;
    }

    std::unique_ptr<test::FakeServices> m_fake;
    std::unique_ptr<test::UiFixture> m_fixture;
    std::unique_ptr<QTemporaryDir> m_cache;
    // The fixture's people database, to which init adds the Staff, Wide and Keyed tables.
    QString m_people;
    sqlForm2* m_query = nullptr;
    // The window from the last openEditWindow; set back to null in cleanup once every window is
    // unloaded.
    editFrm* m_edit = nullptr;
};

// Runs before every test: fresh fakes, fixture and cache, three extra tables in the people
// database, and the query window loaded and shown.
void EditWindowTest::init() {
    m_fake = std::make_unique<test::FakeServices>();
    m_fixture = std::make_unique<test::UiFixture>();
    m_cache = std::make_unique<QTemporaryDir>();
    qputenv("XDG_CACHE_HOME", m_cache->path().toUtf8());
    m_people = m_fixture->createPeopleDatabase();
    auto db = engine::DBEngine::OpenDatabase(m_people.toStdString());
    // People's numbers, under a key the engine numbers.
    db->Execute("CREATE TABLE Staff (ID COUNTER PRIMARY KEY, Name TEXT(50), Born DATETIME, "
                "Score DOUBLE)");
    // Rows are copied in People's order, so IDs 1 to 4 follow it: the tests rely on ID 1 being Ann
    // and ID 2 being Bob.
    db->Execute("INSERT INTO Staff (Name, Born, Score) SELECT Name, Born, Score FROM People");
    // Eleven fields, one more than the ten slots, so the eleventh pick hits the limit. Only F01
    // gets a value, so F02 shows a Null as an empty box.
    db->Execute("CREATE TABLE Wide (F01 LONG, F02 LONG, F03 LONG, F04 LONG, F05 LONG, F06 LONG, "
                "F07 LONG, F08 LONG, F09 LONG, F10 LONG, F11 LONG)");
    db->Execute("INSERT INTO Wide (F01) VALUES (1)");
    // Code is NOT NULL with no default, so appending an empty record must fail.
    db->Execute("CREATE TABLE Keyed (Code TEXT(10) NOT NULL, Qty LONG)");
    db->Execute("INSERT INTO Keyed (Code, Qty) VALUES ('a', 1)");
    // Closed before any window opens the file.
    db->Close();
    m_query = new sqlForm2();
    g_queryWindow = m_query;
    WindowRegistry::instance().add(m_query);
    m_query->load();
    // Shown so the query window can be activated in the activation tests.
    m_query->show();
}

// Unloads and deletes every window, then restores the engine's Access opener and busy timeout and
// drops the recordset and database globals, so nothing from this test's file reaches the next
// test. The cache, fixture and fakes go last.
void EditWindowTest::cleanup() {
    UnloadAllWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_query = nullptr;
    m_edit = nullptr;
    engine::DBEngine::setAccessFileOpener({});
    // Brings back the timeout that refusedWritesLeaveTheFileAsItWas lowers to 100.
    engine::DBEngine::setBusyTimeout(5000);
    g_recordset.reset();
    g_database.reset();
    m_cache.reset();
    m_fixture.reset();
    m_fake.reset();
}

// Opens the database and table in the query window, then "Edit" there.
editFrm* EditWindowTest::openEditWindow(const QString& table, const QString& database) {
    auto* box = m_query->findChild<QLineEdit*>("filename0");
    box->setText(database.isEmpty() ? m_people : database);
    // Opens the file and fills tblGrid with its table names.
    m_query->filename0_Click();
    auto* tables = m_query->findChild<Grid*>("tblGrid");
    for (int r = 1; r < tables->Rows(); ++r)
        if (tables->TextMatrix(r, 0) == table)
            tables->setCurrentIndex(tables->model()->index(r - tables->FixedRows(), 0));
    m_query->tblGrid_Click();
    auto* answer = m_query->findChild<Grid*>("Grid1");
    // Walks from the rightmost column to the left and makes every non-empty cell of row 1 current
    // in turn, so the leftmost non-empty cell stays current. "Edit" needs a current cell.
    for (int c = answer->Cols() - 1; c >= answer->FixedCols(); --c)
        if (!answer->TextMatrix(1, c).isEmpty())
            answer->setCurrentIndex(answer->model()->index(0, c));
    m_query->findChild<QAction*>("editCho")->trigger();
    m_edit = WindowRegistry::instance().find<editFrm>();
    // qFatal ends the whole test program. The message gives the record source, the current cell,
    // the grid's size, a few of its cells and the last report, to show why the window did not
    // open.
    if (!m_edit)
        qFatal("the Edit window did not open: source '%s', cell '%s', messages %lld: %s",
               qPrintable(m_query->data1()->RecordSource()),
               qPrintable(QStringLiteral("%1,%2 rows %3 cols %4 [%5][%6]")
                              .arg(answer->Row())
                              .arg(answer->Col())
                              .arg(answer->Rows())
                              .arg(answer->Cols())
                              .arg(answer->TextMatrix(0, 1))
                              .arg(answer->TextMatrix(1, 1) + "/" + answer->TextMatrix(1, 2) + "/" +
                                   answer->TextMatrix(2, 2))),
               static_cast<long long>(m_fake->messages.size()), qPrintable(lastMessage()));
    m_edit->fillFieldList(); // what its activation does
    return m_edit;
}

void EditWindowTest::pick(const QString& field) {
    QListWidget* list = m_edit->fldLst();
    const QList<QListWidgetItem*> items = list->findItems(field, Qt::MatchExactly);
    if (items.isEmpty()) qFatal("field not listed: %s", qPrintable(field));
    list->setCurrentItem(items.first());
    m_edit->fldLst_DblClick();
}

QString EditWindowTest::stored(const QString& sql) {
    auto db =
        engine::DBEngine::OpenDatabase(QString::fromStdString(g_currentDatabase).toStdString());
    auto rs = db->OpenRecordset(sql.toStdString());
    return rs->EOF_() ? QStringLiteral("<none>")
                      : QString::fromStdString(rs->GetFields()[0].GetValue().toText());
}

void EditWindowTest::editEntryNeedsACurrentCellAndLoadsOnce() {
    m_query->findChild<QAction*>("editCho")->trigger();
    // Without a window the registry returns null; the check fails if "Edit" opened one anyway.
    QVERIFY(!WindowRegistry::instance().find<editFrm>()); // nothing in the answer grid yet

    editFrm* first = openEditWindow();
    pick("Name");
    m_query->findChild<QAction*>("editCho")->trigger();
    // With the window already open, "Edit" brings back the same one.
    QCOMPARE(WindowRegistry::instance().find<editFrm>(), first);
    QCOMPARE(first->lbl1(0)->text(), QStringLiteral("Name")); // not loaded again
}

void EditWindowTest::loadShowsOneFreeSlotAndTheFields() {
    openEditWindow();
    // The title ends in a space.
    QCOMPARE(m_edit->windowTitle(), QStringLiteral("Tabulon - Edit "));
    QCOMPARE(m_edit->ct()->text(), QString());
    // Of the kSlots slots, only slot 0 is visible, as the free slot.
    for (int i = 0; i < editFrm::kSlots; ++i) {
        QCOMPARE(m_edit->fld1(i)->isVisibleTo(m_edit), i == 0);
        QCOMPARE(m_edit->lbl1(i)->isVisibleTo(m_edit), i == 0);
    }
    QCOMPARE(m_edit->fld1(0)->text(), QStringLiteral("New Field"));
    QCOMPARE(m_edit->lbl1(0)->text(), QStringLiteral("Field Name"));
    QStringList fields;
    for (int i = 0; i < m_edit->fldLst()->count(); ++i)
        fields << m_edit->fldLst()->item(i)->text();
    // The list is sorted by name, not kept in the table's order of ID, Name, Born, Score.
    QCOMPARE(fields.join(','), QStringLiteral("Born,ID,Name,Score"));
    QCOMPARE(m_edit->data1()->RecordSource(), QStringLiteral("Staff"));
}

void EditWindowTest::instructionAndFieldListStayWhole() {
    openEditWindow();
    auto* instruction = m_edit->findChild<QLabel*>(QStringLiteral("Label1"));
    QVERIFY(instruction);
    QVERIFY(instruction->isVisible());
    // The window cannot be made so narrow that the text is cut.
    m_edit->resize(1, m_edit->height());
    QVERIFY2(instruction->width() >= instruction->sizeHint().width(),
             qPrintable(QStringLiteral("%1 < %2")
                            .arg(instruction->width())
                            .arg(instruction->sizeHint().width())));

    // Grown, the field list stays clear of the slots' labels.
    for (const QSize size : {m_edit->minimumSize(), m_edit->minimumSize() * 2}) {
        m_edit->resize(size);
        for (int i = 0; i < editFrm::kSlots; ++i)
            QVERIFY2(!m_edit->fldLst()->geometry().intersects(m_edit->lbl1(i)->geometry()),
                     qPrintable(QStringLiteral("slot %1 at width %2").arg(i).arg(size.width())));
    }
}

void EditWindowTest::pickingFillsFreeSlotsInOrder() {
    openEditWindow("Wide");
    // arg(i, 2, 10, '0') pads the number to two digits: 1 gives "F01" and 10 gives "F10".
    for (int i = 1; i <= 10; ++i)
        pick(QStringLiteral("F%1").arg(i, 2, 10, QChar('0')));
    for (int i = 0; i < 10; ++i) {
        QCOMPARE(m_edit->lbl1(i)->text(), QStringLiteral("F%1").arg(i + 1, 2, 10, QChar('0')));
        QVERIFY(m_edit->fld1(i)->isVisibleTo(m_edit));
    }
    // Wide's only record holds 1 in F01 and nothing in the other fields.
    QCOMPARE(m_edit->fld1(0)->text(), QStringLiteral("1"));
    QCOMPARE(m_edit->fld1(1)->text(), QString()); // a Null value

    // The eleventh pick is refused with a critical message but no beep.
    pick("F11");
    QCOMPARE(m_fake->messages.size(), 1);
    QCOMPARE(m_fake->messages[0].text, QStringLiteral("I am limited to 10 editable fields"));
    QCOMPARE(m_fake->messages[0].title, QStringLiteral("Sorry"));
    QCOMPARE(m_fake->messages[0].icon, MessageIcon::Critical);
    QCOMPARE(m_fake->beeps, 0);

    // A field already in a slot is refused with a beep.
    pick("F03");
    QCOMPARE(m_fake->messages.size(), 2);
    QCOMPARE(m_fake->messages[1].text, QStringLiteral("That field already exists!"));
    QCOMPARE(m_fake->messages[1].title, QStringLiteral("Sorry"));
    QCOMPARE(m_fake->beeps, 1);
}

void EditWindowTest::removeCurrentAndRemoveAll() {
    openEditWindow();
    for (const char* field : {"Name", "Born", "Score", "ID"})
        pick(field);
    // Focus on the field list: nothing to remove.
    m_edit->fldLst()->setFocus();
    m_edit->findChild<QAction*>("rmv1Opt")->trigger();
    QCOMPARE(lastMessage(), QStringLiteral("Please select a field to be removed"));
    QCOMPARE(m_fake->messages.last().title, QStringLiteral("Tabulon"));
    QCOMPARE(m_fake->beeps, 1);

    // Releasing a slot changes nothing in the record, and the next pick takes it.
    m_edit->fld1(1)->setFocus();
    m_edit->findChild<QAction*>("rmv1Opt")->trigger();
    QCOMPARE(m_edit->lbl1(1)->text(), QStringLiteral("Field Label"));
    QVERIFY(!m_edit->fld1(1)->isVisibleTo(m_edit));
    QCOMPARE(m_edit->fld1(1)->text(), QStringLiteral("New Field"));
    // Moving on writes nothing for the released slot, so ID 1's Born keeps its stored value.
    m_edit->data1()->MoveNext();
    QCOMPARE(stored("SELECT Born FROM Staff WHERE ID = 1"), QStringLiteral("1/2/1990"));
    QCOMPARE(m_edit->fld1(0)->text(), QStringLiteral("Bob"));
    // The next pick fills the first free slot, which is slot 1.
    pick("Born");
    QCOMPARE(m_edit->lbl1(1)->text(), QStringLiteral("Born"));

    m_edit->findChild<QAction*>("rmvAllOpt")->trigger();
    for (int i = 0; i < editFrm::kSlots; ++i)
        QVERIFY(!m_edit->fld1(i)->isVisibleTo(m_edit));
    // After remove all, the pick fills slot 0, and it shows Bob's score because the move above
    // left the window on Bob.
    pick("Score");
    QCOMPARE(m_edit->lbl1(0)->text(), QStringLiteral("Score"));
    QCOMPARE(m_edit->fld1(0)->text(), QStringLiteral("12"));
    // A released slot's caption counts as a field already shown.
    QCOMPARE(m_edit->lbl1(1)->text(), QStringLiteral("Field Label"));
}

void EditWindowTest::editsAreWrittenWhenTheRecordIsLeft_data() {
    QTest::addColumn<QString>("how");
    // Each row leaves the record a different way; all of them must write the typed name.
    QTest::newRow("next record") << "move";
    QTest::newRow("Refresh") << "refresh";
    QTest::newRow("close box") << "close";
    QTest::newRow("every window unloaded") << "unload";
}

void EditWindowTest::editsAreWrittenWhenTheRecordIsLeft() {
    QFETCH(QString, how);
    openEditWindow();
    pick("Name");
    pick("Score");
    QCOMPARE(m_edit->fld1(0)->text(), QStringLiteral("Ann"));
    // Only Name is typed into; Score is left as it was loaded.
    m_edit->fld1(0)->setText(QStringLiteral("Annie"));
    if (how == "move") {
        m_edit->data1()->MoveNext();
        QCOMPARE(m_edit->fld1(0)->text(), QStringLiteral("Bob"));
        // The count is written before the move, as far as the records were read.
        QCOMPARE(m_edit->ct()->text(), QStringLiteral("1  records"));
    } else if (how == "refresh") {
        m_edit->findChild<QAction*>("refOpt")->trigger();
    } else if (how == "close") {
        m_edit->findChild<QAction*>("exitOpt")->trigger();
    } else {
        UnloadAllWindows();
    }
    // None of the four ways produces a message.
    QCOMPARE(m_fake->messages.size(), 0);
    QCOMPARE(stored("SELECT Name FROM Staff WHERE ID = 1"), QStringLiteral("Annie"));
    // A box left alone is not written back through its text.
    QCOMPARE(stored("SELECT Score FROM Staff WHERE ID = 1"), QStringLiteral("3.5"));
}

void EditWindowTest::newAppendsAnEmptyRecord() {
    openEditWindow();
    pick("Name");
    // On the last record, ID 4, the typed name is written when New leaves it.
    m_edit->data1()->MoveLast();
    m_edit->fld1(0)->setText(QStringLiteral("Dana"));
    m_edit->findChild<QPushButton*>("addNewBtn")->click();
    QCOMPARE(m_fake->messages.size(), 0);
    // Four records plus the new empty one.
    QCOMPARE(stored("SELECT Count(*) FROM Staff"), QStringLiteral("5"));
    QCOMPARE(stored("SELECT Name FROM Staff WHERE ID = 4"), QStringLiteral("Dana"));
    QCOMPARE(stored("SELECT Count(*) FROM Staff WHERE Name Is Null"), QStringLiteral("1"));
    // After New, the window is back on the first record.
    QCOMPARE(m_edit->fld1(0)->text(), QStringLiteral("Ann")); // the first record again

    // A required field without a default: one message, no record.
    m_edit->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    openEditWindow("Keyed");
    m_edit->findChild<QPushButton*>("addNewBtn")->click();
    QCOMPARE(m_fake->messages.size(), 1);
    // The failed append leaves Keyed with its one record.
    QCOMPARE(stored("SELECT Count(*) FROM Keyed"), QStringLiteral("1"));
}

void EditWindowTest::deleteAsksFirst() {
    openEditWindow();
    pick("Name");
    // The confirmation is answered No, so nothing is deleted and the record stays on screen.
    m_fake->setNextAnswer(MessageAnswer::No);
    m_edit->findChild<QPushButton*>("delBtn")->click();
    QCOMPARE(m_fake->messages.size(), 1);
    QCOMPARE(m_fake->messages[0].text,
             QStringLiteral("Are you sure you want to delete this record"));
    QCOMPARE(m_fake->messages[0].title, QStringLiteral("Delete with CAUTION"));
    QCOMPARE(m_fake->messages[0].icon, MessageIcon::Question);
    QCOMPARE(m_fake->messages[0].buttons, MessageButtons::YesNo);
    QCOMPARE(stored("SELECT Count(*) FROM Staff"), QStringLiteral("4"));
    QCOMPARE(m_edit->fld1(0)->text(), QStringLiteral("Ann"));

    m_fake->setNextAnswer(MessageAnswer::Yes);
    // Answered Yes: Ann is deleted and the window moves on to Bob.
    m_edit->findChild<QPushButton*>("delBtn")->click();
    QCOMPARE(m_fake->messages.size(), 2);
    QCOMPARE(stored("SELECT Count(*) FROM Staff WHERE Name = 'Ann'"), QStringLiteral("0"));
    QCOMPARE(m_edit->fld1(0)->text(), QStringLiteral("Bob"));
    // The global recordset is the data control's own recordset after the delete.
    QCOMPARE(g_recordset, m_edit->data1()->Recordset());
}

void EditWindowTest::deletingTheLastRecords() {
    // Order Details holds one record, so one delete empties it.
    openEditWindow("Order Details");
    pick("Qty");
    QCOMPARE(m_edit->fld1(0)->text(), QStringLiteral("5"));
    m_fake->setNextAnswer(MessageAnswer::Yes);
    m_edit->delBtn_Click();
    QCOMPARE(stored("SELECT Count(*) FROM [Order Details]"), QStringLiteral("0"));
    // With no record left, the slot is empty and the recordset is at EOF.
    QCOMPARE(m_edit->fld1(0)->text(), QString());
    QVERIFY(m_edit->data1()->Recordset()->EOF_());

    // No current record: one report, and the window stays usable.
    m_fake->setNextAnswer(MessageAnswer::Yes);
    m_edit->delBtn_Click();
    // Two questions plus the report of the second delete.
    QCOMPARE(m_fake->messages.size(), 3);
    QCOMPARE(lastMessage(), QStringLiteral("Error 3021\r\nEmpty Reocrdset"));
    // Typing with no record to hold it is reported, not dropped in silence.
    m_edit->fld1(0)->setText(QStringLiteral("9"));
    // Moving with typed text and no record adds a fourth message, with 3021 in it.
    m_edit->data1()->MoveFirst();
    QCOMPARE(m_fake->messages.size(), 4);
    QVERIFY(lastMessage().contains("3021"));
}

void EditWindowTest::refusedWritesLeaveTheFileAsItWas_data() {
    QTest::addColumn<QString>("failure");
    QTest::addColumn<int>("number");
    // Each row pairs a failure with the number its report must include.
    QTest::newRow("value of the wrong type") << "type" << 3421;
    QTest::newRow("text too long for the field") << "long" << 3163;
    QTest::newRow("record deleted elsewhere") << "deleted" << 3167;
    QTest::newRow("file busy") << "busy" << 3218;
}

void EditWindowTest::refusedWritesLeaveTheFileAsItWas() {
    QFETCH(QString, failure);
    QFETCH(int, number);
    // A short busy timeout makes the locked case fail quickly.
    engine::DBEngine::setBusyTimeout(100);
    openEditWindow();
    pick("Score");
    // Score is picked first, so fld1(0) is Score and fld1(1) is Name.
    pick("Name");
    sqlite3* holder = nullptr;
    if (failure == "type") {
        m_edit->fld1(0)->setText(QStringLiteral("many"));
    } else if (failure == "long") {
        // 51 characters go into Name, which is TEXT(50).
        m_edit->fld1(1)->setText(QString(51, QChar('x')));
    } else if (failure == "deleted") {
        m_edit->fld1(0)->setText(QStringLiteral("4"));
        auto other = engine::DBEngine::OpenDatabase(g_currentDatabase);
        // Another connection deletes ID 1 while the window still shows it.
        other->Execute("DELETE * FROM Staff WHERE ID = 1");
    } else {
        m_edit->fld1(0)->setText(QStringLiteral("4"));
        // A second raw SQLite connection starts an immediate transaction with a write and keeps
        // the file locked until the ROLLBACK below.
        QCOMPARE(sqlite3_open(g_currentDatabase.c_str(), &holder), SQLITE_OK);
        QCOMPARE(sqlite3_exec(holder, "BEGIN IMMEDIATE; UPDATE Staff SET Born = NULL WHERE ID = 3",
                              nullptr, nullptr, nullptr),
                 SQLITE_OK);
    }
    // The typed text is kept to prove later that it is still on screen.
    const QString typed0 = m_edit->fld1(0)->text();
    const QString typed1 = m_edit->fld1(1)->text();
    // Leaving the record tries to write the typed text, and each case makes that write fail.
    m_edit->data1()->MoveNext();
    if (holder) {
        // Deleting is refused as well while the file is busy.
        m_fake->setNextAnswer(MessageAnswer::Yes);
        m_edit->delBtn_Click();
        // Releases the lock so the retry below can write.
        sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(holder);
    }
    QVERIFY(!m_fake->messages.isEmpty());
    const QString report = m_fake->messages[0].text;
    QVERIFY2(report.contains(QString::number(number)), qPrintable(report));
    if (failure == "deleted") {
        QCOMPARE(stored("SELECT Count(*) FROM Staff WHERE ID = 1"), QStringLiteral("0"));
        // The deleted record cannot be written back, so only its absence is checked.
        return;
    }
    QCOMPARE(m_fake->messages.size(), holder ? 3 : 1); // the report, the question, the report
    // Score and Name joined with '/'; "3.5/Ann" means neither field was written.
    QCOMPARE(stored("SELECT Score & '/' & Name FROM Staff WHERE ID = 1"),
             QStringLiteral("3.5/Ann"));
    QCOMPARE(stored("SELECT Count(*) FROM Staff"), QStringLiteral("4"));
    // The record and what was typed stay on screen to be corrected.
    QCOMPARE(m_edit->fld1(0)->text(), typed0);
    QCOMPARE(m_edit->fld1(1)->text(), typed1);
    // Position 0: the failed write also stopped the move.
    QCOMPARE(m_edit->data1()->Recordset()->AbsolutePosition(), 0);
    // Once the cause is gone the same move writes it.
    if (failure == "busy") {
        m_edit->data1()->MoveNext();
        // With the lock gone, the same move writes the 4 into Score.
        QCOMPARE(stored("SELECT Score FROM Staff WHERE ID = 1"), QStringLiteral("4"));
    }
}

void EditWindowTest::recordChangedElsewhereIsReportedThenOverwrittenOnlyOnPurpose() {
    openEditWindow();
    pick("Name");
    pick("Score");
    auto other = engine::DBEngine::OpenDatabase(g_currentDatabase);
    // Another connection changes both fields of ID 1 after the window read them.
    other->Execute("UPDATE Staff SET Name = 'Ann (theirs)', Score = 8 WHERE ID = 1");

    // fld1(1) is Score, since Name was picked first.
    m_edit->fld1(1)->setText(QStringLiteral("9"));
    m_edit->data1()->MoveNext();
    // The first move reports the conflict and writes nothing.
    QCOMPARE(m_fake->messages.size(), 1);
    QVERIFY2(lastMessage().contains("3197"), qPrintable(lastMessage()));
    QCOMPARE(stored("SELECT Score FROM Staff WHERE ID = 1"), QStringLiteral("8"));
    // The other change now shows, and the typed value is still there.
    QCOMPARE(m_edit->fld1(0)->text(), QStringLiteral("Ann (theirs)"));
    QCOMPARE(m_edit->fld1(1)->text(), QStringLiteral("9"));

    // Moving again is the user's choice to put the typed value over it;
    // the field the user did not touch keeps the other program's value.
    m_edit->data1()->MoveNext();
    QCOMPARE(m_fake->messages.size(), 1);
    QCOMPARE(stored("SELECT Score & '/' & Name FROM Staff WHERE ID = 1"),
             QStringLiteral("9/Ann (theirs)"));
}

void EditWindowTest::accessFileIsReadOnlyAndOffersAnEditableCopy() {
    const QString helper = QStringLiteral(TABULON_BINARY_DIR "/tabulon-jetread");
    const QString access = QStringLiteral(TABULON_TESTDATA_DIR "/testV2000.mdb");
    if (!QFile::exists(access)) QSKIP("the Access test data folder is absent");
    if (!QFile::exists(helper)) QSKIP("the Access file reader is not built");
    installAccessFileOpenerWithProgress(helper.toStdString());
    // Kept to prove at the end that the Access file itself is never written.
    const QDateTime accessTime = QFileInfo(access).lastModified();
    openEditWindow("Table1", access);
    QVERIFY2(m_fake->messages.isEmpty(), qPrintable(lastMessage()));
    pick("A");
    const QString first = m_edit->fld1(0)->text();
    QVERIFY(!first.isEmpty());
    // Both the window and the box in its slot are read-only.
    QVERIFY(m_edit->isReadOnly());
    QVERIFY(m_edit->fld1(0)->isReadOnly());

    // Declined: nothing changes.
    m_fake->setNextAnswer(MessageAnswer::No);
    m_edit->findChild<QPushButton*>("delBtn")->click();
    QCOMPARE(m_fake->messages.size(), 1);
    QVERIFY(lastMessage().contains("read-only"));
    QCOMPARE(m_fake->saveDialogs.size(), 0);

    // Typing explains the same; accepted, the copy is written and edited.
    const QString copy = m_fixture->folder() + "/editable.mdb";
    // Both answers are scripted before the key press that asks for them.
    m_fake->setNextAnswer(MessageAnswer::Yes);
    m_fake->setNextSaveName(copy);
    m_edit->fld1(0)->setFocus();
    // A key press in the read-only box brings up the same explanation and offer.
    QTest::keyClick(m_edit->fld1(0), Qt::Key_Z);
    QCOMPARE(m_fake->messages.size(), 2);
    QCOMPARE(m_fake->saveDialogs.size(), 1);
    QVERIFY(QFile::exists(copy));
    // The data control now uses the copy, the window is editable, and the box still shows the
    // first value, so the pressed key was not typed.
    QCOMPARE(m_edit->data1()->DatabaseName(), copy);
    QVERIFY(!m_edit->isReadOnly());
    QCOMPARE(m_edit->fld1(0)->text(), first);
    m_edit->fld1(0)->setText(QStringLiteral("changed"));
    // Moving on writes the change into the copy with no new message.
    m_edit->data1()->MoveNext();
    QCOMPARE(m_fake->messages.size(), 2);
    auto db = engine::DBEngine::OpenDatabase(copy.toStdString());
    QCOMPARE(
        QString::fromStdString(db->OpenRecordset("SELECT Count(*) FROM Table1 WHERE A = 'changed'")
                                   ->GetFields()[0]
                                   .GetValue()
                                   .toText()),
        QStringLiteral("1"));
    QCOMPARE(QFileInfo(access).lastModified(), accessTime);
}

void EditWindowTest::activationFromAnotherWindowRefreshesButNotFromADialog() {
    openEditWindow();
    pick("Name");
    // The window must be active before the activation checks start.
    QVERIFY(QTest::qWaitForWindowActive(m_edit));
    m_edit->data1()->MoveNext();
    QCOMPARE(m_edit->fld1(0)->text(), QStringLiteral("Bob"));

    // Back from a message box (a report, a question): the record stays, so a
    // report never undoes the move it was about, nor repeats itself.
    {
        // A dialog takes activation away from the Edit window, as a message box does; the box's
        // text changes while the dialog is active.
        QDialog box;
        box.show();
        box.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&box));
        m_edit->fld1(0)->setText(QStringLiteral("typed"));
    }
    m_edit->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_edit));
    QCOMPARE(m_edit->fld1(0)->text(), QStringLiteral("typed"));
    // Position 1 is Bob, where the move left it.
    QCOMPARE(m_edit->data1()->Recordset()->AbsolutePosition(), 1);

    // Back from the query window: the field list and records are read again,
    // the typed change written first.
    m_query->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_query));
    m_edit->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_edit));
    QCOMPARE(m_edit->fld1(0)->text(), QStringLiteral("Ann"));
    // The typed text went into Bob's record, ID 2, before the list and records were read again.
    QCOMPARE(stored("SELECT Name FROM Staff WHERE ID = 2"), QStringLiteral("typed"));
    QCOMPARE(m_fake->messages.size(), 0);
}

void EditWindowTest::firstActivationFillsTheListWithoutAnEarlierFocus() {
    // The program had no focus when the Edit window opened.
    m_query->hide();
    // Waits until no window of the program has focus.
    QTRY_VERIFY(!QGuiApplication::focusWindow());
    openEditWindow();
    m_edit->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_edit));
    // Activation filled the list with Staff's four fields.
    QCOMPARE(m_edit->fldLst()->count(), 4);
}

QTEST_MAIN(EditWindowTest)
#include "test_editwindow.moc"
