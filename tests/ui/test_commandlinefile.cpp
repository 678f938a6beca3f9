// tabulon FILE: the named database opens in the query window, and a file
// that cannot be opened says so.
#include "support/FakeServices.h"
#include "support/UiFixture.h"

#include "core/data/sqlmodule/Globals.h"
#include "ui/query/sqlForm2.h"
#include "ui/shell/CommandLineFile.h"
#include "ui/shell/ProgramState.h"
#include "ui/shell/WindowRegistry.h"
#include "ui/views/Grid.h"

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QtTest>

#include <memory>

using namespace tabulon;
using namespace tabulon::ui;

// Each slot gets a fresh query window, registered and loaded as the program's own is. Cleanup
// unloads every window and then runs the deferred deletions, so no window outlives its slot.
class CommandLineFileTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void argumentsNameTheDatabase_data();
    void argumentsNameTheDatabase();
    void namedFileOpensInTheQueryWindow();
    void fileThatCannotOpenIsReported();

private:
    std::unique_ptr<test::FakeServices> m_fake;
    std::unique_ptr<test::UiFixture> m_fixture;
    sqlForm2* m_window = nullptr;
};

void CommandLineFileTest::init() {
    m_fake = std::make_unique<test::FakeServices>();
    // The fixture comes first: its constructor points g_databaseName at a new settings database
    // before the window is made and loaded.
    m_fixture = std::make_unique<test::UiFixture>();
    m_window = new sqlForm2();
    g_queryWindow = m_window;
    WindowRegistry::instance().add(m_window);
    m_window->load();
}

void CommandLineFileTest::cleanup() {
    UnloadAllWindows();
    // Runs the deferred deletions that unloading posted, so the windows are gone before the next
    // slot.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_window = nullptr;
    m_fixture.reset();
    m_fake.reset();
}

// An empty expectation means no database is named. Arguments that start with a dash are skipped as
// options until "--", after which even "-d.mdb" is a file. Relative names are joined to the
// current folder, and a file URL is decoded, with %20 becoming a space.
void CommandLineFileTest::argumentsNameTheDatabase_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("expected");
    const QString here = QDir::currentPath();
    QTest::newRow("none") << QStringList{"tabulon"} << QString();
    QTest::newRow("absolute") << QStringList{"tabulon", "/data/a.mdb"} << "/data/a.mdb";
    QTest::newRow("relative") << QStringList{"tabulon", "b.accdb"} << here + "/b.accdb";
    QTest::newRow("options skipped") << QStringList{"tabulon", "-x", "/c.mdb"} << "/c.mdb";
    QTest::newRow("after --") << QStringList{"tabulon", "--", "-d.mdb"} << here + "/-d.mdb";
    QTest::newRow("file URL") << QStringList{"tabulon", "file:///tmp/My%20Data.mdb"}
                              << "/tmp/My Data.mdb";
}

void CommandLineFileTest::argumentsNameTheDatabase() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, expected);
    QCOMPARE(databaseFromArguments(arguments), expected);
}

void CommandLineFileTest::namedFileOpensInTheQueryWindow() {
    const QString path = m_fixture->createPeopleDatabase("named.mdb");
    openDatabaseFromCommandLine(m_window, path);
    // Opening must set the file box, g_currentDatabase and the db1Opt action's text to the same
    // path, and must show no message.
    QCOMPARE(m_window->findChild<QLineEdit*>("filename0")->text(), path);
    QCOMPARE(QString::fromStdString(g_currentDatabase), path);
    auto* tables = m_window->findChild<Grid*>("tblGrid");
    QStringList listed;
    // The table names are read from row 2 on, and People must be among them.
    for (int r = 2; r < tables->Rows(); ++r)
        listed << tables->TextMatrix(r, 0);
    QVERIFY2(listed.contains("People"), qPrintable(listed.join(',')));
    QCOMPARE(m_window->findChild<QAction*>("db1Opt")->text(), path);
    QVERIFY(m_fake->messages.isEmpty());
}

void CommandLineFileTest::fileThatCannotOpenIsReported() {
    // A file that does not exist gives exactly one message, and that message names the file.
    openDatabaseFromCommandLine(m_window, m_fixture->folder() + "/missing.mdb");
    QCOMPARE(m_fake->messages.size(), 1);
    QVERIFY2(m_fake->messages.first().text.contains("missing.mdb"),
             qPrintable(m_fake->messages.first().text));
}

QTEST_MAIN(CommandLineFileTest)
#include "test_commandlinefile.moc"
