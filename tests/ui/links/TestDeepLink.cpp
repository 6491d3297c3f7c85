// Links into the program: reading a link, the owner's intake (order, duplicates, floods, the two
// warnings), and adding the linked request with the company server's names over real HTTP.
#include <QtTest>

#include <qcorotimer.h>

#include "support/ServerRig.h"
#include "ui/links/DeepLink.h"
#include "ui/store/Store.h"

using namespace stintbar;
using links::DeepLinkIntake;
using links::parseDeepLink;

namespace {

// A facility that hands out fixed start links and delivers on demand.
struct TestFacility : bridge::DeepLinkFacility {
    std::vector<std::string> start;
    // Makes startLinks throw, to show that the intake survives a failure at the start.
    bool failStart = false;
    bridge::DeepLinkFacility::LinksHandler handler;
    std::vector<std::string> startLinks() override {
        if (failStart) throw std::runtime_error("start links unreadable");
        return start;
    }
    bridge::Subscription onLinks(LinksHandler h) override {
        handler = std::move(h);
        // Ending the subscription empties the handler, so a handler that is set tells a test that
        // the intake is listening.
        return bridge::Subscription([this] { handler = nullptr; });
    }
};

// Stands in for the server: each lookup answers 20 ms later with the text as the number.
struct Activations {
    // Filled when a lookup begins, so it shows the order of lookups and how many there were,
    // including those that fail later.
    std::vector<std::string> texts;
    int finished = 0;
    std::vector<std::string> added;
    // The text is taken by value because the coroutine sleeps before using it again. A reference
    // could point to a string that is gone by then.
    QCoro::Task<server::SubRequirement> activate(std::string text) {
        texts.push_back(text);
        co_await QCoro::sleepFor(std::chrono::milliseconds(20));
        // Counted before the throw, so a test can wait for a refused lookup in the same way as for
        // a good one.
        ++finished;
        if (text.find("fail") != std::string::npos) throw std::runtime_error("lookup refused");
        server::SubRequirement found;
        found.tno = text;
        co_return found;
    }
    void add(const std::vector<server::SubRequirement>& found) {
        for (const auto& f : found) added.push_back(f.tno);
    }
};

// An intake over `server`.
std::unique_ptr<DeepLinkIntake> intakeOver(bridge::HostBridge& host, Activations& server) {
    // Both callbacks hold a reference to `server`, so it has to outlive the intake. The tests
    // declare it first for that reason.
    return std::make_unique<DeepLinkIntake>(
        host, [&server](std::string t) { return server.activate(std::move(t)); },
        [&server](const std::vector<server::SubRequirement>& found) { server.add(found); });
}

}  // namespace

// Covers the way of a link from its text to a tracked request. parseDeepLink is checked alone on
// raw bytes; the intake is then driven through TestFacility, with start links read in start() and
// later ones pushed through the stored handler. The lookups are replaced by Activations or an
// instant coroutine until the last test, which uses a real store and server. Lookups run after the
// handler has returned, so results are awaited with the QTRY macros.
class TestDeepLink : public QObject {
    Q_OBJECT
private slots:
    void readsTheFirstSegment_data() {
        QTest::addColumn<QByteArray>("link");
        QTest::addColumn<QByteArray>("text");  // empty: ignored
        QTest::newRow("plain") << QByteArray("stintbar://T123456") << QByteArray("T123456");
        QTest::newRow("no slashes, digits")
            << QByteArray("stintbar:123456") << QByteArray("123456");
        QTest::newRow("any case, query after")
            << QByteArray("STINTBAR://t77?from=list") << QByteArray("t77");
        QTest::newRow("fragment after") << QByteArray("stintbar://T5#x") << QByteArray("T5");
        QTest::newRow("only the first segment")
            << QByteArray("stintbar://open/T1") << QByteArray("open");
        // The first segment, between the second and the third slash, is empty. The link is
        // ignored, and T1 after it is not used instead.
        QTest::newRow("three slashes") << QByteArray("stintbar:///T1") << QByteArray("");
        QTest::newRow("encoded blank")
            << QByteArray("stintbar://Oprava%20T555") << QByteArray("Oprava T555");
        QTest::newRow("surrounding white space")
            << QByteArray(" \tstintbar://T1\n") << QByteArray("T1");
        QTest::newRow("encoded narrow no-break spaces trimmed")
            << QByteArray("stintbar://%E2%80%AFT9%E2%80%AF") << QByteArray("T9");
        QTest::newRow("broken escape kept as it is")
            << QByteArray("stintbar://%ZZT2") << QByteArray("%ZZT2");
        // %FF is a proper escape, but the byte it gives is not UTF-8. The whole segment then stays
        // as it was written, so the text handed on is valid UTF-8.
        QTest::newRow("escape of no UTF-8 kept")
            << QByteArray("stintbar://%FFT3") << QByteArray("%FFT3");
        QTest::newRow("only encoded blanks") << QByteArray("stintbar://%20%20") << QByteArray("");
        QTest::newRow("other scheme") << QByteArray("http://T1") << QByteArray("");
        QTest::newRow("longer scheme name") << QByteArray("stintbarx://T1") << QByteArray("");
        QTest::newRow("scheme alone") << QByteArray("stintbar:") << QByteArray("");
        // %2F turns into a slash only after the segment has been cut out. Decoding first would end
        // the text at "<b>T4<".
        QTest::newRow("markup decoded, not interpreted")
            << QByteArray("stintbar://%3Cb%3ET4%3C%2Fb%3E") << QByteArray("<b>T4</b>");
        QTest::newRow("control characters stay in the text")
            << QByteArray("stintbar://T6\x01\x02") << QByteArray("T6\x01\x02");
    }
    void readsTheFirstSegment() {
        QFETCH(QByteArray, link);
        QFETCH(QByteArray, text);
        auto parsed = parseDeepLink(link.toStdString());
        QCOMPARE(parsed ? QByteArray::fromStdString(*parsed) : QByteArray(), text);
    }

    void aHugeLinkIsReadWithoutTrouble() {
        // The number comes before 100 KiB of query, which has to be dropped without harm to the
        // segment.
        std::string link = "stintbar://T42?" + std::string(100 * 1024, 'x');
        QCOMPARE(parseDeepLink(link), std::optional<std::string>("T42"));
        // Here the segment itself is huge, and none of its percent signs starts a valid escape.
        // Each is kept as it is, so the length stays 102400.
        std::string segment = "stintbar://" + std::string(100 * 1024, '%');
        QCOMPARE(parseDeepLink(segment)->size(), std::size_t(100 * 1024));
    }

    void handlesLinksInOrderOnceEachWhileWaiting() {
        testing::TestHost host;
        auto& bridge = host.bridge("strip");
        Activations server;
        auto intakeOwned = intakeOver(bridge, server);
        DeepLinkIntake& intake = *intakeOwned;
        TestFacility facility;
        // The middle link has an empty first segment. It gets no lookup, which is why T9 is
        // missing from the texts below.
        facility.start = {"stintbar://T1", "stintbar:///T9", "stintbar://T2"};
        intake.start(&facility);
        QVERIFY(facility.handler);
        // The same request again while it waits or is being looked up costs nothing.
        facility.handler({"stintbar://t1", "STINTBAR://T2?again", "stintbar://T3"});
        QTRY_COMPARE(server.finished, 3);
        QCOMPARE(server.texts, (std::vector<std::string>{"T1", "T2", "T3"}));
        // A lookup counts as finished before the intake has passed on its result, so the queue has
        // to run empty before `added` is complete.
        QTRY_COMPARE(intake.pending(), std::size_t(0));
        QCOMPARE(server.added, (std::vector<std::string>{"T1", "T2", "T3"}));
        // Once handled, the same link is handled again (the store then finds it tracked).
        facility.handler({"stintbar://T1"});
        QTRY_COMPARE(server.finished, 4);
    }

    void aFloodCostsOneLookupPerRequest() {
        testing::TestHost host;
        Activations server;
        auto intakeOwned = intakeOver(host.bridge("strip"), server);
        DeepLinkIntake& intake = *intakeOwned;
        TestFacility facility;
        intake.start(&facility);
        std::vector<std::string> flood;
        // i % 5 gives T100 to T104, so each list of 1,000 links names just five requests.
        for (int i = 0; i < 1000; ++i)
            flood.push_back("stintbar://T" + std::to_string(100 + i % 5));
        QElapsedTimer took;
        took.start();
        // The same list arrives ten times with no event loop turn in between. All 10,000 links
        // have to be checked against the queue while it still holds the five requests, and
        // quickly, since this runs on the caller's thread.
        for (int i = 0; i < 10; ++i) facility.handler(flood);
        QVERIFY(took.elapsed() < 500);
        QTRY_COMPARE(server.finished, 5);
        // A lookup takes 20 ms, so a sixth one started by mistake would show up within this wait.
        QTest::qWait(100);
        QCOMPARE(server.texts.size(), std::size_t(5));
    }

    // A hand-over of 1,000 links once froze the program for minutes: each was added in the same
    // turn as the last, and each rebuilt the strip for all the requests before it.
    void aThousandLinksAreOneChangeAndTheLoopTurnsBetweenThem() {
        testing::TestHost host;
        host.record({"cs:state"});
        store::Store owner(host.bridge("strip"), nullptr);
        owner.start(store::StoreRole::Owner);
        QTRY_VERIFY(owner.started());
        // Starting the owner sends one state event of its own. It is awaited here and cleared
        // further down, so that the count at the end covers the links alone.
        QTRY_COMPARE(host.count("cs:state"), 1);
        int notified = 0;
        auto counted = owner.subscribeState([&](const core::TrackerState&) { ++notified; });
        // Lookups that answer at once, as the demo data does.
        DeepLinkIntake intake(
            host.bridge("strip"),
            [](std::string text) -> QCoro::Task<server::SubRequirement> {
                // This coroutine never suspends. Without pauses made by the intake itself, all
                // 1,000 lookups would run in one turn and the window would stand still.
                server::SubRequirement found;
                found.tno = text;
                co_return found;
            },
            [&](const std::vector<server::SubRequirement>& found) {
                links::activateFound(owner, found);
            });
        TestFacility facility;
        intake.start(&facility);
        std::vector<std::string> links;
        for (int i = 0; i < 1000; ++i) links.push_back("stintbar://T" + std::to_string(5000 + i));
        int turns = 0;
        QTimer turning;
        // A timer with interval 0 fires whenever the loop has handled its waiting events, so it
        // measures how often the loop gets to run. Turns are counted only while links are pending.
        turning.setInterval(0);
        connect(&turning, &QTimer::timeout, [&] { turns += intake.pending() > 0; });
        turning.start();
        host.events.clear();

        facility.handler(links);
        QTRY_COMPARE(intake.pending(), std::size_t(0));
        QCOMPARE(owner.currentState().requests.size(), std::size_t(1000));
        // The last link is 5000 + 999, so adding in batches has kept the order.
        QCOMPARE(owner.currentState().requests.back().tno, std::string("T5999"));
        // 100 turns for 1,000 links means at least one turn for ten links on average.
        QVERIFY2(turns >= 100, qPrintable(QString("the loop turned %1 times").arg(turns)));
        // One change that the windows hear of: the owner's views once, the mirrors once (a
        // batch that ran longer than a second is added in a few parts).
        QVERIFY2(notified <= 3, qPrintable(QString("%1 notifications").arg(notified)));
        // The event for the mirrors may follow after the queue is empty, so its arrival is awaited
        // before the upper limit is checked.
        QTRY_VERIFY(host.count("cs:state") >= 1);
        QVERIFY(host.count("cs:state") <= 3);
    }

    void failuresAreWarningsOnly() {
        testing::TestHost host;
        Activations server;
        auto& bridge = host.bridge("strip");
        auto intakeOwned = intakeOver(bridge, server);
        DeepLinkIntake& intake = *intakeOwned;
        TestFacility facility;
        facility.failStart = true;
        // The expected warning has to be announced before the call that causes it. QTest also
        // fails the test if it does not come, so this checks that the failure is reported.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("Inicializace deep-linků selhala: .*start links"));
        intake.start(&facility);
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("Deep link – požadavek se nepodařilo aktivovat: "
                                                "stintbar://fail-T7 lookup refused"));
        // The handler is set although reading the start links threw: a failed start does not stop
        // later links from being received.
        facility.handler({"stintbar://fail-T7"});
        QTRY_COMPARE(server.finished, 1);

        auto withoutOwned = intakeOver(bridge, server);
        DeepLinkIntake& without = *withoutOwned;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Inicializace deep-linků selhala:"));
        // No facility at all gives the same kind of warning and no exception.
        without.start(nullptr);
    }

    // The real flow over HTTP: nobody signed in, so the link signs in through the browser first;
    // the request then carries the server's names. A link without a number changes nothing.
    void addsTheRequestWithTheServersNames() {
        testing::ServerRig rig("strip");
        rig.company().setAnswerAnyNumber(true);
        store::Store owner(rig.sign.host.bridge("strip"), nullptr);
        owner.start(store::StoreRole::Owner);
        QTRY_VERIFY(owner.started());
        DeepLinkIntake intake(
            rig.sign.host.bridge("strip"),
            [&](std::string text) {
                return links::resolveByNumber(std::move(text), rig.auth.get(), *rig.backend);
            },
            [&](const std::vector<server::SubRequirement>& found) {
                links::activateFound(owner, found);
            });
        TestFacility facility;
        facility.start = {"stintbar://T123456"};
        // Only the link to "open" warns, as its text holds no number. The one with three slashes
        // is ignored without a message.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("Deep link – požadavek se nepodařilo aktivovat: "
                                                "stintbar://open/T1 V textu se nepodařilo najít"));
        intake.start(&facility);
        facility.handler({"STINTBAR://t77?from=list", "stintbar://open/T1", "stintbar:///T1"});
        // The wait is longer than usual because it covers the sign-in and two lookups over HTTP.
        QTRY_COMPARE_WITH_TIMEOUT(owner.currentState().requests.size(), std::size_t(2), 10000);
        const auto& added = owner.currentState().requests[0];
        QCOMPARE(added.tno, std::string("T123456"));
        QCOMPARE(added.project, std::string("Projekt ze serveru"));
        QCOMPARE(added.desc, std::string("Požadavek T123456"));
        QCOMPARE(added.task, std::optional<std::string>("Úkol T123456"));
        QCOMPARE(added.status, core::RequestStatus::Active);
        QCOMPARE(owner.currentState().requests[1].tno, std::string("T77"));
        // T77 reuses the sign-in made for T123456. A second browser window would mean that each
        // link signs in for itself.
        QCOMPARE(rig.sign.opened.size(), 1);  // one sign-in in the browser
        QTRY_COMPARE(intake.pending(), std::size_t(0));
        // Checked once the queue is empty, so the link without a number has been handled too. It
        // is not in the list: it was refused before the company server was asked.
        QCOMPARE(rig.company().lookedUpNumbers(), QStringList({"T123456", "T77"}));
    }
};

// Unlike the tests in ui/core, this one needs an application object, because timers, coroutines
// and HTTP depend on a running event loop.
QTEST_MAIN(TestDeepLink)
#include "TestDeepLink.moc"
