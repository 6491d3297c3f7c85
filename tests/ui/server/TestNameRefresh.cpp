// The name refresh end to end: the owner's store, a mirror, the real sign-in and the server
// backend against the fake company server.
#include <QtTest>

#include "support/RequestBuilder.h"
#include "support/ServerRig.h"
#include "ui/UiInstance.h"
#include "ui/server/NameRefresh.h"
#include "ui/server/StubBackend.h"
#include "ui/store/Store.h"

using namespace stintbar;
using core::HistoryEntry;
using core::RequestStatus;
using core::TrackedRequest;
using core::TrackerState;
using nlohmann::json;
using server::NameRefresh;
using store::StoreRole;
using testing::ServerRig;

namespace {

// Keeps the owner's state in memory, so the owner loads what the test put in and saves back to the
// same place. No file is involved.
class MemoryStates : public store::StateBackend {
public:
    // There is no co_await in the body, so the load finishes without suspending. If nothing was
    // put in, the result carries an empty optional.
    QCoro::Task<store::LoadResult> load() override {
        store::LoadResult r;
        r.state = state;
        co_return r;
    }
    void save(const TrackerState& s) override { state = s; }
    // Filled by Windows before the stores start and replaced whole by each save.
    std::optional<TrackerState> state;
};

// The old names are the same for every request, so a test can tell a refreshed request from an
// untouched one by its project alone.
TrackedRequest request(const char* id, const char* tno, RequestStatus status) {
    return testing::request(tno)
        .id(id)
        .project("Starý projekt")
        .desc("Starý požadavek")
        .status(status);
}

// The completion date is ISO text, and the tests choose it around the edge of the 14-day window.
HistoryEntry finished(const char* tno, const char* completed) {
    return testing::entry(tno)
        .project("Starý projekt")
        .desc("Starý požadavek")
        .logged(3600)
        .completed(completed);
}

// The server's terms differ from the store's: requirementName ends up as desc and
// subRequirementName as task. An empty string stands for a name the server does not have.
json names(const char* tno, const char* project, const char* desc, const char* task) {
    return {{"tno", tno},
            {"subRequirementId", 1},
            {"requirementId", 1},
            {"requirementName", desc},
            {"projectName", project},
            {"subRequirementName", task},
            {"resolved", false},
            {"priority", "none"}};
}

// The reference points into the given state, so it must not outlive it. The number is matched
// exactly, and the first match wins.
const TrackedRequest& requestOf(const TrackerState& s, const std::string& tno) {
    for (const auto& r : s.requests)
        if (r.tno == tno) return r;
    // QVERIFY returns without a value and cannot be used in a function that returns a reference.
    // The exception ends the test instead.
    throw std::runtime_error("no request " + tno);
}
const HistoryEntry& historyOf(const TrackerState& s, const std::string& tno) {
    for (const auto& h : s.history)
        if (h.tno == tno) return h;
    throw std::runtime_error("no history " + tno);
}

// An owner ("strip") with a saved state, its name refresh, and a mirror ("main").
// Today is 2026-12-15, so 14 days back is 2026-12-01.
struct Windows {
    // Builds both windows without starting them. The rig gets the address of states, which works
    // because states is declared, and so constructed, before it.
    explicit Windows(bool signIn = true) : rig("strip", &states) {
        TrackerState s;
        s.requests = std::vector<TrackedRequest>{request("r1", "T100", RequestStatus::Active),
                                                 request("r2", "T200", RequestStatus::Paused),
                                                 request("r3", "T250", RequestStatus::Active)};
        s.history = std::vector<HistoryEntry>{finished("T100", "2026-12-10"),
                                              finished("T300", "2026-12-01"),
                                              finished("T400", "2026-11-30")};
        // The state has to be in place before start(), because that is when the owner loads it.
        states.state = s;
        rig.company().setSubRequirement("T100", names("T100", "Portál", "Přihlášení", "Oprava"));
        // T200 is unknown to the server (404); T250 has no names at all.
        rig.company().setSubRequirement("T250", names("T250", "", "", ""));
        rig.company().setSubRequirement("T300", names("T300", "Sklad", "Export", "Testy"));
        // T400 was completed one day too early for the window. The server does have names for it,
        // so a lookup made by mistake would show up as "Nikdy" in the history.
        rig.company().setSubRequirement("T400", names("T400", "Nikdy", "Nikdy", "Nikdy"));
        // The outcome is only kept here, because a failed QVERIFY inside a constructor would not
        // stop the test that builds the object. Each test that needs a session checks signedIn
        // first.
        if (signIn) signedIn = rig.signIn();

        store::Store::Hooks hooks;
        // NameRefresh needs the finished store and the store needs its hooks first, so the hook
        // reaches the refresh through the member and checks that it exists already.
        hooks.refreshNames = [this](const std::string& scope) {
            if (refresh) refresh->refreshNamesNow(scope);
        };
        owner = std::make_unique<store::Store>(host().bridge("strip"), rig.backend.get(), hooks);
        refresh =
            std::make_unique<NameRefresh>(host().bridge("strip"), *owner, *rig.backend, *rig.auth);
        mirrorAuth = rig.sign.service("main");
        // The mirror's refresh gets a stub built without any ApiClient, and its store gets no
        // backend. Lookups recorded by the company server therefore come from the owner.
        mirrorBackend = std::make_unique<server::StubBackend>(host().clock, nullptr);
        mirror = std::make_unique<store::Store>(host().bridge("main"), nullptr);
        mirrorRefresh = std::make_unique<NameRefresh>(host().bridge("main"), *mirror,
                                                      *mirrorBackend, *mirrorAuth);
        // Counts the state changes that change any name; the owner's tick changes times only.
        changes = owner->subscribeState([this](const TrackerState& s) {
            // All names joined into one string, compared with the previous one. A missing task and
            // an empty one read the same here, so a change between these two is not counted. The
            // first state with any entries differs from the empty start and counts as one change.
            std::string now;
            for (const auto& r : s.requests)
                now += r.project + '|' + r.desc + '|' + r.task.value_or("") + ';';
            for (const auto& h : s.history)
                now += h.project + '|' + h.desc + '|' + h.task.value_or("") + ';';
            if (now != shownNames) ++nameChanges;
            shownNames = std::move(now);
        });
    }

    testing::TestHost& host() { return rig.sign.host; }
    // Separate from the constructor so that a test can first slow down the company server or make
    // it refuse calls, before the startup refresh begins.
    void start() {
        owner->start(StoreRole::Owner);
        mirror->start(StoreRole::Mirror);
    }
    // Gives up with false after ten seconds. It is also true when a requested refresh has not
    // begun yet, so tests that expect lookups wait for their number first and call this
    // afterwards.
    bool settle() {
        // The refresh starts after the store's load and ends when its lookups are back.
        return QTest::qWaitFor([this] { return owner->started() && !refresh->inFlight(); }, 10000);
    }

    // The order of the members matters, since they are destroyed from the last to the first: the
    // subscription goes before the strings it writes to, each refresh before the store, backend
    // and sign-in it was given, and this state last.
    MemoryStates states;
    ServerRig rig;
    bool signedIn = false;
    std::unique_ptr<store::Store> owner;
    std::unique_ptr<NameRefresh> refresh;
    std::unique_ptr<server::AuthService> mirrorAuth;
    std::unique_ptr<server::StubBackend> mirrorBackend;
    std::unique_ptr<store::Store> mirror;
    std::unique_ptr<NameRefresh> mirrorRefresh;
    std::string shownNames;
    int nameChanges = 0;
    bridge::Subscription changes;
};

}  // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for its
// namesake. Each test builds its own rig or state, so none depends on another having run.
class TestNameRefresh : public QObject {
    Q_OBJECT
private slots:
    // Nobody asks for a refresh here: starting the owner is enough to cause one with the automatic
    // scope.
    void startupRefreshLooksUpRunningRequests() {
        Windows w;
        QVERIFY(w.signedIn);
        w.start();
        QVERIFY(QTest::qWaitFor([&] { return w.rig.company().lookedUpNumbers().size() == 3; }));
        QVERIFY(w.settle());
        // The whole list is compared, so a repeated T100, which is both a request and a history
        // entry, would fail here.
        QCOMPARE(w.rig.company().lookedUpNumbers(), QStringList({"T100", "T200", "T250"}));

        const TrackerState& s = w.owner->currentState();
        QCOMPARE(requestOf(s, "T100").project, std::string("Portál"));
        QCOMPARE(requestOf(s, "T100").desc, std::string("Přihlášení"));
        QCOMPARE(requestOf(s, "T100").task, std::optional<std::string>("Oprava"));
        // The same number in the history gets the names too.
        QCOMPARE(historyOf(s, "T100").project, std::string("Portál"));
        // A failed lookup and one without names change nothing.
        QCOMPARE(requestOf(s, "T200").project, std::string("Starý projekt"));
        QCOMPARE(requestOf(s, "T250").project, std::string("Starý projekt"));
        // Automatic: no history entry was looked up for its own sake.
        QCOMPARE(historyOf(s, "T300").project, std::string("Starý projekt"));
    }

    void manualRefreshFromMirrorInOneStateChange() {
        Windows w;
        QVERIFY(w.signedIn);
        w.start();
        QVERIFY(QTest::qWaitFor([&] { return w.rig.company().lookedUpNumbers().size() == 3; }));
        QVERIFY(w.settle());
        // Drops the three startup lookups, so that the counts below cover the manual refresh
        // alone.
        w.rig.company().server().clearRecord();
        // The task is empty while the other two names are not. Such an answer does replace the
        // names, so the old "Oprava" must become an empty task, unlike T250, where all three are
        // empty and nothing changes.
        w.rig.company().setSubRequirement("T100", names("T100", "Portál 2", "Přihlášení 2", ""));
        // Forgets the changes from the load and the startup refresh.
        w.nameChanges = 0;

        w.mirrorRefresh->requestNameRefresh();
        QVERIFY(QTest::qWaitFor([&] { return w.rig.company().lookedUpNumbers().size() == 4; }));
        QVERIFY(w.settle());

        // Fourteen days back is in, fifteen is out; every number once.
        QCOMPARE(w.rig.company().lookedUpNumbers(), QStringList({"T100", "T200", "T250", "T300"}));
        // Four lookups, three of them with names, still arrive as a single update of the state.
        QCOMPARE(w.nameChanges, 1);
        const TrackerState& s = w.owner->currentState();
        QCOMPARE(requestOf(s, "T100").project, std::string("Portál 2"));
        QCOMPARE(requestOf(s, "T100").task, std::optional<std::string>(""));
        QCOMPARE(historyOf(s, "T100").desc, std::string("Přihlášení 2"));
        QCOMPARE(historyOf(s, "T300").project, std::string("Sklad"));
        QCOMPARE(historyOf(s, "T300").task, std::optional<std::string>("Testy"));
        QCOMPARE(historyOf(s, "T400").project, std::string("Starý projekt"));
        // The mirror shows what the owner broadcast.
        QVERIFY(QTest::qWaitFor([&] {
            // The mirror may not have received any state yet, and requestOf would throw on an
            // empty list.
            return !w.mirror->currentState().requests.empty() &&
                   requestOf(w.mirror->currentState(), "T100").project == "Portál 2";
        }));
        // Every lookup carried the session token that the silent check found.
        QCOMPARE(w.rig.company().apiBearerTokens(), QStringList(4, "session-1"));
    }

    void manualRequestDuringAutomaticRefreshIsDropped() {
        Windows w;
        QVERIFY(w.signedIn);
        // Half a second per answer keeps the automatic refresh in flight long enough for the
        // mirror's request to arrive during it.
        w.rig.company().setApiDelayMs(500);
        w.start();
        QVERIFY(QTest::qWaitFor([&] { return w.refresh->inFlight(); }));
        w.mirrorRefresh->requestNameRefresh("manual");
        QVERIFY(w.settle());
        // Give a late "cs:refresh-names" every chance to arrive; nothing may follow.
        QTest::qWait(100);
        QVERIFY(!w.refresh->inFlight());
        // A manual refresh would have added T300, so its absence shows that the request was
        // neither run nor queued.
        QCOMPARE(w.rig.company().lookedUpNumbers(), QStringList({"T100", "T200", "T250"}));
        QCOMPARE(w.nameChanges, 2);  // the load, then one name update

        // Once it is over, a manual refresh runs again.
        w.rig.company().setApiDelayMs(0);
        w.refresh->requestNameRefresh("manual");
        // The record was not cleared: three automatic lookups plus four manual ones make seven.
        QVERIFY(QTest::qWaitFor([&] { return w.rig.company().lookedUpNumbers().size() == 7; }));
    }

    void refusedSessionNeverOpensTheBrowser() {
        // The server no longer honours the session: each lookup fails once, quietly; the refresh
        // asks nobody to sign in, ends, and the next one may run.
        Windows w;
        QVERIFY(w.signedIn);
        w.rig.company().rejectApiCalls(true);
        // Forgets what the sign-in in the constructor may have opened, so that only the refresh is
        // judged below.
        w.rig.sign.opened.clear();
        w.start();
        QVERIFY(QTest::qWaitFor([&] { return w.rig.company().apiRequests().size() == 3; }));
        QVERIFY(w.settle());
        QTest::qWait(100);
        // Still three after the pause, so no lookup was tried again.
        QCOMPARE(w.rig.company().apiRequests().size(), 3);
        QVERIFY(w.rig.sign.opened.isEmpty());
        QCOMPARE(requestOf(w.owner->currentState(), "T100").project, std::string("Starý projekt"));

        w.rig.company().rejectApiCalls(false);
        // The automatic scope covers the three running requests again, which takes the count from
        // three to six.
        w.refresh->requestNameRefresh("auto");
        QVERIFY(QTest::qWaitFor([&] { return w.rig.company().apiRequests().size() == 6; }));
        QVERIFY(w.settle());
        QVERIFY(QTest::qWaitFor(
            [&] { return requestOf(w.owner->currentState(), "T100").project == "Portál"; }));
    }

    void nothingWithoutSessionOrConfiguration() {
        // Never signed in: the silent token comes to nothing, and no browser opens.
        Windows w(false);
        w.start();
        QVERIFY(w.settle());
        w.refresh->requestNameRefresh("manual");
        QVERIFY(w.settle());
        QTest::qWait(50);
        // Checks every request the company server got, not just the API calls.
        QVERIFY(w.rig.company().server().requests().isEmpty());
        QVERIFY(w.rig.sign.opened.isEmpty());

        // Signed in, but the window's sign-in is not configured: not even the token is asked for.
        QVERIFY(w.rig.signIn());
        auto config = w.rig.sign.config();
        // Clearing this one setting is enough to make the sign-in count as not configured.
        config.googleClientId.clear();
        auto unconfigured = w.rig.sign.service(config, "strip");
        NameRefresh refresh(w.host().bridge("strip"), *w.owner, *w.rig.backend, *unconfigured);
        // Cleared after the sign-in and after the service is built, so any entry would come from
        // the refresh itself.
        w.rig.sign.secretCalls.clear();
        refresh.requestNameRefresh("manual");
        QTest::qWait(50);
        QVERIFY(w.rig.sign.secretCalls.isEmpty());
        QVERIFY(w.rig.company().apiRequests().isEmpty());
    }

    // T900 is historical and missing from both rows. The manual row adds T300, completed exactly
    // 14 days before the given day, but not T400 at 15 days.
    void numbersToRefresh_data() {
        QTest::addColumn<QString>("scope");
        QTest::addColumn<QStringList>("numbers");
        QTest::newRow("auto") << "auto" << QStringList({"T100", "t100", "T200"});
        QTest::newRow("manual") << "manual" << QStringList({"T100", "t100", "T200", "T300"});
    }
    void numbersToRefresh() {
        QFETCH(QString, scope);
        QFETCH(QStringList, numbers);
        TrackerState s;
        // T100 comes twice and is kept once, at its first place. "t100" stays beside it because
        // numbers are compared with regard to case.
        s.requests = std::vector<TrackedRequest>{request("a", "T100", RequestStatus::Active),
                                                 request("b", "t100", RequestStatus::Paused),
                                                 request("c", "T100", RequestStatus::Paused),
                                                 request("d", "T200", RequestStatus::Active),
                                                 request("e", "T900", RequestStatus::Historical)};
        // T100 is recent enough for the manual scope but already listed among the requests, so it
        // is not added again.
        s.history = std::vector<HistoryEntry>{finished("T300", "2026-12-01"),
                                              finished("T100", "2026-12-14"),
                                              finished("T400", "2026-11-30")};
        QStringList got;
        for (const auto& n : NameRefresh::numbersToRefresh(s, scope.toStdString(), "2026-12-15"))
            got << QString::fromStdString(n);
        QCOMPARE(got, numbers);
    }

    void instancesWireTheRefreshThroughTheOwner() {
        testing::SignInRig rig;
        rig.company.setSubRequirement("T100", names("T100", "Portál", "Přihlášení", "Oprava"));
        ui::UiInstance strip(rig.host.bridge("strip"), rig.config());
        ui::UiInstance main(rig.host.bridge("main"), rig.config());
        strip.start();
        main.start();
        QVERIFY(QTest::qWaitFor([&] { return strip.store().started(); }));
        auto token = testing::start(strip.auth().ensureToken());
        QVERIFY(QTest::qWaitFor([&] { return token->done; }, 10000));
        QVERIFY(token->value);
        // Added with old names only after the store has started, and the session is ready by then.
        // The one lookup expected below is the one that main asks for.
        strip.store().activateAssignable("T100", "Starý projekt", "Starý požadavek");

        main.names().requestNameRefresh();
        QVERIFY(QTest::qWaitFor([&] {
            return !main.store().currentState().requests.empty() &&
                   main.store().currentState().requests.front().project == "Portál";
        }));
        QCOMPARE(rig.company.lookedUpNumbers(), QStringList({"T100"}));
        QCOMPARE(strip.store().currentState().requests.front().task,
                 std::optional<std::string>("Oprava"));
    }
};

// The class with Q_OBJECT is defined in this source file, so the moc output has to be included
// after it.
QTEST_MAIN(TestNameRefresh)
#include "TestNameRefresh.moc"
