// Idle time with the real program: a minute and more without any input opens an idle period
// that the saved state shows running, and the next pointer move closes it into today's idle
// days. The program hears D-Bus only on a bus of the test's own.
#include <QtTest>

#include "../host/PrivateBus.h"
#include "E2e.h"
#include "ui/core/TrackerState.h"
#include "ui/store/Persistence.h"

using namespace stintbar;
using namespace stintbar::e2e;

class TestIdle : public QObject {
    Q_OBJECT
private slots:
    void aMinuteWithoutInputIsIdleTimeUntilThePointerMoves() {
        testing::PrivateBus bus;
        Program program;
        program.setEnvironment("DBUS_SESSION_BUS_ADDRESS", bus.address);
        program.setEnvironment("DBUS_SYSTEM_BUS_ADDRESS", bus.address);
        program.setStorageValue("cs:settings", nlohmann::json({{"idleThresholdMin", 1}}).dump());
        program.setStorageValue(store::kStateKey, oneRequestState(false));
        // A real move (the pointer may rest where an earlier test left it): the display's idle
        // time starts from here.
        run("xdotool", {"mousemove", "7", "702"});
        run("xdotool", {"mousemove", "5", "700"});
        QVERIFY2(program.start(), qPrintable(program.output()));

        // No input from here on: after the threshold the period runs and the periodic save
        // (every 10 s) carries it.
        std::optional<core::TrackerState> s;
        QVERIFY2(waitFor(
                     [&] {
                         s = storedState(program);
                         return s && s->idleLive >= 60;
                     },
                     90000),
                 qPrintable(program.output()));
        QVERIFY(s->idleDays.empty());
        // Idle time keeps accruing until the user decides. The idle period began at the last
        // move, a moment before the program started; the request collects from the start.
        QVERIFY2(s->requests[0].held >= 600 + s->idleLive - 10,
                 qPrintable(
                     QStringLiteral("held %1, idle %2").arg(s->requests[0].held).arg(s->idleLive)));

        run("xdotool", {"mousemove", "400", "300"});
        QVERIFY2(waitFor(
                     [&] {
                         s = storedState(program);
                         return s && s->idleLive == 0 && s->idleDays.count(today());
                     },
                     25000),
                 qPrintable(program.output()));
        QVERIFY2(s->idleDays.at(today()) >= 60,
                 qPrintable(QString::number(s->idleDays.at(today()))));
        QVERIFY(s->idleDays.size() == 1);
        QVERIFY(!program.output().contains("presence: no"));
        QCOMPARE(program.stop(), 0);
    }
};

QTEST_MAIN(TestIdle)
#include "TestIdle.moc"
