// The shell: the data error report and its 3112 guard, the loaded-windows
// registry, the file dialogs' filters and the start-up's settings check.
#include "support/FakeServices.h"
#include "support/UiFixture.h"

#include "core/base/JetError.h"
#include "core/data/sqlmodule/Globals.h"
#include "ui/shell/ErrorReport.h"
#include "ui/shell/Startup.h"
#include "ui/shell/WindowRegistry.h"
#include "ui/util/FileOpen.h"

#include <QFile>
#include <QMainWindow>
#include <QtTest>

using namespace tabulon;
using namespace tabulon::ui;

namespace {

class FirstWindow : public QMainWindow {
    Q_OBJECT
};
class SecondWindow : public QMainWindow {
    Q_OBJECT
};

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
    void missingSettingsDatabaseIsCreated();
    void damagedSettingsDatabaseGivesOneMessage();
    void localeDateFormats();
};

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
    test::FakeServices fake;
    const double before = localNowInDays();
    ReportDataError(JetError(JetErrorCode::InputTableNotFound, "No table Foo", "Database"));
    QCOMPARE(fake.messages.size(), 1);
    QCOMPARE(fake.messages[0].title, QString("Tabulon"));
    QCOMPARE(fake.messages[0].buttons, MessageButtons::Ok);
    QCOMPARE(g_lastErrorNumber, 3078);
    QVERIFY(g_lastErrorTime && g_lastErrorTime->days >= before - 1e-9);

    ReportDataError(std::runtime_error("disk on fire")); // not an engine error
    QCOMPARE(fake.messages.size(), 2);
    QVERIFY(fake.messages[1].text.contains("3000  disk on fire"));

    ReportDataError(70000, "wide", "x"); // does not wrap onto a tested number
    QCOMPARE(g_lastErrorNumber, 0);
}

void ShellTest::guardHoldsFor3112Only() {
    test::FakeServices fake;
    g_lastErrorTime.reset();
    g_lastErrorNumber = 3112;
    QVERIFY(!readDeniedJustReported()); // no time recorded yet
    ReportDataError(3112, "denied", "Recordset");
    QVERIFY(readDeniedJustReported());
    g_lastErrorTime = DateValue{localNowInDays() - 0.00003}; // 2.6 seconds ago
    QVERIFY(!readDeniedJustReported());
    ReportDataError(3021, "none", "Recordset");
    QVERIFY(!readDeniedJustReported());
}

void ShellTest::registryLoadsOnceAndUnloadsInOrder() {
    WindowRegistry& registry = WindowRegistry::instance();
    auto* second = registry.load<SecondWindow>();
    auto* first = registry.load<FirstWindow>();
    QCOMPARE(registry.load<SecondWindow>(), second);
    QCOMPARE(registry.loaded(), (QList<QWidget*>{second, first}));
    QList<QObject*> destroyed;
    for (QObject* w : {static_cast<QObject*>(second), static_cast<QObject*>(first)})
        connect(w, &QObject::destroyed, this, [&destroyed, w] { destroyed << w; });
    UnloadAllWindows();
    QVERIFY(registry.loaded().isEmpty());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(destroyed, (QList<QObject*>{second, first}));
    QVERIFY(registry.find<SecondWindow>() == nullptr);
}

void ShellTest::fileDialogOffersTheEightFilters() {
    test::FakeServices fake;
    fake.setNextFileName("/data/x.mdb");
    fake.setNextFileName({});
    QCOMPARE(PickFileToOpen("", "", "*.mdb"), QString("/data/x.mdb"));
    QCOMPARE(PickFileToOpen("/data", "Select a database file.", QString(300, 'a')), QString());
    QCOMPARE(fake.fileDialogs.size(), 2);
    const QStringList expected = {
        "All Files (*.*) (*.*)",
        "Access (*.mdb) (*.MDB *.mdb *.MDA *.mda *.MDE *.mde)",
        "JPEG Files (*.JPG) (*.JPG *.jpg *.JPEG *.jpeg)",
        "Bitmap Files (*.BMP) (*.BMP *.bmp)",
        "Rich Text Format Files (*.RTF) (*.RTF *.rtf)",
        "HTML Files (*.HTM) (*.HTM *.htm *.HTML *.html)",
        "Excel Files (*.xls) (*.XLS *.xls)",
        "Text Files (*.TXT) (*.TXT *.txt)",
    };
    for (const auto& dialog : fake.fileDialogs)
        QCOMPARE(dialog.filters, expected);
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

void ShellTest::missingSettingsDatabaseIsCreated() {
    test::FakeServices fake;
    QTemporaryDir dir;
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
    damaged.write(QByteArray(4096, '\x5a'));
    damaged.close();
    QVERIFY(!prepareSettingsDatabase(dir.path()));
    QCOMPARE(fake.messages.size(), 1);
    QVERIFY(fake.messages[0].text.contains(dir.filePath("Tabulon.mdb")));
    QVERIFY(fake.messages[0].text.contains("Move the file aside"));
}

void ShellTest::localeDateFormats() {
    const DateFormats us = dateFormatsFromLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    QCOMPARE(QString::fromStdString(us.shortDate), QString("M/d/yy"));
    QCOMPARE(QString::fromStdString(us.longTime), QString("h:mm:ss AM/PM"));
    const DateFormats de = dateFormatsFromLocale(QLocale(QLocale::German, QLocale::Germany));
    QCOMPARE(QString::fromStdString(de.shortDate), QString("dd.MM.yy"));
    QCOMPARE(QString::fromStdString(de.longTime), QString("HH:mm:ss"));
}

QTEST_MAIN(ShellTest)
#include "test_shell.moc"
