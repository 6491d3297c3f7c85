// Czech plural forms and durations as a screen reader says them.
#include <QtTest>

#include <cmath>

#include "ui/core/SpokenTime.h"

using namespace stintbar::core;

class TestSpokenTime : public QObject {
    Q_OBJECT
private slots:
    void plural_data() {
        QTest::addColumn<long long>("count");
        QTest::addColumn<QString>("form");
        QTest::newRow("0") << 0LL << "minut";
        QTest::newRow("1") << 1LL << "minuta";
        QTest::newRow("2") << 2LL << "minuty";
        QTest::newRow("4") << 4LL << "minuty";
        QTest::newRow("5") << 5LL << "minut";
        QTest::newRow("11") << 11LL << "minut";
        // Czech takes the many form for 21–24 too: "22 minut", unlike Russian or Polish.
        QTest::newRow("22") << 22LL << "minut";
        QTest::newRow("-2") << -2LL << "minuty";
    }
    void plural() {
        QFETCH(long long, count);
        QFETCH(QString, form);
        QCOMPARE(QString::fromUtf8(czechPlural(count, "minuta", "minuty", "minut")), form);
    }

    void duration_data() {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("spoken");
        QTest::newRow("nothing") << 0.0 << "0 minut";
        QTest::newRow("negative") << -30.0 << "0 minut";
        QTest::newRow("NaN") << std::nan("") << "0 minut";
        QTest::newRow("one second") << 1.0 << "1 sekunda";
        QTest::newRow("seconds") << 45.0 << "45 sekund";
        QTest::newRow("a minute") << 60.0 << "1 minuta";
        QTest::newRow("seconds past a minute are not said") << 119.0 << "1 minuta";
        QTest::newRow("half a second rounds up into the minute") << 59.5 << "1 minuta";
        QTest::newRow("3 minutes") << 180.0 << "3 minuty";
        QTest::newRow("1 h 5 min") << 3900.0 << "1 hodina 5 minut";
        QTest::newRow("2 h") << 7200.0 << "2 hodiny";
        QTest::newRow("5 h 1 min") << 18060.0 << "5 hodin 1 minuta";
        QTest::newRow("huge") << 1e300 << "277777777777 hodin 46 minut";
    }
    void duration() {
        QFETCH(double, seconds);
        QFETCH(QString, spoken);
        QCOMPARE(QString::fromStdString(spokenDuration(seconds)), spoken);
    }
};

QTEST_APPLESS_MAIN(TestSpokenTime)
#include "TestSpokenTime.moc"
