// The presence report: "idle-secs" then "away-secs" about once a second, from its own thread,
// through every failed emission, until the monitor is destroyed.
#include <QtTest>

#include <atomic>
#include <thread>

#include "host/PresenceMonitor.h"
#include "support/TestHost.h"
#include "ui/store/Store.h"

using namespace stintbar;
using namespace std::chrono_literals;

class TestPresenceMonitor : public QObject {
    Q_OBJECT
private slots:
    void reportsIdleThenAwayEverySecondToEveryWindow() {
        testing::TestHost host;
        // Recording begins before the monitor starts, so the first event is sure to be captured
        // and the even positions are idle figures.
        host.record({"idle-secs", "away-secs"});
        // Both the owner and a mirror listen; only the owner takes the figures in.
        store::Store owner(host.bridge("strip"), nullptr);
        owner.start(store::StoreRole::Owner);
        store::Store mirror(host.bridge("panel"), nullptr);
        mirror.start(store::StoreRole::Mirror);

        const std::thread::id loopThread = std::this_thread::get_id();
        // Atomic because the monitor's thread writes it while this thread runs the event loop.
        std::atomic<bool> emittedOnLoopThread{false};
        host::EventBus& bus = host.shell.bus();
        host::PresenceMonitor monitor([&](const std::string& event, Payload payload) {
            if (std::this_thread::get_id() == loopThread) emittedOnLoopThread = true;
            bus.emitEvent(event, std::move(payload));
        });
        monitor.start();
        // The sleep comes first: nothing in the first half second.
        QTest::qWait(500);
        QCOMPARE(host.events.size(), std::size_t(0));
        // Four events are two rounds, due after about 2 s, so the limit leaves about half a second
        // to spare.
        QTRY_VERIFY_WITH_TIMEOUT(host.events.size() >= 4, 3000);

        QVERIFY(!emittedOnLoopThread);
        for (std::size_t i = 0; i < 4; ++i) {
            QCOMPARE(host.events[i].first, std::string(i % 2 == 0 ? "idle-secs" : "away-secs"));
            const nlohmann::json& payload = host.events[i].second.json();
            // The payload has to be stored as an unsigned JSON number; a signed zero would compare
            // equal but fail here.
            QVERIFY(payload.is_number_unsigned());
            QCOMPARE(payload.get<std::uint64_t>(), std::uint64_t(0));
        }
        QCOMPARE(owner.intakeCounters().idleRun, 0LL);
        QCOMPARE(owner.intakeCounters().awayRun, 0.0);
    }

    void failedEmissionsDoNotStopTheReport() {
        std::atomic<int> calls{0};
        std::atomic<int> delivered{0};
        // The monitor is declared after the counters it captures by reference, so it is destroyed,
        // and its thread stopped, before they go.
        host::PresenceMonitor monitor(
            [&](const std::string&, Payload) {
                // The first two emissions and every "third" one fail.
                const int n = ++calls;
                // Calls 1, 2, 3, 6 and 9 throw, while 4, 5, 7, 8, 10 and 11 get through, so six
                // deliveries need eleven calls. The figures function throws as well, each time it
                // is asked, and must not end the report either.
                if (n <= 2 || n % 3 == 0) throw std::runtime_error("shell shutting down");
                ++delivered;
            },
            []() -> host::PresenceFigures { throw std::runtime_error("probe failed"); }, 20ms);
        monitor.start();
        QTRY_VERIFY(delivered >= 6);
    }

    void probeFiguresAreSentAsWholeSeconds() {
        testing::TestHost host;
        host.record({"idle-secs", "away-secs"});
        host::EventBus& bus = host.shell.bus();
        host::PresenceMonitor monitor(
            [&](const std::string& e, Payload p) { bus.emitEvent(e, std::move(p)); },
            [] {
                // 4000000000 is above 2147483647, so a signed 32-bit step anywhere on the way
                // would spoil it. The two different figures also show that idle and away are not
                // swapped.
                return host::PresenceFigures{75, 4000000000ULL};
            },
            20ms);
        monitor.start();
        QTRY_VERIFY(host.events.size() >= 2);
        QCOMPARE(host.events[0].second.json().get<std::uint64_t>(), std::uint64_t(75));
        QCOMPARE(host.events[1].second.json().get<std::uint64_t>(), std::uint64_t(4000000000ULL));
    }

    void destroyingTheMonitorStopsItPromptly() {
        std::atomic<int> calls{0};
        QElapsedTimer timer;
        {
            host::PresenceMonitor monitor([&](const std::string&, Payload) { ++calls; });
            monitor.start();
            // Started right after the monitor, which is then in its first sleep; its destructor
            // has to interrupt that sleep.
            timer.start();
        }
        QVERIFY(timer.elapsed() < 900);  // not waiting out the second of sleep
        const int after = calls;
        // Longer than the one-second round, so a thread that was still alive would have called
        // again by now.
        QTest::qWait(1200);
        QCOMPARE(int(calls), after);
    }
};

QTEST_MAIN(TestPresenceMonitor)
#include "TestPresenceMonitor.moc"
