// Away periods: from the system's lock and sleep notifications, heard on a private D-Bus only
// from the services that own their names, and from the time since boot running ahead of the
// monotonic clock, reported once per round.
#include <QtTest>

#include "PrivateBus.h"
#include "host/AwayPeriod.h"
#include "host/platform/linux/AwayProbe.h"

using namespace stintbar;
using host::AwayPeriod;
using Cause = host::AwayPeriod::Cause;

namespace {

// A machine that a test can make sleep: monotonic time stands still while the time since boot
// and the wall clock move. The wall clock can also be set; the period never reads it.
struct TestClock {
    // Times are in milliseconds. The boot clock starts 4000 ms ahead of the monotonic one, so only
    // a growth of that gap can mean sleep: a period that took the gap itself would report 604
    // instead of 600 in the first row of rounds().
    std::int64_t wall = 1'797'328'800'000;
    std::int64_t boot = 9'000;
    std::int64_t monotonic = 5'000;

    // The functions read the members through this, so the TestClock must stay in place for as long
    // as a period uses them. The time since boot comes first and the monotonic time second; both
    // have the same type, so the compiler would not notice a swap.
    host::PresenceClock clock() {
        return {[this] { return boot; }, [this] { return monotonic; }};
    }
    // Awake, both counters move together and the gap between them stays as it was.
    void pass(std::int64_t ms) {
        wall += ms;
        boot += ms;
        monotonic += ms;
    }
    // Asleep, only the time since boot moves on, so the gap grows by exactly ms.
    void sleep(std::int64_t ms) {
        wall += ms;
        boot += ms;
    }
};

}  // namespace

// rounds() drives AwayPeriod alone with simulated clocks and without a bus. The other tests give a
// DBusAwayProbe a shared AwayPeriod and watch its away() while signals arrive.
class TestAwayProbe : public QObject {
    Q_OBJECT
private slots:
    // Each step: "pass N" (seconds awake), "sleep N" (seconds asleep), "set N" (the wall clock
    // set by N seconds), "lock"/"unlock"/"suspend"/"resume" (notifications), "round" (one report,
    // whose figure is collected).
    void rounds_data() {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QList<quint64>>("reports");
        // Reports are in whole seconds, one for each "round" step. The third round finds that the
        // gap has grown by 600 s; the second spent awake is not added, and the next round is back
        // at 0.
        QTest::newRow("a sleep of 10 minutes without any notification")
            << QStringList{"round",  "pass 1", "round",  "sleep 600",
                           "pass 1", "round",  "pass 1", "round"}
            << QList<quint64>{0, 0, 600, 0};
        // The limit itself still counts as awake: exactly 30 s gives 0.
        QTest::newRow("a jump of 30 s or less is no sleep")
            << QStringList{"round", "sleep 30", "pass 1", "round"} << QList<quint64>{0, 0};
        QTest::newRow("the wall clock set back, or forward by hand while awake, is no sleep")
            << QStringList{"round", "set -3600", "pass 1", "round", "set 20", "pass 1", "round"}
            << QList<quint64>{0, 0, 0};
        QTest::newRow("the wall clock set 3 h forward is no sleep")
            << QStringList{"round", "pass 1", "set 10800", "pass 1", "round", "pass 1", "round"}
            << QList<quint64>{0, 0, 0};
        // While locked, the figure is the time since the lock: 1, then 1 + 10 = 11. At the unlock
        // it stops at 11 + 9 = 20, so the 0.6 s that pass before the round are not included.
        QTest::newRow("a lock of 20 s: growing figures, then its length once, then 0")
            << QStringList{"round",  "lock",   "pass 1",   "round", "pass 10", "round",
                           "pass 9", "unlock", "pass 0.6", "round", "pass 1",  "round"}
            << QList<quint64>{0, 1, 11, 20, 0};
        // No time has passed since the lock, yet the report is 1, because 0 would say that nobody
        // is away.
        QTest::newRow("a period just begun already counts")
            << QStringList{"round", "lock", "round"} << QList<quint64>{0, 1};
        // The period lasted 0.5 s and is over before the round; it is kept for that round and
        // reported as 1, not 0.
        QTest::newRow("lock and unlock between two rounds are still reported")
            << QStringList{"round",  "pass 0.2", "lock",  "pass 0.5",
                           "unlock", "pass 0.3", "round", "round"}
            << QList<quint64>{0, 1, 0};
        // The sleep shows up twice, as a notification and as a gap of 3600 s between the clocks.
        // The report must be 3600, not 7200.
        QTest::newRow("an announced sleep is counted once, with the time it slept")
            << QStringList{"round",  "pass 1", "suspend", "sleep 3600",
                           "resume", "pass 1", "round",   "round"}
            << QList<quint64>{0, 3600, 0};
        // The sleep falls inside the lock and extends it: 5, then 5 + 600 + 2 = 607, then 607 + 3
        // = 610 at the unlock. It gets no report of its own.
        QTest::newRow("locked, then asleep, then unlocked: one period")
            << QStringList{"round",  "lock",  "pass 5", "round",  "suspend", "sleep 600", "resume",
                           "pass 2", "round", "pass 3", "unlock", "round",   "round"}
            << QList<quint64>{0, 5, 607, 610, 0};
        // A cause is either set or not and is not counted, so one unlock ends two locks.
        QTest::newRow("a cause set twice ends with one end")
            << QStringList{"round", "lock", "lock", "pass 2", "unlock", "round", "round"}
            << QList<quint64>{0, 2, 0};
        // After the unlock the announced sleep still holds the period open, so it grows from 3 to
        // 4 before the resume ends it.
        QTest::newRow("locked and asleep: away until both end")
            << QStringList{"round", "lock",   "suspend", "pass 3", "unlock",
                           "round", "pass 1", "resume",  "round",  "round"}
            << QList<quint64>{0, 3, 4, 0};
    }
    void rounds() {
        QFETCH(QStringList, steps);
        QFETCH(QList<quint64>, reports);
        TestClock clock;
        // The period calls into clock, which is therefore declared first and destroyed last.
        AwayPeriod period(clock.clock());
        QList<quint64> got;
        for (const QString& step : steps) {
            const QStringList parts = step.split(' ');
            // Evaluated only by steps that carry a number. Fractions are allowed, and rounding
            // makes "0.6" exactly 600 ms whatever the floating-point product is.
            const auto ms = [&] { return std::llround(parts.value(1).toDouble() * 1000); };
            // A new kind of step needs its own branch here, because a word without one does
            // nothing.
            if (parts[0] == "round")
                got << period.round();
            else if (parts[0] == "pass")
                clock.pass(ms());
            else if (parts[0] == "sleep")
                clock.sleep(ms());
            else if (parts[0] == "set")
                clock.wall += ms();
            else if (parts[0] == "lock")
                period.begin(Cause::Locked);
            else if (parts[0] == "unlock")
                period.end(Cause::Locked);
            else if (parts[0] == "suspend")
                period.begin(Cause::Asleep);
            else if (parts[0] == "resume")
                period.end(Cause::Asleep);
        }
        // Comparing whole lists also checks that there is one figure for each round.
        QCOMPARE(got, reports);
    }

    void screenSaversAreHeardFromTheirOwnersOnly_data() {
        QTest::addColumn<QString>("service");
        QTest::addColumn<QString>("path");
        QTest::newRow("freedesktop") << "org.freedesktop.ScreenSaver"
                                     << "/ScreenSaver";
        // The same service may send its signal from either of two paths, so both are tried.
        QTest::newRow("freedesktop, long path") << "org.freedesktop.ScreenSaver"
                                                << "/org/freedesktop/ScreenSaver";
        QTest::newRow("GNOME") << "org.gnome.ScreenSaver"
                               << "/org/gnome/ScreenSaver";
        QTest::newRow("MATE") << "org.mate.ScreenSaver"
                              << "/org/mate/ScreenSaver";
        QTest::newRow("Cinnamon") << "org.cinnamon.ScreenSaver"
                                  << "/org/cinnamon/ScreenSaver";
        QTest::newRow("Xfce") << "org.xfce.ScreenSaver"
                              << "/org/xfce/ScreenSaver";
    }
    void screenSaversAreHeardFromTheirOwnersOnly() {
        QFETCH(QString, service);
        QFETCH(QString, path);
        testing::PrivateBus bus;
        testing::FakeServices services(bus);
        // The name has an owner before the probe starts, and the test keeps its own pointer to the
        // period so that it can watch what the probe changes.
        services.own(service);
        auto period = std::make_shared<AwayPeriod>();
        host::DBusAwayProbe probe(period, bus.connect("probe-session"),
                                  bus.connect("probe-system"));

        // Any other client of the bus may send the same signal: it is not the screen saver.
        QDBusConnection intruder = bus.connect("intruder");
        // Path, interface, signal and argument equal the real ones; only the sender differs.
        testing::FakeServices::send(intruder, path, service, "ActiveChanged", {true});
        // An ignored signal leaves nothing to wait for, so the bus gets a fixed time to deliver
        // it. Without this wait the next check could pass before the signal had arrived.
        QTest::qWait(300);
        QVERIFY(!period->away());

        // This also shows that the probe is listening, without which the check above would pass
        // for nothing.
        services.signal(path, service, "ActiveChanged", {true});
        QTRY_VERIFY(period->away());
        // The other direction: a stranger must not be able to end a lock either.
        testing::FakeServices::send(intruder, path, service, "ActiveChanged", {false});
        QTest::qWait(300);
        QVERIFY(period->away());
        services.signal(path, service, "ActiveChanged", {false});
        QTRY_VERIFY(!period->away());
    }

    void logindLockOfThisSessionAndSleep_data() {
        QTest::addColumn<bool>("processHasSession");
        QTest::addColumn<QStringList>("asked");
        QTest::newRow("the process's session") << true << QStringList{"GetSessionByPID 4242"};
        // A process that belongs to no session makes the first question fail; only then does the
        // probe ask for "auto".
        QTest::newRow("outside a session: the user's graphical one")
            << false << QStringList{"GetSessionByPID 4242", "GetSession auto"};
    }
    void logindLockOfThisSessionAndSleep() {
        QFETCH(bool, processHasSession);
        QFETCH(QStringList, asked);
        testing::PrivateBus bus;
        testing::FakeServices services(bus);
        // Set before the service starts, so that the probe's first question already meets the
        // wanted answer.
        services.logind.processHasSession = processHasSession;
        services.startLogind();
        auto period = std::make_shared<AwayPeriod>();
        host::DBusAwayProbe probe(period, bus.connect("probe-session"), bus.connect("probe-system"),
                                  4242);
        // The spy is attached after the constructor has returned, so this relies on the session
        // being found later, when QTRY_COMPARE runs the event loop.
        QSignalSpy found(&probe, &host::DBusAwayProbe::sessionFound);
        QTRY_COMPARE(found.size(), 1);
        QCOMPARE(probe.sessionPath(), QString(testing::FakeLogind::kSessionPath));
        // The order and number of the calls count: with a session of its own, the process must not
        // cause the second question.
        QCOMPARE(services.logind.calls, asked);

        const QString session = "org.freedesktop.login1.Session";
        // Another session's lock is not ours.
        services.signal("/org/freedesktop/login1/session/_7", session, "Lock");
        QTest::qWait(300);
        QVERIFY(!period->away());
        services.signal(testing::FakeLogind::kSessionPath, session, "Lock");
        QTRY_VERIFY(period->away());
        services.signal(testing::FakeLogind::kSessionPath, session, "Unlock");
        QTRY_VERIFY(!period->away());

        const QString manager = "org.freedesktop.login1.Manager";
        // The argument is true just before the machine sleeps and false after it wakes.
        services.signal("/org/freedesktop/login1", manager, "PrepareForSleep", {true});
        QTRY_VERIFY(period->away());
        services.signal("/org/freedesktop/login1", manager, "PrepareForSleep", {false});
        QTRY_VERIFY(!period->away());
    }

    void aLockEndsWhicheverServiceEndsIt() {
        // Desktops that lock on logind's request end the lock with their screen saver's signal
        // only: the lock must not outlive the lock screen.
        testing::PrivateBus bus;
        testing::FakeServices services(bus);
        services.startLogind();
        services.own("org.gnome.ScreenSaver");
        auto period = std::make_shared<AwayPeriod>();
        host::DBusAwayProbe probe(period, bus.connect("probe-session"),
                                  bus.connect("probe-system"));
        // Waiting for the session comes first, because the probe cannot match a Lock signal to a
        // session it does not know yet.
        QSignalSpy found(&probe, &host::DBusAwayProbe::sessionFound);
        QTRY_COMPARE(found.size(), 1);
        services.signal(testing::FakeLogind::kSessionPath, "org.freedesktop.login1.Session",
                        "Lock");
        services.signal("/org/gnome/ScreenSaver", "org.gnome.ScreenSaver", "ActiveChanged", {true});
        QTRY_VERIFY(period->away());
        // No Unlock is sent. Both services report the same lock, so this signal alone has to end
        // it; separate causes for the two would leave the period open.
        services.signal("/org/gnome/ScreenSaver", "org.gnome.ScreenSaver", "ActiveChanged",
                        {false});
        QTRY_VERIFY(!period->away());
    }

    void withoutBusesTheProbeStaysQuietlyPresent() {
        auto period = std::make_shared<AwayPeriod>();
        // The messages must be announced before the constructor prints them. QtTest also fails the
        // test if an announced message does not come, so the warnings themselves are required.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("no D-Bus session bus"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("no D-Bus system bus"));
        // A name under which no connection was opened gives an unconnected QDBusConnection.
        host::DBusAwayProbe probe(period, QDBusConnection(QStringLiteral("not connected")),
                                  QDBusConnection(QStringLiteral("not connected either")));
        QVERIFY(!period->away());
        QCOMPARE(period->round(), quint64(0));
    }
};

// An application object is needed for the event loop that delivers the D-Bus signals.
QTEST_MAIN(TestAwayProbe)
#include "TestAwayProbe.moc"
