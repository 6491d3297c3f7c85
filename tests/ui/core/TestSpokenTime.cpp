// Durations as a screen reader says them, with Czech plural forms.
#include <QtTest>

#include <cmath>

#include "ui/core/SpokenTime.h"

using namespace stintbar::core;

// Each row passes through spokenDuration as a double and is compared as text, so rounding, choice
// of units and Czech word forms are checked together. The rows fix the rules: zero, negative and
// NaN input read as "0 minut", and seconds are said below one minute only.
class TestSpokenTime : public QObject {
    Q_OBJECT
private slots:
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
        // Rounding comes before the unit is chosen: 59.5 becomes 60 and reads as a minute, not as
        // 60 seconds.
        QTest::newRow("half a second rounds up into the minute") << 59.5 << "1 minuta";
        QTest::newRow("3 minutes") << 180.0 << "3 minuty";
        QTest::newRow("1 h 5 min") << 3900.0 << "1 hodina 5 minut";
        QTest::newRow("2 h") << 7200.0 << "2 hodiny";
        QTest::newRow("5 h 1 min") << 18060.0 << "5 hodin 1 minuta";
        // The value is capped rather than overflowing: 277777777777 h 46 min is 999999999999960 s,
        // which is 1e15 s with the last 40 s unsaid.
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
