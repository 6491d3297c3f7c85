// The presence report: "idle-secs" then "away-secs" about once a second, on the event loop's turn
// that a timer of the program wakes anyway, through every failed emission, until the monitor is
// destroyed; and the idle watch that keeps the figure current on a thread of its own, asking its
// source only when the source gives notice.
#include <QtTest>

#include <unistd.h>

#include <atomic>
#include <limits>
#include <thread>

#include "host/IdleWatch.h"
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
        host.record({"idle-secs", "away-secs"});
        // Both the owner and a mirror listen; only the owner takes the figures in.
        store::Store owner(host.bridge("strip"), nullptr);
        owner.start(store::StoreRole::Owner);
        store::Store mirror(host.bridge("panel"), nullptr);
        mirror.start(store::StoreRole::Mirror);

        const std::thread::id loopThread = std::this_thread::get_id();
        std::atomic<bool> emittedElsewhere{false};
        host::EventBus& bus = host.shell.bus();
        host::PresenceMonitor monitor([&](const std::string& event, Payload payload) {
            if (std::this_thread::get_id() != loopThread) emittedElsewhere = true;
            bus.emitEvent(event, std::move(payload));
        });
        monitor.start();
        // The sleep comes first: nothing in the first half second.
        QTest::qWait(500);
        QCOMPARE(host.events.size(), std::size_t(0));
        QTRY_VERIFY_WITH_TIMEOUT(host.events.size() >= 4, 3000);

        QVERIFY(!emittedElsewhere);
        for (std::size_t i = 0; i < 4; ++i) {
            QCOMPARE(host.events[i].first, std::string(i % 2 == 0 ? "idle-secs" : "away-secs"));
            const nlohmann::json& payload = host.events[i].second.json();
            QVERIFY(payload.is_number_unsigned());
            QCOMPARE(payload.get<std::uint64_t>(), std::uint64_t(0));
        }
        QCOMPARE(owner.intakeCounters().idleRun, 0LL);
        QCOMPARE(owner.intakeCounters().awayRun, 0.0);
    }

    // The report rides on the turn of a timer that wakes the program anyway (the owner's tick),
    // whatever the phase between the two at the start, rather than waking it once more.
    void theReportComesOnTheTurnOfTheTick() {
        constexpr int kPeriodMs = 100;
        QElapsedTimer clock;
        clock.start();
        std::vector<qint64> ticks;
        std::vector<qint64> reports;
        host::PresenceMonitor monitor(
            [&](const std::string& event, Payload) {
                if (event == "idle-secs") reports.push_back(clock.nsecsElapsed());
            },
            &host::PresenceMonitor::noProbe, std::chrono::milliseconds(kPeriodMs));
        monitor.start();
        QTimer tick;
        tick.setTimerType(Qt::PreciseTimer);
        tick.setInterval(kPeriodMs);
        QObject::connect(&tick, &QTimer::timeout, [&] { ticks.push_back(clock.nsecsElapsed()); });
        // 40 % of a period out of phase: a report of its own would come 40 ms from every tick.
        QTimer::singleShot(kPeriodMs * 4 / 10, &tick, [&] { tick.start(); });
        // A loop that only the two wake, as the program's is with every window hidden.
        QEventLoop loop;
        QTimer::singleShot(kPeriodMs * 25, &loop, &QEventLoop::quit);
        loop.exec();
        QVERIFY2(reports.size() >= 20, qPrintable(QString::number(reports.size())));
        // In step from the second report on (the first comes before the tick's first turn):
        // the reports come in the wake of a tick, right before or after its handler. A loaded
        // machine may hold a tick back past the report's own deadline, which then wakes the loop
        // itself and falls in step again at the next turns: a few such reports are the design,
        // a report of its own beside every tick (40 ms away each time) is the fault.
        int onTick = 0;
        QStringList away;
        for (std::size_t i = 1; i < reports.size(); ++i) {
            qint64 nearest = std::numeric_limits<qint64>::max();
            for (qint64 t : ticks) nearest = std::min(nearest, std::abs(reports[i] - t));
            if (nearest < 10'000'000)
                ++onTick;
            else
                away << QString::number(i) + ": " + QString::number(nearest / 1'000'000) + " ms";
        }
        QVERIFY2(away.size() <= int(reports.size()) / 4, qPrintable(away.join(", ")));
        QVERIFY(onTick >= int(reports.size()) * 3 / 4 - 1);
    }

    // Without another turn of the loop the report wakes it itself, a little after the period.
    void withoutATickTheReportComesAnyway() {
        std::vector<qint64> reports;
        QElapsedTimer clock;
        clock.start();
        host::PresenceMonitor monitor(
            [&](const std::string& event, Payload) {
                if (event == "away-secs") reports.push_back(clock.elapsed());
            },
            &host::PresenceMonitor::noProbe, 50ms);
        monitor.start();
        QEventLoop loop;
        QTimer::singleShot(600, &loop, &QEventLoop::quit);
        loop.exec();
        QVERIFY2(reports.size() >= 8 && reports.size() <= 12,
                 qPrintable(QString::number(reports.size())));
        for (std::size_t i = 1; i < reports.size(); ++i) QVERIFY(reports[i] - reports[i - 1] >= 45);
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

    void destroyingTheMonitorStopsIt() {
        std::atomic<int> calls{0};
        {
            host::PresenceMonitor monitor([&](const std::string&, Payload) { ++calls; },
                                          &host::PresenceMonitor::noProbe, 20ms);
            monitor.start();
            QTRY_VERIFY(calls >= 2);
        }
        const int after = calls;
        QTest::qWait(100);
        QCOMPARE(int(calls), after);
    }
};

QTEST_MAIN(TestPresenceMonitor)
#include "TestPresenceMonitor.moc"
