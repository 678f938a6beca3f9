// The last-resort guard: a failure that escapes an event handler is reported
// through the data error box and the program goes on handling events.
#include "support/FakeServices.h"

#include "core/base/JetError.h"
#include "ui/shell/ErrorGuard.h"

#include <QAction>
#include <QMainWindow>
#include <QPushButton>
#include <QtTest>

#include <stdexcept>

using namespace tabulon;
using namespace tabulon::ui;

namespace {

// A button whose press fails the way an unguarded command would.
class FailingButton : public QPushButton {
public:
    using QPushButton::QPushButton;
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent* event) override {
        ++presses;
        if (presses == 1)
            throw JetError(JetErrorCode::InputTableNotFound, "The table 'Gone' is missing.",
                           "Engine");
        if (presses == 2) throw std::runtime_error("no database is open");
        if (presses == 3) throw 42; // not even an exception object
        QPushButton::mousePressEvent(event);
    }
};

} // namespace

class ErrorGuardTest : public QObject {
    Q_OBJECT
private slots:
    void escapedFailuresAreReportedAndEventsGoOn();
    void failingMenuCommandIsReported();
};

void ErrorGuardTest::escapedFailuresAreReportedAndEventsGoOn() {
    test::FakeServices fake;
    QMainWindow window;
    auto* button = new FailingButton(QStringLiteral("Run"), &window);
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&clicks] { ++clicks; });
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // The failing presses never reach the point of accepting the event.
    for (int i = 0; i < 3; ++i)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("not accepted"));
    for (int i = 0; i < 4; ++i)
        QTest::mouseClick(button, Qt::LeftButton);

    QCOMPARE(fake.messages.size(), 3);
    QCOMPARE(fake.messages[0].text, QString("Error \r\n\r\n3078  The table 'Gone' is missing.\r\n"
                                            "Engine"));
    QVERIFY2(fake.messages[1].text.contains("no database is open. The command was stopped"),
             qPrintable(fake.messages[1].text));
    QVERIFY2(fake.messages[2].text.contains("an unknown failure"),
             qPrintable(fake.messages[2].text));
    QCOMPARE(fake.messages[2].title, QString("Tabulon"));
    QCOMPARE(clicks, 1); // the fourth press went through as a click
    QVERIFY(window.isVisible());
}

void ErrorGuardTest::failingMenuCommandIsReported() {
    test::FakeServices fake;
    QMainWindow window;
    auto* command = new QAction(QStringLiteral("Refresh"), &window);
    command->setShortcut(QKeySequence(Qt::Key_F5));
    window.addAction(command);
    QObject::connect(command, &QAction::triggered, [] {
        throw JetError(JetErrorCode::InvalidPath, "Could not find file.", "Engine");
    });
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    QTest::keyClick(&window, Qt::Key_F5);
    QTest::keyClick(&window, Qt::Key_F5);

    QCOMPARE(fake.messages.size(), 2);
    QVERIFY(fake.messages[0].text.contains("3044  Could not find file."));
}

int main(int argc, char** argv) {
    ErrorGuardApplication app(argc, argv);
    ErrorGuardTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_errorguard.moc"
