// The System Information and About windows: the boxes against facts read
// here, the exit commands reaching only the fake, the system information
// program found on PATH or reported missing, and the About texts and keys.
#include "support/FakeServices.h"
#include "support/UiFixture.h"

#include "core/data/sqlmodule/Globals.h"
#include "ui/detail/ObjectsFrm.h"
#include "ui/query/sqlForm2.h"
#include "ui/shell/ProgramState.h"
#include "ui/shell/WindowRegistry.h"
#include "ui/sysinfo/SysInfoProgram.h"
#include "ui/sysinfo/aboutFrm.h"
#include "ui/sysinfo/systemFrm.h"

#include <QAction>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

using namespace tabulon;
using namespace tabulon::ui;

namespace {

// Looks up a line edit by object name. A missing box calls qFatal, which ends the whole test run
// rather than failing only the current test, so renaming a box in the form stops every later
// check.
QString boxText(QWidget* w, const char* name) {
    auto* box = w->findChild<QLineEdit*>(name);
    if (!box) qFatal("no box %s", name);
    return box->text();
}

// MemTotal of /proc/meminfo, in kilobytes as the file gives it.
qint64 memTotalKilobytes() {
    // Returns -1 when the file cannot be opened or has no MemTotal line. The comparison below
    // would then expect the box to read "-1".
    QFile file("/proc/meminfo");
    if (!file.open(QIODevice::ReadOnly)) return -1;
    const QString text = QString::fromLatin1(file.readAll());
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("MemTotal:\\s+(\\d+) kB")).match(text);
    return m.hasMatch() ? m.captured(1).toLongLong() : -1;
}

// Writes a two-line shell script that exits 0 and gives only its owner read, write and execute
// rights. Permissions are set after close, once the file exists with its content.
void makeExecutable(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) qFatal("cannot write %s", qPrintable(path));
    file.write("#!/bin/sh\nexit 0\n");
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace

// QtTest calls init before every test slot and cleanup after it, so each test starts with a fresh
// fake, fixture, PATH and query window. Each slot ending in _data supplies the rows for the slot
// of the same name without that suffix.
class SystemInfoTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void boxesShowTheProbes();
    void memoryBoxesInKilobytes_data();
    void memoryBoxesInKilobytes();
    void exitCommandsReachOnlyTheFake();
    void systemDetailsStartsTheDesktopsProgram();
    void knownProgramsInOrder_data();
    void knownProgramsInOrder();
    void openedFromBothMenusWithTheCaption();
    void aboutTextsAndKeys();

private:
    // The fake records what the windows ask of the system: exit commands, messages, started
    // programs and web addresses. Tests read their expectations from it.
    std::unique_ptr<test::FakeServices> m_fake;
    std::unique_ptr<test::UiFixture> m_fixture;
    std::unique_ptr<QTemporaryDir> m_bin;
    // The PATH seen at init, which cleanup puts back.
    QByteArray m_path;
    sqlForm2* m_query = nullptr;
};

// The fake and fixture exist before any window. The query window is made the global query window
// and registered before it loads.
void SystemInfoTest::init() {
    m_fake = std::make_unique<test::FakeServices>();
    m_fixture = std::make_unique<test::UiFixture>();
    // No test finds a real system information program: PATH is a folder of ours.
    m_bin = std::make_unique<QTemporaryDir>();
    // Save PATH before replacing it, or cleanup could not restore it.
    m_path = qgetenv("PATH");
    qputenv("PATH", m_bin->path().toUtf8());
    m_query = new sqlForm2();
    g_queryWindow = m_query;
    WindowRegistry::instance().add(m_query);
    m_query->load();
}

// Windows are unloaded and their deferred deletions run before PATH, the temporary folder, the
// fixture and the fake go away. No window then outlives the services it used.
void SystemInfoTest::cleanup() {
    UnloadAllWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_query = nullptr;
    qputenv("PATH", m_path);
    m_bin.reset();
    m_fixture.reset();
    m_fake.reset();
}

void SystemInfoTest::boxesShowTheProbes() {
    systemFrm* w = showSystemInformation();
    QVERIFY(w->isVisible());
    // The C string "\\\\" is two backslash characters, placed before the host name.
    QCOMPARE(boxText(w, "txtComputerName"), "\\\\" + QSysInfo::machineHostName());
    QCOMPARE(w->focusWidget(), w->findChild<QLineEdit*>("txtComputerName"));
    QVERIFY(!boxText(w, "txtCurrentUser").isEmpty());

    // "6.1.0-18-amd64" reads "6.1 Build 0-18-amd64".
    const QString release = QSysInfo::kernelVersion();
    // Worked example for "6.1.0-18-amd64": the first dot is at 1, the second at 3, so left(3)
    // gives "6.1" and mid(4) gives "0-18-amd64". With one dot or none, secondDot is -1 and the
    // whole release is followed by " Build ".
    const int secondDot = release.indexOf('.', release.indexOf('.') + 1);
    const QString expected = secondDot < 0
                                 ? release + " Build "
                                 : release.left(secondDot) + " Build " + release.mid(secondDot + 1);
    QCOMPARE(boxText(w, "txtVersion"), expected);
    QVERIFY(!boxText(w, "txtOS").isEmpty());
    QCOMPARE(boxText(w, "txtWinPath"), qEnvironmentVariable("HOME"));
    QCOMPARE(boxText(w, "txtSysPath"), QCoreApplication::applicationDirPath());
    QCOMPARE(boxText(w, "txtProcessors"), QString::number(sysconf(_SC_NPROCESSORS_ONLN)));
    QVERIFY(!boxText(w, "txtProcessor").isEmpty());
    // An English locale groups thousands with commas, so 16318240 kB is expected as "16,318,240".
    QCOMPARE(boxText(w, "txtTotalRAM"), QLocale(QLocale::English).toString(memTotalKilobytes()));

    QCOMPARE(w->findChild<QGroupBox*>("fraMemory")->title(), QString("Memory (kilobytes)"));
    // Every line edit on the form must be read-only; the failing box's name is printed.
    for (QLineEdit* box : w->findChildren<QLineEdit*>())
        QVERIFY2(box->isReadOnly(), qPrintable(box->objectName()));
}

// These rows pin rounding to the nearest kilobyte, with exactly half rounding up: 511 bytes gives
// nothing and 512 gives "1". A result of zero shows as an empty box, not "0". 64 << 30 is
// 68,719,476,736 bytes, too large for 32 bits, and divides to exactly 67,108,864 kB.
void SystemInfoTest::memoryBoxesInKilobytes_data() {
    QTest::addColumn<quint64>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("nothing") << quint64(0) << QString();
    QTest::newRow("under one half") << quint64(511) << QString();
    QTest::newRow("one half rounds up") << quint64(512) << QString("1");
    QTest::newRow("grouped") << quint64(1234567) * 1024 << QString("1,234,567");
    QTest::newRow("64 GiB, beyond 32 bits") << (quint64(64) << 30) << QString("67,108,864");
}

void SystemInfoTest::memoryBoxesInKilobytes() {
    QFETCH(quint64, bytes);
    QFETCH(QString, text);
    QCOMPARE(kilobytesText(bytes), text);
}

// Each menu action reaches the fake once, in menu order, with no message box first.
void SystemInfoTest::exitCommandsReachOnlyTheFake() {
    systemFrm* w = showSystemInformation();
    for (const char* name : {"mnuFileLogoff", "mnuFileShutdown", "mnuFileReboot"})
        w->findChild<QAction*>(name)->trigger();
    QCOMPARE(m_fake->exitCommands,
             (QList<ExitCommand>{ExitCommand::LogOff, ExitCommand::ShutDown, ExitCommand::Reboot}));
    QVERIFY(m_fake->messages.isEmpty()); // no question first

    m_fake->exitAccepted = false; // an inhibitor, or no authorisation
    w->findChild<QAction*>("mnuFileShutdown")->trigger();
    // A refused exit produces exactly one message, and the window stays open.
    QCOMPARE(m_fake->messages.size(), 1);
    QVERIFY(m_fake->messages[0].text.contains("could not shut down"));
    QVERIFY(w->isVisible());
}

void SystemInfoTest::systemDetailsStartsTheDesktopsProgram() {
    systemFrm* w = showSystemInformation();
    // PATH holds only the empty temporary folder, so no program is found. Nothing is started, and
    // one plain OK message appears with the product name as its title.
    w->findChild<QAction*>("sysOpt")->trigger();
    QVERIFY(m_fake->programsStarted.isEmpty());
    QCOMPARE(m_fake->messages.size(), 1);
    QCOMPARE(m_fake->messages[0].text, QString("System Information Is Unavailable At This Time"));
    QCOMPARE(m_fake->messages[0].title, QString("Tabulon"));
    QCOMPARE(m_fake->messages[0].icon, MessageIcon::None);
    QCOMPARE(m_fake->messages[0].buttons, MessageButtons::Ok);

    // The program is created after the first miss, so this shows the search runs again on each
    // trigger. The full path is started, and the message count stays at one.
    makeExecutable(m_bin->filePath("hardinfo"));
    w->findChild<QAction*>("sysOpt")->trigger();
    QCOMPARE(m_fake->programsStarted, QStringList{m_bin->filePath("hardinfo")});
    QCOMPARE(m_fake->messages.size(), 1);
}

// A desktop value may hold several names separated by colons, as in "ubuntu:GNOME", and the known
// desktop's own program wins. An unknown desktop, or a desktop whose own program is absent, falls
// back to the general order, which starts with hardinfo.
void SystemInfoTest::knownProgramsInOrder_data() {
    QTest::addColumn<QStringList>("installed");
    QTest::addColumn<QString>("desktop");
    QTest::addColumn<QString>("chosen");
    const QStringList several = {"hardinfo", "gnome-system-monitor", "kinfocenter",
                                 "xfce4-taskmanager"};
    QTest::newRow("KDE's own") << several << "KDE"
                               << "kinfocenter";
    QTest::newRow("GNOME's own, desktop list") << several << "ubuntu:GNOME"
                                               << "gnome-system-monitor";
    QTest::newRow("XFCE's own") << several << "XFCE"
                                << "xfce4-taskmanager";
    QTest::newRow("unknown desktop: general order") << several << "Sway"
                                                    << "hardinfo";
    QTest::newRow("own one missing: general order") << QStringList{"kinfocenter"} << "MATE"
                                                    << "kinfocenter";
    QTest::newRow("none installed") << QStringList{} << "GNOME"
                                    << "";
}

void SystemInfoTest::knownProgramsInOrder() {
    QFETCH(QStringList, installed);
    QFETCH(QString, desktop);
    QFETCH(QString, chosen);
    QTemporaryDir bin;
    for (const QString& name : installed)
        makeExecutable(bin.filePath(name));
    // The folder is passed directly, so this check does not depend on PATH.
    const QString found = findSystemInfoProgram(desktop, {bin.path()});
    // An empty chosen name means the result must be a null string.
    QCOMPARE(found, chosen.isEmpty() ? QString() : bin.filePath(chosen));
}

void SystemInfoTest::openedFromBothMenusWithTheCaption() {
    m_query->findChild<QAction*>("systemOpt")->trigger();
    auto* w = WindowRegistry::instance().find<systemFrm>();
    QVERIFY(w && w->isVisible());
    QCOMPARE(w->windowTitle(), QString("Tabulon - System Information"));
    // Changing the title shows that opening again sets the caption once more, even though the
    // window is reused.
    w->setWindowTitle("changed");

    // The fixture's sample database is made current before the detail window is shown.
    g_currentDatabase = m_fixture->samplePath().toStdString();
    ObjectsFrm* detail = showDatabaseDetail();
    detail->findChild<QAction*>("systemOpt")->trigger();
    QCOMPARE(WindowRegistry::instance().find<systemFrm>(), w); // brought forward, not reloaded
    QCOMPARE(w->windowTitle(), QString("Tabulon - System Information"));

    w->findChild<QAction*>("exitOpt")->trigger();
    // Deferred deletions run first, so the registry is checked after the closed window's deletion.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!WindowRegistry::instance().find<systemFrm>());
}

void SystemInfoTest::aboutTextsAndKeys() {
    m_query->findChild<QAction*>("aboutOpt")->trigger();
    auto* w = WindowRegistry::instance().find<aboutFrm>();
    QVERIFY(w && w->isVisible());
    QCOMPARE(w->windowTitle(), QString("About"));
    auto text = [w](const char* name) { return w->findChild<QLabel*>(name)->text(); };
    QCOMPARE(text("lblProductName"), QString("Tabulon"));
    // The version must be three dotted numbers followed by exactly four spaces and the platform
    // text.
    QVERIFY2(QRegularExpression("^Version \\d+\\.\\d+\\.\\d+    For Windows 95 or higher$")
                 .match(text("lblVersion"))
                 .hasMatch(),
             qPrintable(text("lblVersion")));
    QCOMPARE(text("lblDescription"),
             QString("Description \nAccess query generator, table viewer, and user edit form.  "
                     "Also shows database and system detail."));

    // Enter and Esc press the web button; neither closes the window.
    w->activateWindow();
    // Return and Escape each record the web address once, so two identical entries are expected.
    QTest::keyClick(w, Qt::Key_Return);
    QTest::keyClick(w, Qt::Key_Escape);
    QCOMPARE(m_fake->webAddresses, (QStringList{webAddress(), webAddress()}));
    QVERIFY(w->isVisible());

    QTest::mouseClick(w->findChild<QPushButton*>("cmdSysInfo"), Qt::LeftButton);
    QCOMPARE(m_fake->messages.size(), 1); // nothing installed on our PATH

    QTest::mouseClick(w->findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
    QVERIFY(!w->isVisible());
    // The closed About window's deletion is flushed before the menu opens About again, and the
    // window is looked up anew.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_query->findChild<QAction*>("aboutOpt")->trigger();
    w = WindowRegistry::instance().find<aboutFrm>();
    QTest::mouseClick(w->findChild<QPushButton*>("cancelBtn"), Qt::LeftButton);
    QVERIFY(!w->isVisible());
    // Cancel hides About and leaves the query window showing.
    QVERIFY(m_query->isVisible());
}

// QTEST_MAIN supplies main, creating the application and running every slot. The class is declared
// in this .cpp with Q_OBJECT, so its moc output must be included here.
QTEST_MAIN(SystemInfoTest)
#include "test_systeminfo.moc"
