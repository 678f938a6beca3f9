// Windows that grow: anchored controls follow the edges they hold, the design
// size is the least size, and controls sharing a column split the growth.
#include "ui/util/Anchoring.h"

#include <QtTest>

using namespace tabulon::ui;

class AnchoringTest : public QObject {
    Q_OBJECT
private slots:
    void arrangeFollowsTheHeldEdges_data() {
        QTest::addColumn<unsigned>("edges");
        QTest::addColumn<QRect>("expected");
        // Design rectangle 10,20 100x50; the client grew by 40 x 30.
        QTest::newRow("top left stays") << unsigned(AnchorTopLeft) << QRect(10, 20, 100, 50);
        QTest::newRow("left and right stretch")
            << unsigned(AnchorLeft | AnchorTop | AnchorRight) << QRect(10, 20, 140, 50);
        QTest::newRow("right alone moves")
            << unsigned(AnchorTop | AnchorRight) << QRect(50, 20, 100, 50);
        QTest::newRow("all four stretch both ways")
            << unsigned(AnchorAll) << QRect(10, 20, 140, 80);
        QTest::newRow("bottom alone moves down")
            << unsigned(AnchorLeft | AnchorBottom) << QRect(10, 50, 100, 50);
    }
    void arrangeFollowsTheHeldEdges() {
        QFETCH(unsigned, edges);
        QFETCH(QRect, expected);
        QCOMPARE(
            Anchoring::arrange(QRect(10, 20, 100, 50), Anchoring::sharesOf(edges), QSize(40, 30)),
            expected);
    }

    void aClientSmallerThanItsDesignNeverShrinksAControl() {
        QCOMPARE(Anchoring::arrange(QRect(10, 20, 100, 50), Anchoring::sharesOf(AnchorAll),
                                    QSize(-40, -30)),
                 QRect(10, 20, 100, 50));
    }

    void stackedControlsShareTheGrowth() {
        QWidget client;
        client.resize(200, 200);
        auto* upper = new QWidget(&client);
        upper->setGeometry(0, 0, 100, 90);
        auto* lower = new QWidget(&client);
        lower->setGeometry(0, 110, 100, 90);
        auto* anchoring = new Anchoring(&client);
        anchoring->anchor(upper, Anchoring::Shares{0, 0, 0, 0.5});
        anchoring->anchor(lower, Anchoring::Shares{0, 0.5, 0, 1});
        QCOMPARE(client.minimumSize(), QSize(200, 200));

        client.show(); // a hidden widget gets its resize event only when shown
        client.resize(300, 400);
        QCOMPARE(upper->geometry(), QRect(0, 0, 100, 190));
        QCOMPARE(lower->geometry(), QRect(0, 210, 100, 190));
    }
};

QTEST_MAIN(AnchoringTest)
#include "test_anchoring.moc"
