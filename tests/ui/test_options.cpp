// The Options window: both defaults stored through "get control" and shown
// again after a reload; the folder's trailing separator; the two dialogs.
#include "support/FakeServices.h"
#include "support/UiFixture.h"

#include "core/data/engine/DBEngine.h"
#include "core/data/sqlmodule/Globals.h"
#include "ui/shell/WindowRegistry.h"
#include "ui/shell/optionsFrm.h"
#include "ui/views/DataControl.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

using namespace tabulon;
using namespace tabulon::ui;

namespace {

// The defaults record as the engine reads it now.
QStringList storedDefaults() {
    // Opens the database anew on each call and reads record ID 1 of CTL. The tests see what was
    // stored, not what the window shows.
    auto db = engine::DBEngine::OpenDatabase(g_databaseName);
    auto rs = db->OpenRecordset("Select * From CTL Where ID = 1;");
    return {QString::fromStdString(rs->Collect("Startup Directory Path").toText()),
            QString::fromStdString(rs->Collect("Startup Image File").toText())};
}

// Finds a navigation button of Data1 by its text. If there is none, qFatal ends the whole test
// run.
QToolButton* arrow(optionsFrm* window, const QString& text) {
    for (auto* button : window->findChild<DataControl*>("Data1")->findChildren<QToolButton*>())
        if (button->text() == text) return button;
    qFatal("no arrow %s", qPrintable(text));
}

// Sends a FocusOut straight to the widget, which is the event the window stores on, so no real
// focus change is needed.
void loseFocus(QWidget* w) {
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(w, &out);
}

} // namespace

class OptionsTest : public QObject {
    Q_OBJECT
private slots:
    // Runs after each test. It unloads the windows and runs the deferred deletes, so the next
    // loadOptionsWindow builds a fresh window.
    void cleanup() {
        UnloadAllWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void storesAndReloadsBothDefaults();
    void trailingSeparatorLeavesTheBoxThenTheRecord();
    void databaseDialogStartsInTheRightFolder();
    void closeOnlyHides();
    void textTheRecordCannotTakeStaysWithAMessage();
    void navigationArrowsSaveTheTextFirst();
};

// Each change button stores its value at once, and a focus-out from filename stores the typed text
// without a message. After an unload and reload, the window shows the stored values. The dialog
// titles are compared exactly.
void OptionsTest::storesAndReloadsBothDefaults() {
    test::FakeServices fake;
    test::UiFixture fixture;
    optionsFrm* window = loadOptionsWindow();
    QCOMPARE(window->windowTitle(), QString("Tabulon - Program Defaults"));
    QCOMPARE(window->startupFolder(), fixture.folder());
    QCOMPARE(window->startupDatabase(), fixture.samplePath());

    fake.setNextFolder("/srv/data");
    QTest::mouseClick(window->findChild<QPushButton*>("btnChange1"), Qt::LeftButton);
    QCOMPARE(fake.folderDialogTitles, QStringList{"Select a Directory"});
    fake.setNextFileName("/srv/data/shop.mdb");
    QTest::mouseClick(window->findChild<QPushButton*>("btnChange2"), Qt::LeftButton);
    QCOMPARE(fake.fileDialogs.last().title, QString("Select a Startup Databse File."));
    QCOMPARE(storedDefaults(), (QStringList{"/srv/data", "/srv/data/shop.mdb"}));

    auto* filename = window->findChild<QLineEdit*>("filename");
    filename->setText("other.mdb");
    loseFocus(filename);
    QCOMPARE(storedDefaults().last(), QString("other.mdb"));
    QVERIFY(fake.messages.isEmpty());

    UnloadAllWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    optionsFrm* again = loadOptionsWindow();
    QVERIFY(again != nullptr);
    QCOMPARE(again->startupFolder(), QString("/srv/data"));
    QCOMPARE(again->startupDatabase(), QString("other.mdb"));
}

// The first focus-out stores the text as typed and only then trims the trailing separator from the
// box. The second focus-out stores the trimmed text. A lone "/" keeps its separator.
void OptionsTest::trailingSeparatorLeavesTheBoxThenTheRecord() {
    test::FakeServices fake;
    test::UiFixture fixture;
    optionsFrm* window = loadOptionsWindow();
    auto* path = window->findChild<QPlainTextEdit*>("Path");
    path->setPlainText("C:\\Data\\");
    loseFocus(path);
    QCOMPARE(storedDefaults().first(), QString("C:\\Data\\")); // stored as typed
    QCOMPARE(path->toPlainText(), QString("C:\\Data"));
    loseFocus(path);
    QCOMPARE(storedDefaults().first(), QString("C:\\Data"));

    path->setPlainText("/"); // the root keeps its only separator
    loseFocus(path);
    QCOMPARE(path->toPlainText(), QString("/"));
}

// With an empty Path and a bare file name, the dialog opens in the current directory, and
// cancelling keeps the name. A file name with a folder wins over Path. An accepted file fills an
// empty Path with its folder, and both values are stored.
void OptionsTest::databaseDialogStartsInTheRightFolder() {
    test::FakeServices fake;
    test::UiFixture fixture;
    optionsFrm* window = loadOptionsWindow();
    auto* path = window->findChild<QPlainTextEdit*>("Path");
    auto* filename = window->findChild<QLineEdit*>("filename");
    auto* change = window->findChild<QPushButton*>("btnChange2");

    path->setPlainText({});
    filename->setText("alone.mdb");
    QTest::mouseClick(change, Qt::LeftButton);                     // cancelled
    QCOMPARE(fake.fileDialogs.last().folder, QDir::currentPath()); // empty start folder
    QCOMPARE(filename->text(), QString("alone.mdb"));

    filename->setText("/home/ann/db/x.mdb");
    path->setPlainText("/elsewhere");
    QTest::mouseClick(change, Qt::LeftButton);
    QCOMPARE(fake.fileDialogs.last().folder, QString("/home/ann/db"));

    path->setPlainText({});
    fake.setNextFileName("/opt/shop/y.mdb");
    QTest::mouseClick(change, Qt::LeftButton);
    QCOMPARE(path->toPlainText(), QString("/opt/shop"));
    QCOMPARE(storedDefaults(), (QStringList{"/opt/shop", "/opt/shop/y.mdb"}));
}

// close() returns false and only hides the window, and cmdClose does the same. Loading again
// returns that same window, with its values kept.
void OptionsTest::closeOnlyHides() {
    test::FakeServices fake;
    test::UiFixture fixture;
    optionsFrm* window = loadOptionsWindow();
    window->show();
    QVERIFY(!window->close());
    QVERIFY(!window->isVisible());
    window->show();
    QTest::mouseClick(window->findChild<QPushButton*>("cmdClose"), Qt::LeftButton);
    QVERIFY(!window->isVisible());
    QCOMPARE(loadOptionsWindow(), window);
    QCOMPARE(window->startupDatabase(), fixture.samplePath());
}

// A 300-character name exceeds the 255-character column. One message names the field and the
// limit, the box keeps the text, and the stored value stays the fixture's path.
void OptionsTest::textTheRecordCannotTakeStaysWithAMessage() {
    test::FakeServices fake;
    test::UiFixture fixture;
    optionsFrm* window = loadOptionsWindow();
    auto* filename = window->findChild<QLineEdit*>("filename");

    // A path longer than the column is neither cut nor stored.
    const QString longPath = "/srv/" + QString(300, 'x') + ".mdb";
    fake.setNextFileName(longPath);
    QTest::mouseClick(window->findChild<QPushButton*>("btnChange2"), Qt::LeftButton);
    QCOMPARE(filename->text(), longPath);
    QCOMPARE(fake.messages.size(), 1);
    QVERIFY2(fake.messages[0].text.contains("Startup Image File") &&
                 fake.messages[0].text.contains("255"),
             qPrintable(fake.messages[0].text));
    QCOMPARE(storedDefaults().last(), fixture.samplePath());

    // Without the defaults record, typing and the arrows each say so and the
    // text stays.
    UnloadAllWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // With CTL empty there is no defaults record. An untouched focus-out adds no message, while
    // typing then focus-out and the last-record arrow add one message each, for 3 in all.
    engine::DBEngine::OpenDatabase(g_databaseName)->Execute("DELETE * FROM CTL");
    window = loadOptionsWindow();
    filename = window->findChild<QLineEdit*>("filename");
    loseFocus(filename); // nothing typed: nothing to say
    QCOMPARE(fake.messages.size(), 1);
    filename->setText("/srv/shop.mdb");
    loseFocus(filename);
    QTest::mouseClick(arrow(window, ">|"), Qt::LeftButton);
    QCOMPARE(fake.messages.size(), 3);
    for (int i : {1, 2})
        QVERIFY2(fake.messages[i].text.contains("no defaults record (ID 1 in table CTL)"),
                 qPrintable(fake.messages[i].text));
    QCOMPARE(filename->text(), QString("/srv/shop.mdb"));
}

// Each arrow first stores the Path text typed before it. The box still shows that text after the
// move, and the record holds it.
void OptionsTest::navigationArrowsSaveTheTextFirst() {
    test::FakeServices fake;
    test::UiFixture fixture;
    optionsFrm* window = loadOptionsWindow();
    auto* path = window->findChild<QPlainTextEdit*>("Path");
    for (const char* text : {"|<", "<", ">", ">|"}) {
        const QString typed = QString("/typed/before/") + text;
        path->setPlainText(typed);
        QTest::mouseClick(arrow(window, text), Qt::LeftButton);
        QCOMPARE(path->toPlainText(), typed);
        QCOMPARE(storedDefaults().first(), typed);
    }
    QVERIFY(fake.messages.isEmpty());
}

QTEST_MAIN(OptionsTest)
#include "test_options.moc"
