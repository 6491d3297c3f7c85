// Actions across windows: the owner applies, every mirror sees the result; the views' entry
// points reach the owner from any window; the host's idle and away reports reach the intake.
#include <QtTest>

#include "support/TestHost.h"
#include "ui/store/Store.h"

using namespace stintbar;
using core::RequestStatus;
using core::TrackerState;

namespace {

// Globally paused unless asked otherwise, so that the owner's tick leaves the numbers alone.
TrackerState twoRows(bool paused) {
    TrackerState s;
    s.paused = paused;
    // Row a is active with 3600 s held and row b is paused with 1800 s. The tests count on these
    // sums, on the order a, b and on each row having one day.
    s.requests = std::vector<core::TrackedRequest>{{"a",
                                                    "T1",
                                                    "P1",
                                                    "D1",
                                                    std::string(""),
                                                    3600,
                                                    0,
                                                    {{"2026-12-15", 1}},
                                                    RequestStatus::Active},
                                                   {"b",
                                                    "T2",
                                                    "P2",
                                                    "D2",
                                                    std::string(""),
                                                    1800,
                                                    0,
                                                    {{"2026-12-15", 1}},
                                                    RequestStatus::Paused}};
    return s;
}

core::Submission submissionOf(const std::string& id, const std::string& requestId, double amount) {
    core::Submission s;
    s.id = id;
    s.attempt = id + "/1";
    s.entries = {{"T1", {{"2026-12-15", amount}}, amount, ""}};
    s.selections = {{requestId, amount}};
    s.mode = core::CommitMode::Finish;
    return s;
}

template <class T>
struct Settled {
    bool done = false;
    std::optional<T> value;
};
template <class T>
QCoro::Task<> settleInto(QCoro::Task<T> task, std::shared_ptr<Settled<T>> out) {
    // The value goes in before done is set, so a test that has seen done can dereference the
    // value. The coroutine frame holds its own share of the slot, which stays alive even if a test
    // returns early at a failed check.
    out->value = co_await std::move(task);
    out->done = true;
}
template <class T>
std::shared_ptr<Settled<T>> settle(QCoro::Task<T> task) {
    auto out = std::make_shared<Settled<T>>();
    // A QCoro task starts at once and runs on after its Task object is dropped, so no handle is
    // kept. A task that does not suspend is therefore done when settle returns, which the restart
    // test relies on.
    settleInto(std::move(task), out);
    return out;
}

// Loads a given state and keeps every state it is asked to save.
class KeptStates : public store::StateBackend {
public:
    explicit KeptStates(std::optional<TrackerState> stored = std::nullopt)
        : m_stored(std::move(stored)) {}
    QCoro::Task<store::LoadResult> load() override {
        store::LoadResult out;
        out.state = m_stored;
        co_return out;
    }
    void save(const TrackerState& state) override { saved.push_back(state); }
    std::vector<TrackerState> saved;

private:
    std::optional<TrackerState> m_stored;
};

double onDay(const core::DayMap& days, const std::string& day) {
    auto it = days.find(day);
    return it == days.end() ? 0.0 : it->second;
}

// Collects the warnings that the program logs while it lives.
class WarningLog {
public:
    WarningLog() {
        // The lines are static because Qt's message handler is a plain function pointer without an
        // object; clearing them here keeps one test's warnings out of the next.
        s_lines.clear();
        m_previous = qInstallMessageHandler(&WarningLog::handle);
    }
    ~WarningLog() { qInstallMessageHandler(m_previous); }
    static bool contains(const QString& text) {
        return std::any_of(s_lines.begin(), s_lines.end(),
                           [&](const QString& l) { return l.contains(text); });
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext&, const QString& msg) {
        if (type == QtWarningMsg) s_lines << msg;
    }
    static inline QStringList s_lines;
    QtMessageHandler m_previous;
};

// One owner and a number of mirrors on the same host. The host is declared first so that it is
// built before the stores and destroyed after them, since their bridges come from it.
struct Windows {
    testing::TestHost host;
    store::Store owner;
    std::vector<std::unique_ptr<store::Store>> mirrors;

    explicit Windows(int mirrorCount, bool paused = true, store::Store::Hooks hooks = {})
        : owner(host.bridge("strip"), nullptr, std::move(hooks)) {
        owner.start(store::StoreRole::Owner);
        for (int i = 0; i < mirrorCount; ++i) {
            mirrors.push_back(
                std::make_unique<store::Store>(host.bridge("mirror" + std::to_string(i)), nullptr));
            mirrors.back()->start(store::StoreRole::Mirror);
        }
        // The rows are set after the mirrors have started and reach them on a later turn of the
        // event loop; hence the tests wait for allSeeOwner() before acting.
        owner.setTrackerState(twoRows(paused));
    }
    bool allSeeOwner() const {
        for (const auto& m : mirrors) {
            if (!(m->currentState() == owner.currentState())) return false;
        }
        return true;
    }
};

}  // namespace

class TestStoreActions : public QObject {
    Q_OBJECT
private slots:
    void actionsFromAnyWindowReachEveryMirror() {
        Windows w(3);
        QTRY_VERIFY(w.allSeeOwner());

        auto& panel = *w.mirrors[0];
        panel.soloRow("b");
        // The mirror forwards the call over the bus, so the owner's state changes on a later turn.
        // Solo both activates b and pauses a, the row that was active.
        QTRY_COMPARE(w.owner.currentState().requests[1].status, RequestStatus::Active);
        QCOMPARE(w.owner.currentState().requests[0].status, RequestStatus::Paused);
        QTRY_VERIFY(w.allSeeOwner());

        w.mirrors[1]->activateAssignable(" T7 ", "P7", "D7", "K7");
        QTRY_COMPARE(w.owner.currentState().requests.size(), std::size_t(3));
        QCOMPARE(w.owner.currentState().requests[2].tno, std::string("T7"));
        QCOMPARE(w.owner.currentState().requests[2].task, std::optional<std::string>("K7"));

        // Finishing a with 1800 of its 3600 s makes one archive entry of 1800 and removes the row.
        // From here on index 0 is b.
        w.mirrors[2]->commitSingle("a", 1800, core::CommitMode::Finish);
        QTRY_COMPARE(w.owner.currentState().history.size(), std::size_t(1));
        QCOMPARE(w.owner.currentState().history[0].logged, 1800.0);

        // With false, b is not finished: the row stays with 600 logged. Its held time goes from
        // 1800 to 0, not to 1200, so the remainder is not kept as held.
        panel.commitBulk({{"b", 600}}, false);
        QTRY_COMPARE(w.owner.currentState().requests[0].logged, 600.0);
        QCOMPARE(w.owner.currentState().requests[0].held, 0.0);

        w.owner.commitIdleDays({{"2026-12-14", 90}});
        w.owner.toggleDay("b", "2026-12-16");
        QTRY_VERIFY(w.allSeeOwner());
        QCOMPARE(w.mirrors[2]->currentState().idleDays, (core::DayMap{{"2026-12-14", 90}}));
        QCOMPARE(w.mirrors[2]->currentState().requests[0].days.size(), std::size_t(2));
    }

    void mirrorActionForARemovedRowChangesNothing() {
        Windows w(2);
        QTRY_VERIFY(w.allSeeOwner());
        // The number is matched without regard to case: "t2" removes the row T2, whose id is b.
        w.owner.removeByTno("t2");    // the owner removes the row …
        w.mirrors[0]->pauseRow("b");  // … while a mirror still shows it
        // Carried out halfway, this would pause a although b is gone; the check that a is still
        // active covers it.
        w.mirrors[0]->soloRow("b");
        w.mirrors[1]->commitSingle("b", 60, core::CommitMode::FinishNoTime);
        // 5400 is the sum of both rows, 3600 + 1800. Applied to the remaining row alone, it would
        // leave a with 0 held and lose its time.
        w.mirrors[1]->redistributePair("a", "b", 0, 5400);
        // Nothing is expected to change, so there is no condition to poll; the fixed wait gives
        // the forwarded actions time to arrive.
        QTest::qWait(50);
        QCOMPARE(w.owner.currentState().requests.size(), std::size_t(1));
        const auto& a = w.owner.currentState().requests[0];
        QCOMPARE(a.status, RequestStatus::Active);
        QCOMPARE(a.held, 3600.0);
        QVERIFY(w.owner.currentState().history.empty());
        QVERIFY(w.allSeeOwner());
    }

    void badArgumentsAreLoggedAndChangeNothing() {
        WarningLog log;
        Windows w(1);
        QTRY_VERIFY(w.allSeeOwner());
        const TrackerState before = w.owner.currentState();
        auto& bus = w.host.shell.bus();
        // These events go straight onto the bus because a typed call on the store could not carry
        // a string as the amount.
        bus.emitEvent(
            "cs:action",
            nlohmann::json{{"name", "commitSingle"},
                           {"args", {{"id", "a"}, {"amount", "lots"}, {"mode", "finish"}}}});
        // The first selection is valid and the second is a plain string. One bad element voids the
        // whole list, so a is not committed either.
        bus.emitEvent(
            "cs:action",
            nlohmann::json{
                {"name", "commitBulk"},
                {"args", {{"selections", {{{"id", "a"}, {"amount", 1}}, "x"}}, {"finish", true}}}});
        bus.emitEvent("cs:action", nlohmann::json{{"name", "applyIdle"}, {"args", "1800"}});
        QTest::qWait(50);
        QVERIFY(w.owner.currentState() == before);
        QVERIFY(WarningLog::contains("action commitSingle ignored: amount is not a number"));
        QVERIFY(WarningLog::contains("action commitBulk ignored"));
        QVERIFY(WarningLog::contains("action applyIdle ignored: missing amount"));
    }

    // Two windows that ask to send the same time at once: the owner records one submission and
    // refuses the other, so only one of them may post. The acceptance commits once, however
    // often it arrives, and a refusal of the other leaves its time alone.
    void timeOnItsWayIsRecordedOnceForAllWindows() {
        using Reservation = store::Store::Reservation;
        Windows w(2);
        QTRY_VERIFY(w.allSeeOwner());
        // Both requests are made before the event loop runs, so neither window can have heard of
        // the other's. The owner decides by order of arrival: s1 comes first and takes all 3600 s
        // of a.
        auto first = settle(w.mirrors[0]->beginSubmission(submissionOf("s1", "a", 3600)));
        auto second = settle(w.mirrors[1]->beginSubmission(submissionOf("s2", "a", 3600)));
        QTRY_VERIFY(first->done && second->done);
        QCOMPARE(*first->value, Reservation::Granted);
        QCOMPARE(*second->value, Reservation::Refused);
        QCOMPARE(w.owner.currentState().outgoing.size(), std::size_t(1));
        QCOMPARE(w.owner.currentState().outgoing[0].id, std::string("s1"));
        // Another request's time is free to go meanwhile.
        auto other = settle(w.mirrors[1]->beginSubmission(submissionOf("s3", "b", 600)));
        QTRY_VERIFY(other->done);
        QCOMPARE(*other->value, Reservation::Granted);

        // A plain commit of that time, from a window that had not heard of the record yet,
        // leaves it to the submission.
        w.mirrors[1]->commitSingle("a", 0, core::CommitMode::FinishNoTime);
        w.mirrors[1]->commitBulk({{"a", 3600}}, true);
        // The acceptance arrives twice, once from a window that did not begin s1. One of them
        // finishes a and removes the record; the other finds nothing left to commit.
        w.mirrors[1]->acceptSubmission("s1");
        w.mirrors[0]->acceptSubmission("s1");
        w.mirrors[0]->dropSubmission("s3");
        QTRY_VERIFY(w.owner.currentState().outgoing.empty());
        QTRY_VERIFY(w.allSeeOwner());
        const auto& s = w.owner.currentState();
        QCOMPARE(s.history.size(), std::size_t(1));
        QCOMPARE(s.history[0].logged, 3600.0);
        QCOMPARE(s.requests.size(), std::size_t(1));
        // s3 had reserved 600 of b's 1800 s. Dropping it commits nothing and leaves the row its
        // full amount.
        QCOMPARE(s.requests[0].held, 1800.0);
    }

    // A record of time on its way is on disk before anything is posted, and one found at the
    // next start is uncertain: the last run may have ended after the server took it. A retry is
    // granted once, only while the record is uncertain.
    void recordsAreSavedAtOnceAndUncertainAfterARestart() {
        using Reservation = store::Store::Reservation;
        testing::TestHost host;
        KeptStates storage;
        {
            store::Store owner(host.bridge("strip"), &storage);
            owner.start(store::StoreRole::Owner);
            QTRY_VERIFY(owner.started());
            owner.setTrackerState(twoRows(true));
            // Forgets the saves made so far, so that the count below belongs to the submission
            // alone.
            storage.saved.clear();
            auto begun = settle(owner.beginSubmission(submissionOf("s1", "a", 3600)));
            // Checked without turning the event loop: on the owner itself the reservation needs no
            // round trip over the bus, and the save has been made by the time it is granted.
            QVERIFY(begun->done);
            QCOMPARE(*begun->value, Reservation::Granted);
            QCOMPARE(storage.saved.size(), std::size_t(1));
            QCOMPARE(storage.saved.back().outgoing.size(), std::size_t(1));
            QVERIFY(!storage.saved.back().outgoing[0].uncertain);
        }

        // The last saved state becomes what the next run loads. It was saved with uncertain false,
        // so the true found below comes from the new start.
        KeptStates restarted(storage.saved.back());
        store::Store owner(host.bridge("strip"), &restarted);
        owner.start(store::StoreRole::Owner);
        QTRY_VERIFY(owner.started());
        QVERIFY(owner.currentState().outgoing[0].uncertain);
        QCOMPARE(owner.currentState().requests[0].held, 3600.0);
        // The first retry puts "s1/2" in place of the old attempt and ends the uncertain state, so
        // the second, asked right after it, is refused and "s1/3" is not recorded.
        auto retried = settle(owner.retrySubmission("s1", "s1/2"));
        auto again = settle(owner.retrySubmission("s1", "s1/3"));
        QVERIFY(retried->done && again->done);
        QCOMPARE(*retried->value, Reservation::Granted);
        QCOMPARE(*again->value, Reservation::Refused);
        QCOMPARE(owner.currentState().outgoing[0].attempt, std::string("s1/2"));
    }

    void hostReportsReachTheIdleAndAwayIntake() {
        double thresholdSeconds = 600;
        store::Store::Hooks hooks;
        // Captured by reference, so the later change to 1200 applies from the next report on.
        hooks.idleThresholdSeconds = [&] { return thresholdSeconds; };
        Windows w(1, false, std::move(hooks));
        QTRY_VERIFY(w.allSeeOwner());
        auto& bus = w.host.shell.bus();

        bus.emitEvent("idle-secs", 650);
        QTRY_COMPARE(w.mirrors[0]->currentState().idleLive, 650.0);
        // A lower reading ends the idle run: its 650 s, above the threshold of 600, are booked on
        // the day and the live value returns to 0.
        bus.emitEvent("idle-secs", 1);
        QTRY_COMPARE(onDay(w.mirrors[0]->currentState().idleDays, "2026-12-15"), 650.0);
        QCOMPARE(w.owner.currentState().idleLive, 0.0);

        thresholdSeconds = 1200;  // the settings changed meanwhile
        // The same 650 is now below the threshold and starts no run.
        bus.emitEvent("idle-secs", 650);
        bus.emitEvent("away-secs", 30);
        bus.emitEvent("away-secs", 0);
        QTRY_COMPARE(onDay(w.mirrors[0]->currentState().awayDays, "2026-12-15"), 30.0);
        QCOMPARE(w.owner.currentState().idleLive, 0.0);
        QCOMPARE(w.owner.intakeCounters().idleRun, 0LL);

        // Mirrors do not take the reports.
        w.mirrors[0]->onIdleSeconds(5000);
        QCOMPARE(w.mirrors[0]->intakeCounters().idleRun, 0LL);
    }
};

QTEST_MAIN(TestStoreActions)
#include "TestStoreActions.moc"
