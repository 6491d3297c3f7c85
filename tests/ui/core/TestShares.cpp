// Shares in per cent as the views show them, what a share of an amount comes to, and the split
// bar's drag between neighbours.
#include <QtTest>

#include <cmath>
#include <limits>

#include "ui/core/Shares.h"

using namespace stintbar::core;

class TestShares : public QObject {
    Q_OBJECT
private slots:
    void wholeShare_data() {
        QTest::addColumn<double>("part");
        QTest::addColumn<double>("whole");
        QTest::addColumn<double>("exact");
        QTest::addColumn<int>("shown");
        QTest::newRow("a quarter") << 900.0 << 3600.0 << 25.0 << 25;
        QTest::newRow("all") << 3600.0 << 3600.0 << 100.0 << 100;
        QTest::newRow("one third rounds down") << 1.0 << 3.0 << 100.0 / 3 << 33;
        QTest::newRow("two thirds rounds up") << 2.0 << 3.0 << 200.0 / 3 << 67;
        // Halves go upward in every view, as the duration formats do.
        QTest::newRow("12.5 % reads 13") << 1.0 << 8.0 << 12.5 << 13;
        QTest::newRow("0.5 % reads 1") << 1.0 << 200.0 << 0.5 << 1;
        QTest::newRow("just below a half") << 0.4999 << 100.0 << 0.4999 << 0;
        QTest::newRow("nothing of something") << 0.0 << 60.0 << 0.0 << 0;
        // Nothing to share: every row reads 0 %.
        QTest::newRow("whole 0") << 0.0 << 0.0 << 0.0 << 0;
        QTest::newRow("part of a whole 0") << 30.0 << 0.0 << 0.0 << 0;
        QTest::newRow("negative whole") << 30.0 << -10.0 << 0.0 << 0;
        QTest::newRow("whole not a number") << 30.0 << std::nan("") << 0.0 << 0;
    }
    void wholeShare() {
        QFETCH(double, part);
        QFETCH(double, whole);
        QFETCH(double, exact);
        QFETCH(int, shown);
        QCOMPARE(sharePercent(part, whole), exact);
        QCOMPARE(stintbar::core::wholeShare(part, whole), shown);
        QCOMPARE(stintbar::core::wholePercent(sharePercent(part, whole)), shown);
    }

    void wholePercent_data() {
        QTest::addColumn<double>("percent");
        QTest::addColumn<int>("shown");
        QTest::newRow("7 from 6.5") << 6.5 << 7;
        QTest::newRow("6 from 6.49") << 6.49 << 6;
        QTest::newRow("not a number") << std::nan("") << 0;
        // Stays defined far outside any share.
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << 1000000000;
    }
    void wholePercent() {
        QFETCH(double, percent);
        QFETCH(int, shown);
        QCOMPARE(stintbar::core::wholePercent(percent), shown);
    }

    void percentOf_data() {
        QTest::addColumn<double>("total");
        QTest::addColumn<double>("percent");
        QTest::addColumn<double>("seconds");
        QTest::newRow("10 min at 50 %") << 600.0 << 50.0 << 300.0;
        QTest::newRow("all") << 601.4 << 100.0 << 601.0;
        QTest::newRow("half a second rounds up") << 61.0 << 50.0 << 31.0;
        QTest::newRow("none") << 600.0 << 0.0 << 0.0;
    }
    void percentOf() {
        QFETCH(double, total);
        QFETCH(double, percent);
        QFETCH(double, seconds);
        QCOMPARE(stintbar::core::percentOf(total, percent), seconds);
    }

    void splitDrag_data() {
        QTest::addColumn<double>("shareA");
        QTest::addColumn<double>("joint");
        QTest::addColumn<double>("dx");
        QTest::addColumn<double>("heldA");
        QTest::addColumn<double>("heldB");
        // Total 1000 s on a 500 px bar: 5 px are 1 %.
        QTest::newRow("10 % to the right") << 40.0 << 100.0 << 50.0 << 500.0 << 500.0;
        QTest::newRow("no travel") << 40.0 << 60.0 << 0.0 << 400.0 << 200.0;
        QTest::newRow("fully left keeps 3 %") << 40.0 << 100.0 << -400.0 << 30.0 << 970.0;
        QTest::newRow("fully right keeps 3 % on B") << 40.0 << 100.0 << 900.0 << 970.0 << 30.0;
        // A pair below 6 % together: time moves between the two only, none below zero.
        QTest::newRow("small pair left") << 2.0 << 5.0 << -100.0 << 30.0 << 20.0;
        QTest::newRow("tiny pair") << 1.0 << 2.0 << 100.0 << 20.0 << 0.0;
    }
    void splitDrag() {
        QFETCH(double, shareA);
        QFETCH(double, joint);
        QFETCH(double, dx);
        QFETCH(double, heldA);
        QFETCH(double, heldB);
        const PairHeld r = stintbar::core::splitDrag(shareA, joint, 1000, dx, 500);
        QCOMPARE(r.heldA, heldA);
        QCOMPARE(r.heldB, heldB);
        // The pair's joint time stays what it was at the press.
        QCOMPARE(r.heldA + r.heldB, 1000 * joint / 100);
    }
};

QTEST_APPLESS_MAIN(TestShares)
#include "TestShares.moc"
