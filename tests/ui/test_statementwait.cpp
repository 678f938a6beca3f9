// A long statement keeps the windows alive: the progress window shows, Stop
// and closing the window interrupt it, nothing of it stays behind.
#include "core/base/JetError.h"
#include "support/FakeServices.h"
#include "support/UiFixture.h"
#include "ui/views/DataControl.h"
#include "ui/views/Grid.h"

#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace tabulon;
using namespace tabulon::ui;

namespace {

const QString kSlow = "Select Count(*) As n From Big As a, Big As b, Big As c;";

// Statement threads still running in this process.
int statementThreads() {
    int n = 0;
    for (const QString& task :
         QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm("/proc/self/task/" + task + "/comm");
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == "tabulon-stmt") ++n;
    }
    return n;
}

QWidget* visibleProgress() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "statementProgress" && w->isVisible()) return w;
    return nullptr;
}

struct AnswerWindow {
    QMainWindow window;
    DataControl* data = new DataControl(&window);
    Grid* grid = new Grid(&window);
    AnswerWindow(const QString& file) {
        grid->bindTo(data);
        data->SetDatabaseName(file);
        window.show();
    }
};

} // namespace

class StatementWaitTest : public QObject {
    Q_OBJECT
private slots:
    void stopGivesOneMessageAndAnEmptyGrid();
    void closingTheWindowStopsTheStatement();
};

void StatementWaitTest::stopGivesOneMessageAndAnEmptyGrid() {
    test::FakeServices fake;
    test::UiFixture fixture;
    AnswerWindow w(fixture.createBigDatabase("big.mdb", 3000));
    w.data->SetRecordSource("Big");
    w.data->Refresh();
    QCOMPARE(w.grid->Rows(), 3001);

    bool progressShown = false;
    int runningThreads = 0;
    QTimer::singleShot(800, [&] {
        QWidget* progress = visibleProgress();
        progressShown = progress != nullptr;
        runningThreads = statementThreads();
        if (progress)
            QTest::mouseClick(progress->findChild<QPushButton*>("stopBtn"), Qt::LeftButton);
    });
    w.data->SetRecordSource(kSlow);
    QString stopped;
    try {
        w.data->Refresh();
    } catch (const JetError& e) {
        stopped = QString::fromStdString(e.description());
    }
    QVERIFY(progressShown);
    QCOMPARE(runningThreads, 1); // it did run on a thread of its own
    QVERIFY2(stopped.contains("stopped"), qPrintable(stopped));
    QCOMPARE(w.grid->Rows() - w.grid->FixedRows(), 0); // no partial or stale answer
    QVERIFY(!w.data->Recordset());
    QVERIFY(!visibleProgress());
    QTRY_COMPARE(statementThreads(), 0); // the worker may take a moment to exit

    // The connection is not left interrupted: the next statement runs.
    w.data->SetRecordSource("Select * From Big Where ID <= 5;");
    w.data->Refresh();
    QCOMPARE(w.grid->Rows(), 6);
    QCOMPARE(w.data->RecordCount(), 5);
}

void StatementWaitTest::closingTheWindowStopsTheStatement() {
    test::FakeServices fake;
    test::UiFixture fixture;
    AnswerWindow w(fixture.createBigDatabase("big.mdb", 3000));
    QTimer::singleShot(300, [&] { w.window.close(); });
    w.data->SetRecordSource(kSlow);
    QVERIFY_THROWS_EXCEPTION(JetError, w.data->Refresh());
    QTRY_VERIFY(!w.window.isVisible());  // closed once the statement stopped
    QTRY_COMPARE(statementThreads(), 0); // the worker may take a moment to exit
    QVERIFY(!w.data->Recordset());
}

QTEST_MAIN(StatementWaitTest)
#include "test_statementwait.moc"
