// The owner/mirror store across windows: broadcasts, late mirrors, forwarded actions, clocks.
#include <QtTest>

#include "support/RunningClock.h"
#include "support/TestHost.h"
#include "ui/store/Store.h"

using namespace stintbar;
using core::TrackerState;

namespace {
// The id is "id-" plus the number, such as "id-T1". The row is active and paused keeps its
// default, so the owner's tick can add to the held time.
TrackerState stateWith(const std::string& tno, double held) {
    TrackerState s;
    s.requests = std::vector<core::TrackedRequest>{{"id-" + tno,
                                                    tno,
                                                    "P",
                                                    "D",
                                                    std::string(""),
                                                    held,
                                                    0,
                                                    {{"2026-12-15", 1}},
                                                    core::RequestStatus::Active}};
    return s;
}
}  // namespace

class TestStoreSync : public QObject {
    Q_OBJECT
private slots:
    void roles() {
        QVERIFY(store::roleForLabel(std::nullopt) == store::StoreRole::Owner);
        QVERIFY(store::roleForLabel("strip") == store::StoreRole::Owner);
        QVERIFY(store::roleForLabel("panel") == store::StoreRole::Mirror);
        // The label is compared with its case: "Strip" is not "strip" and gives a mirror.
        QVERIFY(store::roleForLabel("Strip") == store::StoreRole::Mirror);
    }

    void changesInOneTurnGiveOneBroadcastWithTheFinalState() {
        testing::TestHost host;
        host.record({"cs:state"});
        store::Store owner(host.bridge("strip"), nullptr);
        owner.start(store::StoreRole::Owner);
        QTRY_COMPARE(host.count("cs:state"), 1);  // the start-up broadcast
        host.events.clear();

        owner.setTrackerState(stateWith("T1", 1));
        owner.setTrackerState(stateWith("T2", 2));
        owner.setTrackerState(stateWith("T3", 3));
        QCOMPARE(host.count("cs:state"), 0);  // nothing leaves within the turn
        QTRY_COMPARE(host.count("cs:state"), 1);
        // A second broadcast would come later than the first; the extra 20 ms give it time to show
        // up before the count is checked again.
        QTest::qWait(20);
        QCOMPARE(host.count("cs:state"), 1);
        // The broadcast carries the state as it is when sent, not as it was at the first change:
        // T3 is the last of the three.
        const auto& payload = host.events.front().second;
        QCOMPARE(QString::fromStdString(payload.json()["requests"][0]["tno"]), "T3");
    }

    void lateMirrorReceivesTheFullState() {
        testing::TestHost host;
        store::Store owner(host.bridge("strip"), nullptr);
        owner.start(store::StoreRole::Owner);
        owner.setTrackerState(stateWith("T42", 3600));
        // Lets the owner's broadcasts go out before the mirror exists, so that the mirror cannot
        // have got the row from one of these.
        QTest::qWait(30);

        store::Store mirror(host.bridge("main"), nullptr);
        int notified = 0;
        // Subscribed before the start, so the arrival of the first full state is counted. The
        // exact number of notices is left open.
        auto sub = mirror.subscribeState([&](const TrackerState&) { ++notified; });
        mirror.start(store::StoreRole::Mirror);
        QTRY_COMPARE(mirror.currentState().requests.size(), std::size_t(1));
        QCOMPARE(QString::fromStdString(mirror.currentState().requests[0].tno), "T42");
        QVERIFY(mirror.currentState() == owner.currentState());
        QVERIFY(notified >= 1);
    }

    void mirrorForwardsActionsAndKeepsItsCopy() {
        testing::TestHost host;
        store::Store owner(host.bridge("strip"), nullptr);
        owner.start(store::StoreRole::Owner);
        store::Store mirror(host.bridge("panel"), nullptr);
        mirror.start(store::StoreRole::Mirror);
        owner.setTrackerState(stateWith("T1", 10));
        QTRY_COMPARE(mirror.currentState().requests.size(), std::size_t(1));

        QSignalSpy ownerActions(&owner, &store::Store::actionDispatched);
        QSignalSpy mirrorActions(&mirror, &store::Store::actionDispatched);
        const TrackerState before = mirror.currentState();
        mirror.dispatchAction("pauseRow", {{"id", "id-T1"}});
        // Checked before the event loop turns: the mirror does not apply the action to its own
        // copy in advance but leaves it to the owner.
        QVERIFY(mirror.currentState() == before);
        QTRY_COMPARE(ownerActions.count(), 1);
        QCOMPARE(ownerActions.at(0).at(0).toString(), QString("pauseRow"));
        // Forwarding does not raise the signal on the mirror; it is the owner that dispatches the
        // action.
        QCOMPARE(mirrorActions.count(), 0);
    }

    void malformedEventsAreIgnored() {
        testing::TestHost host;
        store::Store owner(host.bridge("strip"), nullptr);
        owner.start(store::StoreRole::Owner);
        store::Store mirror(host.bridge("panel"), nullptr);
        mirror.start(store::StoreRole::Mirror);
        owner.setTrackerState(stateWith("T1", 10));
        QTRY_COMPARE(mirror.currentState().requests.size(), std::size_t(1));
        QSignalSpy ownerActions(&owner, &store::Store::actionDispatched);

        auto& bus = host.shell.bus();
        // The first two events have the wrong shape for a state, a list and a text where the rows
        // belong; the last two lack an action name. The mirror must keep its row and the owner
        // must dispatch nothing.
        bus.emitEvent("cs:state", nlohmann::json::array());
        bus.emitEvent("cs:state", nlohmann::json{{"requests", "nope"}});
        bus.emitEvent("cs:action", nlohmann::json{{"args", {}}});
        bus.emitEvent("cs:action", nlohmann::json(42));
        QTest::qWait(30);
        QCOMPARE(mirror.currentState().requests.size(), std::size_t(1));
        QCOMPARE(ownerActions.count(), 0);
    }

    // The tick accrues the monotonic time since the previous tick: a thread that was stopped
    // (SIGSTOP, a blocking call) loses nothing, and a step of the wall clock adds nothing but
    // moves the day on which the seconds land.
    void theTickAccruesTheTimeThatPassed_data() {
        QTest::addColumn<int>("stalledMs");
        QTest::addColumn<int>("wallStepMs");
        QTest::addColumn<QString>("dayAfter");
        QTest::addColumn<double>("accrued");
        // 121 is the 120 s of standstill plus one timer period of about 1 s.
        QTest::newRow("thread stopped for 120 s") << 120'000 << 0 << "2026-12-15" << 121.0;
        // The wall clock moves by 3 h, but just the one timer period is accrued; the step shows in
        // the day, which becomes 2026-12-16.
        QTest::newRow("wall clock set 3 h forward, past midnight")
            << 0 << 3 * 3'600'000 << "2026-12-16" << 1.0;
        QTest::newRow("wall clock set back an hour") << 0 << -3'600'000 << "2026-12-15" << 1.0;
    }
    void theTickAccruesTheTimeThatPassed() {
        QFETCH(int, stalledMs);
        QFETCH(int, wallStepMs);
        QFETCH(QString, dayAfter);
        QFETCH(double, accrued);
        testing::TestHost host;
        // The bridge is built by hand so that the store runs on this clock rather than on the
        // host's own; the test can then move monotonic and wall time apart.
        testing::RunningClock clock(testing::kTestNowMs, "2026-12-15");
        app::HostBridgeAdapter bridge(host.shell, "strip", host.storage, clock);
        store::Store owner(bridge, nullptr);
        QSignalSpy actions(&owner, &store::Store::actionDispatched);
        owner.start(store::StoreRole::Owner);
        owner.setTrackerState(stateWith("T1", 0));
        // Starting right after a tick makes the next accrual one full period plus the skipped
        // time.
        QTRY_VERIFY_WITH_TIMEOUT(actions.count() >= 1, 3000);
        const double before = owner.currentState().requests[0].held;

        // skipMs moves the time that the tick measures, while set moves the wall clock and names
        // the day. Skipping 120'000 ms thus adds 120 s, whereas a wall step of 10'800'000 ms adds
        // none.
        clock.skipMs(stalledMs);
        clock.set(testing::kTestNowMs + wallStepMs, dayAfter.toStdString());
        const int ticks = actions.count();
        // Waits for the next tick and no longer: each further one adds about 1 s, more than the
        // tolerance of 0.6 allows.
        QTRY_VERIFY_WITH_TIMEOUT(actions.count() > ticks, 3000);
        const core::TrackedRequest& r = owner.currentState().requests[0];
        // One timer period more or less on a loaded machine.
        QVERIFY2(std::abs(r.held - before - accrued) < 0.6,
                 qPrintable(QString("accrued %1 s").arg(r.held - before)));
        // The seconds land on the day of the wall clock.
        QCOMPARE(QString::fromStdString(r.days.back().date), dayAfter);
    }

    void ownerTicksEverySecond() {
        testing::TestHost host;
        store::Store owner(host.bridge("strip"), nullptr);
        QSignalSpy actions(&owner, &store::Store::actionDispatched);
        owner.start(store::StoreRole::Owner);
        // Two ticks at one a second need about 2 s; 3500 ms leave room for a slow machine.
        QTRY_VERIFY_WITH_TIMEOUT(actions.count() >= 2, 3500);
        for (const auto& call : actions) QCOMPARE(call.at(0).toString(), QString("tick"));
    }
};

QTEST_MAIN(TestStoreSync)
#include "TestStoreSync.moc"
