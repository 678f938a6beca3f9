// The shell: the data error report and its 3112 guard, the loaded-windows
// registry, the file dialogs' filters and the start-up's settings check.
#include "support/FakeServices.h"
#include "support/UiFixture.h"

#include "core/base/Clock.h"
#include "core/base/JetError.h"
#include "core/data/engine/DBEngine.h"
#include "core/data/sqlmodule/Globals.h"
#include "ui/shell/ErrorReport.h"
#include "ui/shell/Startup.h"
#include "ui/shell/WindowRegistry.h"
#include "ui/util/FileOpen.h"

#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QListView>
#include <QMainWindow>
#include <QtTest>
#include <sqlite3.h>

#include <fcntl.h>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

using namespace tabulon;
using namespace tabulon::ui;

namespace {

class FirstWindow : public QMainWindow {
    Q_OBJECT
};
class SecondWindow : public QMainWindow {
    Q_OBJECT
};

// Asks from a child process, which holds no locks of its own, whether this
// process holds any lock on the file.
bool lockedByUs(const QString& path) {
    // The path is converted before the fork, so after forking the child only calls open, fcntl and
    // _exit.
    const QByteArray name = path.toLocal8Bit();
    const pid_t child = fork();
    if (child == 0) {
        const int fd = ::open(name.constData(), O_RDWR | O_CLOEXEC);
        // Zero-initialised, so l_start and l_len are 0 and the query covers the whole file. fcntl
        // locks belong to a process, so this process could never see its own locks; that is why
        // the query runs in a child.
        struct flock query {};
        query.l_type = F_WRLCK;
        query.l_whence = SEEK_SET;
        // F_GETLK rewrites l_type to F_UNLCK when nothing would block a write lock. Any other type
        // means a lock held elsewhere, here by the parent, and the child exits with 1. A failed
        // open or fcntl exits with 0. _exit skips the exit handlers and stdio buffers inherited
        // from the parent.
        _exit(fd >= 0 && fcntl(fd, F_GETLK, &query) == 0 && query.l_type != F_UNLCK ? 1 : 0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A child that did not exit normally, or exited with anything but 1, counts as not locked.
    return WIFEXITED(status) && WEXITSTATUS(status) == 1;
}

// Reads the rows of the non-native dialog's list view, found by its object name. QStringList::sort
// is case-sensitive, so "C.MDB" sorts before "a.mdb", and the expected lists are written in that
// order.
QStringList listedFiles(QFileDialog& dialog) {
    auto* view = dialog.findChild<QListView*>("listView");
    QStringList names;
    for (int r = 0; r < view->model()->rowCount(view->rootIndex()); ++r)
        names << view->model()->index(r, 0, view->rootIndex()).data().toString();
    names.sort();
    return names;
}

} // namespace

class ShellTest : public QObject {
    Q_OBJECT
private slots:
    void messageLayouts_data();
    void messageLayouts();
    void reportRecordsAndShowsOneBox();
    void guardHoldsFor3112Only();
    void registryLoadsOnceAndUnloadsInOrder();
    void fileDialogOffersTheEightFilters();
    void folderDialogTitle();
    void openDialogListsAsAskedAndLeavesLocksAlone();
    void missingSettingsDatabaseIsCreated();
    void damagedSettingsDatabaseGivesOneMessage();
    void settingsFailureAdviceFitsTheFault();
    void localeDateFormats();
};

// Each row gives an error number, the exact message text expected for description "Key taken" and
// source "Database", and the icon. 3021 and 3112 use a short form without the description. 3022
// and any other number carry the description after the number, with a warning icon. Only the
// generic form appends the source.
void ShellTest::messageLayouts_data() {
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("icon");
    const int none = static_cast<int>(MessageIcon::None);
    const int warning = static_cast<int>(MessageIcon::Warning);
    QTest::newRow("3021") << 3021 << "Error 3021\r\nEmpty Reocrdset" << none;
    QTest::newRow("3022") << 3022 << "Duplicate record error \r\n\r\n3022  Key taken" << warning;
    QTest::newRow("3112") << 3112 << "Error 3112\r\nYou dont have permission to read this table"
                          << none;
    QTest::newRow("other") << 3078 << "Error \r\n\r\n3078  Key taken\r\nDatabase" << warning;
}

void ShellTest::messageLayouts() {
    QFETCH(int, number);
    QFETCH(QString, text);
    QFETCH(int, icon);
    const DataErrorMessage message = composeDataErrorMessage(number, "Key taken", "Database");
    QCOMPARE(message.text, text);
    QCOMPARE(static_cast<int>(message.icon), icon);
}

void ShellTest::reportRecordsAndShowsOneBox() {
    // Message boxes are recorded in fake.messages rather than shown, so the test can count and
    // read them.
    test::FakeServices fake;
    using namespace std::chrono;
    const FixedClock noon(local_days{year(2024) / March / 1} + 12h);
    const ClockOverride fixed(noon);
    // A missing input table is recorded as number 3078, and the fixed clock supplies its time.
    ReportDataError(JetError(JetErrorCode::InputTableNotFound, "No table Foo", "Database"));
    QCOMPARE(fake.messages.size(), 1);
    QCOMPARE(fake.messages[0].title, QString("Tabulon"));
    QCOMPARE(fake.messages[0].buttons, MessageButtons::Ok);
    QCOMPARE(g_lastErrorNumber, 3078);
    QVERIFY(g_lastErrorTime);
    // 45352 whole days plus 0.5 for twelve noon.
    QCOMPARE(g_lastErrorTime->days, 45352.5); // 2024-03-01 12:00

    // Any exception that is not a JetError is reported under number 3000 with its what() text.
    ReportDataError(std::runtime_error("disk on fire")); // not an engine error
    QCOMPARE(fake.messages.size(), 2);
    QVERIFY(fake.messages[1].text.contains("3000  disk on fire"));

    // 70000 does not fit in 16 bits. Wrapping would give 70000 - 65536 = 4464, but the recorded
    // number must be 0.
    ReportDataError(70000, "wide", "x"); // does not wrap onto a tested number
    QCOMPARE(g_lastErrorNumber, 0);
}

void ShellTest::guardHoldsFor3112Only() {
    test::FakeServices fake;
    auto now = std::chrono::steady_clock::now();
    // The guard reads a steady clock given as a function. The lambda captures now by reference, so
    // advancing now moves time without sleeping.
    setGuardClock([&now] { return now; });
    g_lastErrorTime.reset();
    g_lastErrorNumber = 3112;
    QVERIFY(!readDeniedJustReported()); // no time recorded yet
    ReportDataError(3112, "denied", "Recordset");
    QVERIFY(readDeniedJustReported());
    // 2.1 s after the report, the guard still holds.
    now += std::chrono::milliseconds(2100);
    QVERIFY(readDeniedJustReported());
    // The wall clock set back an hour does not stretch the guard.
    g_lastErrorTime = DateValue{localNowInDays() + 1.0 / 24};
    now += std::chrono::milliseconds(500); // 2.6 seconds after the report
    // By 2.6 s it has lapsed, so the window ends between those two points, measured on the steady
    // clock only.
    QVERIFY(!readDeniedJustReported());
    ReportDataError(3112, "denied", "Recordset");
    // A later error of another number replaces the 3112, so the guard no longer holds.
    ReportDataError(3021, "none", "Recordset");
    QVERIFY(!readDeniedJustReported());
    // An empty function restores the default clock for later tests.
    setGuardClock({});
}

void ShellTest::registryLoadsOnceAndUnloadsInOrder() {
    WindowRegistry& registry = WindowRegistry::instance();
    // load<T> creates at most one window per type; the third call must return the existing one.
    // loaded() lists windows in the order they were first loaded.
    auto* second = registry.load<SecondWindow>();
    auto* first = registry.load<FirstWindow>();
    QCOMPARE(registry.load<SecondWindow>(), second);
    QCOMPARE(registry.loaded(), (QList<QWidget*>{second, first}));
    QList<QObject*> destroyed;
    // The connections are made before unloading, so the destructions are seen.
    for (QObject* w : {static_cast<QObject*>(second), static_cast<QObject*>(first)})
        connect(w, &QObject::destroyed, this, [&destroyed, w] { destroyed << w; });
    // The registry empties at once, but the windows are only scheduled for deletion; the posted
    // DeferredDelete events destroy them, in load order.
    UnloadAllWindows();
    QVERIFY(registry.loaded().isEmpty());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(destroyed, (QList<QObject*>{second, first}));
    QVERIFY(registry.find<SecondWindow>() == nullptr);
}

void ShellTest::fileDialogOffersTheEightFilters() {
    test::FakeServices fake;
    // Answers are queued: the first dialog returns this path, the second returns nothing, as when
    // cancelled.
    fake.setNextFileName("/data/x.mdb");
    fake.setNextFileName({});
    QCOMPARE(PickFileToOpen("", "", "*.mdb"), QString("/data/x.mdb"));
    // The 300-character initial name reaches the dialog cut to 256 characters.
    QCOMPARE(PickFileToOpen("/data", "Select a database file.", QString(300, 'a')), QString());
    QCOMPARE(fake.fileDialogs.size(), 2);
    const QStringList expected = {
        "All Files (*.*) (*)",
        "Access (*.mdb) (*.MDB *.mdb *.MDA *.mda *.MDE *.mde *.ACCDB *.accdb)",
        "JPEG Files (*.JPG) (*.JPG *.jpg *.JPEG *.jpeg)",
        "Bitmap Files (*.BMP) (*.BMP *.bmp)",
        "Rich Text Format Files (*.RTF) (*.RTF *.rtf)",
        "HTML Files (*.HTM) (*.HTM *.htm *.HTML *.html)",
        "Excel Files (*.xls) (*.XLS *.xls)",
        "Text Files (*.TXT) (*.TXT *.txt)",
    };
    for (const auto& dialog : fake.fileDialogs)
        QCOMPARE(dialog.filters, expected);
    // An empty folder falls back to the current directory, and an empty title to "Select a file".
    QCOMPARE(fake.fileDialogs[0].folder, QDir::currentPath());
    QCOMPARE(fake.fileDialogs[0].title, QString("Select a file"));
    QCOMPARE(fake.fileDialogs[1].folder, QString("/data"));
    QCOMPARE(fake.fileDialogs[1].initialName.size(), 256);
}

void ShellTest::folderDialogTitle() {
    test::FakeServices fake;
    QCOMPARE(PickFolder(), QString());
    QCOMPARE(fake.folderDialogTitles, QStringList{"Select a Directory"});
}

void ShellTest::openDialogListsAsAskedAndLeavesLocksAlone() {
    QTemporaryDir dir;
    for (const char* name : {"a.mdb", "C.MDB", "x.accdb", "noext", "b.txt"}) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // A database in use beside them, its name telling nothing of its kind.
    auto held = engine::DBEngine::CreateDatabase(dir.filePath("shop.data").toStdString());
    held->Execute("CREATE TABLE T (ID LONG)");
    const QStringList ours = {"shop.data", "shop.data-shm"};
    // Precondition: both files are locked by this process before the dialog touches them.
    for (const QString& name : ours)
        QVERIFY2(lockedByUs(dir.filePath(name)), qPrintable(name));

    QFileDialog dialog(nullptr, "Select a database file.", dir.path());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // The "*.mdb" pattern matches regardless of case, so C.MDB is listed and x.accdb is not.
    prepareOpenFileDialog(dialog, "*.mdb", standardNameFilters());
    dialog.show();
    // The listing fills in asynchronously, hence the retrying compare.
    QTRY_COMPARE(listedFiles(dialog), (QStringList{"C.MDB", "a.mdb"}));
    QStringList offered;
    auto* combo = dialog.findChild<QComboBox*>("fileTypeCombo");
    for (int i = 0; i < combo->count(); ++i)
        offered << combo->itemText(i);
    QStringList descriptions;
    for (const FileFilter& filter : standardFileFilters())
        descriptions << filter.description;
    QCOMPARE(offered, descriptions);
    QCOMPARE(offered.first(), QString("All Files (*.*)"));

    // With All Files selected, the extensionless file and the database's own files appear too.
    dialog.selectNameFilter(standardNameFilters().at(0)); // as when the user picks it
    QTRY_VERIFY(listedFiles(dialog).contains("noext"));
    QVERIFY(listedFiles(dialog).contains("shop.data-shm"));
    // Any close of a descriptor on a file drops every fcntl lock this process holds on it. So
    // after the dialog has read the whole listing for icons, the locks must still be there.
    QTest::qWait(300); // the icons of the whole listing
    for (const QString& name : ours)
        QVERIFY2(lockedByUs(dir.filePath(name)), qPrintable(name));

    // The Access filter also covers .accdb.
    dialog.selectNameFilter(standardNameFilters().at(1));
    QTRY_COMPARE(listedFiles(dialog), (QStringList{"C.MDB", "a.mdb", "x.accdb"}));
}

void ShellTest::missingSettingsDatabaseIsCreated() {
    test::FakeServices fake;
    QTemporaryDir dir;
    // A folder without the settings database gets a new one plus the sample, with no message.
    QVERIFY(prepareSettingsDatabase(dir.path()));
    QVERIFY(QFile::exists(dir.filePath("Tabulon.mdb")));
    QVERIFY(QFile::exists(dir.filePath("Sample.mdb")));
    QVERIFY(fake.messages.isEmpty());
}

void ShellTest::damagedSettingsDatabaseGivesOneMessage() {
    test::FakeServices fake;
    QTemporaryDir dir;
    QFile damaged(dir.filePath("Tabulon.mdb"));
    QVERIFY(damaged.open(QIODevice::WriteOnly));
    // The file is filled with bytes that form no valid database.
    damaged.write(QByteArray(4096, '\x5a'));
    damaged.close();
    // Failure gives exactly one message, naming the file and advising to move it aside, never to
    // delete it.
    QVERIFY(!prepareSettingsDatabase(dir.path()));
    QCOMPARE(fake.messages.size(), 1);
    QVERIFY(fake.messages[0].text.contains(dir.filePath("Tabulon.mdb")));
    QVERIFY(fake.messages[0].text.contains("Move the file aside"));
    QVERIFY(!fake.messages[0].text.contains("delete", Qt::CaseInsensitive));
}

void ShellTest::settingsFailureAdviceFitsTheFault() {
    test::FakeServices fake;
    struct Case {
        const char* name;
        std::function<void(const QString& settings)> breakIt;
        const char* advice;
    };
    // Holds the connection opened by the first case. It is closed after each case; for the second
    // case it is still null.
    sqlite3* holder = nullptr;
    const Case cases[] = {
        {"held by another program",
         [&holder](const QString& settings) {
             sqlite3_open(settings.toUtf8().constData(), &holder);
             // Exclusive locking mode with an open exclusive transaction keeps the file locked
             // against the engine's own open.
             sqlite3_exec(holder, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr,
                          nullptr, nullptr);
         },
         "Another program is using the file"},
        {"a table missing",
         [](const QString& settings) {
             engine::DBEngine::OpenDatabase(settings.toStdString())->Execute("DROP TABLE Lists");
         },
         "Move the file aside"},
    };
    // A 50 ms busy timeout makes the locked case fail quickly; 5000 is restored at the end.
    engine::DBEngine::setBusyTimeout(50);
    for (const Case& c : cases) {
        QTemporaryDir dir;
        QVERIFY(prepareSettingsDatabase(dir.path()));
        c.breakIt(dir.filePath("Tabulon.mdb"));
        // Clears anything from the first, successful preparation, so only the failing call's
        // message is counted.
        fake.messages.clear();
        QVERIFY2(!prepareSettingsDatabase(dir.path()), c.name);
        sqlite3_close(holder);
        holder = nullptr;
        QCOMPARE(fake.messages.size(), 1);
        const QString text = fake.messages[0].text;
        QVERIFY2(text.contains(c.advice), qPrintable(text));
        // The file holds the saved queries: never advised away.
        QVERIFY2(!text.contains("delete", Qt::CaseInsensitive), qPrintable(text));
    }
    engine::DBEngine::setBusyTimeout(5000);
}

void ShellTest::localeDateFormats() {
    // The locale's Qt patterns come back in the engine's notation. The US time uses a 12-hour
    // clock with AM/PM, and the German one a 24-hour HH.
    const DateFormats us = dateFormatsFromLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    QCOMPARE(QString::fromStdString(us.shortDate), QString("M/d/yy"));
    QCOMPARE(QString::fromStdString(us.longTime), QString("h:mm:ss AM/PM"));
    const DateFormats de = dateFormatsFromLocale(QLocale(QLocale::German, QLocale::Germany));
    QCOMPARE(QString::fromStdString(de.shortDate), QString("dd.MM.yy"));
    QCOMPARE(QString::fromStdString(de.longTime), QString("HH:mm:ss"));
}

QTEST_MAIN(ShellTest)
#include "test_shell.moc"
