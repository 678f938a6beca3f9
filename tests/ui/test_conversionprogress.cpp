// The progress window of an Access file's conversion, on a clock the test
// sets: hidden for the first half second, then the table and the rows, and
// every way the user can cancel.
#include "ui/shell/ConversionProgress.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest>

#include <functional>

using namespace tabulon::ui;

class ConversionProgressTest : public QObject {
    Q_OBJECT
private slots:
    void appearsAfterHalfASecondWithTheFigures();
    void everyWayOfCancellingStopsTheConversion();
};

void ConversionProgressTest::appearsAfterHalfASecondWithTheFigures() {
    qint64 now = 0;
    ConversionProgress progress("/data/big.mdb", nullptr, [&now] { return now; });
    auto* table = progress.findChild<QLabel*>("table");
    auto* rows = progress.findChild<QLabel*>("rows");
    auto* bar = progress.findChild<QProgressBar*>("bar");
    QCOMPARE(progress.findChild<QLabel*>("file")->text(),
             QString("Reading the Access file big.mdb"));

    QVERIFY(progress.report("", 0, 0));
    QCOMPARE(bar->maximum(), 0); // no total yet: a busy bar
    now = 499;
    QVERIFY(progress.report("Orders", 2000, 5000));
    QVERIFY(!progress.isVisible());
    now = 500;
    QVERIFY(progress.report("Orders", 3000, 5000));
    QVERIFY(progress.isVisible());
    QCOMPARE(table->text(), QString("Table Orders"));
    QCOMPARE(rows->text(), QString("3000 rows of this table read, 3000 of 5000 in all"));
    QCOMPARE(bar->value(), 600);

    // The helper counts each table from nought; the bar carries on.
    QVERIFY(progress.report("People", 1000, 5000));
    QCOMPARE(table->text(), QString("Table People"));
    QCOMPARE(rows->text(), QString("1000 rows of this table read, 4000 of 5000 in all"));
    QCOMPARE(bar->value(), 800);
    // A table holding more rows than its header promised stops the bar at full.
    QVERIFY(progress.report("People", 9000, 5000));
    QCOMPARE(bar->value(), bar->maximum());
}

void ConversionProgressTest::everyWayOfCancellingStopsTheConversion() {
    const QList<QPair<const char*, std::function<void(ConversionProgress&)>>> ways = {
        {"Cancel button",
         [](ConversionProgress& p) {
             QTest::mouseClick(p.findChild<QPushButton*>("cancelButton"), Qt::LeftButton);
         }},
        {"Escape", [](ConversionProgress& p) { QTest::keyClick(&p, Qt::Key_Escape); }},
        {"close box", [](ConversionProgress& p) { p.close(); }},
    };
    for (const auto& [way, cancel] : ways) {
        ConversionProgress progress("/data/big.mdb", nullptr, [] { return 600; });
        QVERIFY2(progress.report("Orders", 10, 100), way);
        QVERIFY2(progress.isVisible(), way);
        cancel(progress);
        QVERIFY2(progress.isCancelled(), way);
        QVERIFY2(!progress.isVisible(), way);
        QVERIFY2(!progress.report("Orders", 20, 100), way);
    }
}

QTEST_MAIN(ConversionProgressTest)
#include "test_conversionprogress.moc"
