// Away time from the probe to the owner's state: a screen saver's lock on a private bus stops
// accrual and books its length into today's away days, and a sleep that only the clocks saw is
// booked as an away period of its length.
#include <QtTest>

#include <atomic>

#include "PrivateBus.h"
#include "host/PresenceMonitor.h"
#include "host/platform/linux/AwayProbe.h"
#include "support/RequestBuilder.h"
#include "support/RunningClock.h"
#include "support/TestHost.h"
#include "ui/store/Store.h"

using namespace stintbar;
using namespace std::chrono_literals;

namespace {

core::TrackerState oneActiveRequest() {
    core::TrackerState s;
    s.requests = {testing::request("T100").project("Projekt").desc("Popis").held(100).build()};
    return s;
}

// The owner of the state listening to a monitor whose away figure comes from `period`.
struct Rig {
    testing::TestHost host;
    // The owner's ticks accrue the monotonic time that really passes.
    testing::RunningClock clock{testing::kTestNowMs, "2026-12-15"};
    app::HostBridgeAdapter bridge{host.shell, "strip", host.storage, clock};
    store::Store owner{bridge, nullptr};
    std::unique_ptr<host::PresenceMonitor> monitor;

    explicit Rig(std::shared_ptr<host::AwayPeriod> period,
                 std::chrono::milliseconds round = std::chrono::seconds(1)) {
        owner.start(store::StoreRole::Owner);
        owner.setTrackerState(oneActiveRequest(), false, true);
        host::EventBus* bus = &host.shell.bus();
        monitor = std::make_unique<host::PresenceMonitor>(
            [bus](const std::string& event, Payload payload) {
                bus->emitEvent(event, std::move(payload));
            },
            [period] {
                return host::PresenceFigures{0, period->round()};
            },
            round);
        monitor->start();
    }
    double held() const { return owner.currentState().requests[0].held; }
    double awayToday() const {
        const auto& days = owner.currentState().awayDays;
        auto it = days.find("2026-12-15");
        return it == days.end() ? 0 : it->second;
    }
};

}  // namespace

class TestPresenceAway : public QObject {
    Q_OBJECT
private slots:
    void aLockedScreenStopsAccrualAndIsBookedAsAwayTime() {
        testing::PrivateBus bus;
        testing::FakeServices services(bus);
        services.own("org.freedesktop.ScreenSaver");
        auto period = std::make_shared<host::AwayPeriod>();
        host::DBusAwayProbe probe(period, bus.connect("probe-session"),
                                  bus.connect("probe-system"));
        Rig rig(period);
        QTRY_VERIFY(rig.held() >= 101);  // tracking runs

        // The lock lasts from one signal to the other.
        QElapsedTimer locked;
        locked.start();
        services.signal("/ScreenSaver", "org.freedesktop.ScreenSaver", "ActiveChanged", {true});
        QTRY_VERIFY_WITH_TIMEOUT(rig.owner.currentState().away, 3000);
        const double heldWhenAway = rig.held();
        QTest::qWait(20000 - locked.elapsed());
        QCOMPARE(rig.held(), heldWhenAway);
        QVERIFY(rig.owner.currentState().away);
        QCOMPARE(rig.awayToday(), 0.0);

        const double lockedSeconds = locked.elapsed() / 1000.0;
        services.signal("/ScreenSaver", "org.freedesktop.ScreenSaver", "ActiveChanged", {false});
        QTRY_VERIFY_WITH_TIMEOUT(!rig.owner.currentState().away, 3000);
        // About 20 s: from the signal to the first round that saw it, up to one round late.
        QVERIFY2(std::abs(rig.awayToday() - lockedSeconds) <= 2,
                 qPrintable(
                     QString("%1 booked for %2 s locked").arg(rig.awayToday()).arg(lockedSeconds)));
        QVERIFY(rig.awayToday() >= 19);
        // Accrual goes on, from where it stopped.
        QTRY_VERIFY(rig.held() > heldWhenAway);
        QVERIFY(rig.held() < heldWhenAway + 3);
    }

    void aSleepSeenOnlyByTheClocksIsAnAwayPeriodOfItsLength() {
        std::atomic<std::int64_t> slept{0};
        host::PresenceClock clock = host::PresenceClock::system();
        auto boot = clock.sinceBootMs;
        clock.sinceBootMs = [boot, &slept] { return boot() + slept.load(); };
        auto period = std::make_shared<host::AwayPeriod>(clock);
        Rig rig(period, 50ms);
        QTest::qWait(200);
        slept = 10 * 60 * 1000;  // the machine wakes up 10 minutes later
        QTRY_COMPARE(rig.awayToday(), 600.0);
        QVERIFY(!rig.owner.currentState().away);
    }
};

QTEST_MAIN(TestPresenceAway)
#include "TestPresenceAway.moc"
