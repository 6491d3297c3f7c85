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
    bool failStart = false;
    bridge::DeepLinkFacility::LinksHandler handler;
    std::vector<std::string> startLinks() override {
        if (failStart) throw std::runtime_error("start links unreadable");
        return start;
    }
    bridge::Subscription onLinks(LinksHandler h) override {
        handler = std::move(h);
        return bridge::Subscription([this] { handler = nullptr; });
    }
};

// Stands in for the server: each activation waits for the test to finish it.
struct Activations {
    std::vector<std::string> texts;
    int finished = 0;
    QCoro::Task<> activate(std::string text) {
        texts.push_back(text);
        co_await QCoro::sleepFor(std::chrono::milliseconds(20));
        ++finished;
        if (text.find("fail") != std::string::npos) throw std::runtime_error("lookup refused");
    }
};

}  // namespace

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
        QTest::newRow("three slashes") << QByteArray("stintbar:///T1") << QByteArray("");
        QTest::newRow("encoded blank")
            << QByteArray("stintbar://Oprava%20T555") << QByteArray("Oprava T555");
        QTest::newRow("surrounding white space")
            << QByteArray(" \tstintbar://T1\n") << QByteArray("T1");
        QTest::newRow("encoded narrow no-break spaces trimmed")
            << QByteArray("stintbar://%E2%80%AFT9%E2%80%AF") << QByteArray("T9");
        QTest::newRow("broken escape kept as it is")
            << QByteArray("stintbar://%ZZT2") << QByteArray("%ZZT2");
        QTest::newRow("escape of no UTF-8 kept")
            << QByteArray("stintbar://%FFT3") << QByteArray("%FFT3");
        QTest::newRow("only encoded blanks") << QByteArray("stintbar://%20%20") << QByteArray("");
        QTest::newRow("other scheme") << QByteArray("http://T1") << QByteArray("");
        QTest::newRow("longer scheme name") << QByteArray("stintbarx://T1") << QByteArray("");
        QTest::newRow("scheme alone") << QByteArray("stintbar:") << QByteArray("");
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
        std::string link = "stintbar://T42?" + std::string(100 * 1024, 'x');
        QCOMPARE(parseDeepLink(link), std::optional<std::string>("T42"));
        std::string segment = "stintbar://" + std::string(100 * 1024, '%');
        QCOMPARE(parseDeepLink(segment)->size(), std::size_t(100 * 1024));
    }

    void handlesLinksInOrderOnceEachWhileWaiting() {
        testing::TestHost host;
        auto& bridge = host.bridge("strip");
        Activations server;
        DeepLinkIntake intake(bridge, [&](std::string text) { return server.activate(text); });
        TestFacility facility;
        facility.start = {"stintbar://T1", "stintbar:///T9", "stintbar://T2"};
        intake.start(&facility);
        QVERIFY(facility.handler);
        // The same request again while it waits or is being looked up costs nothing.
        facility.handler({"stintbar://t1", "STINTBAR://T2?again", "stintbar://T3"});
        QTRY_COMPARE(server.finished, 3);
        QCOMPARE(server.texts, (std::vector<std::string>{"T1", "T2", "T3"}));
        QCOMPARE(intake.pending(), std::size_t(0));
        // Once handled, the same link is handled again (the store then finds it tracked).
        facility.handler({"stintbar://T1"});
        QTRY_COMPARE(server.finished, 4);
    }

    void aFloodCostsOneLookupPerRequest() {
        testing::TestHost host;
        Activations server;
        DeepLinkIntake intake(host.bridge("strip"),
                              [&](std::string t) { return server.activate(t); });
        TestFacility facility;
        intake.start(&facility);
        std::vector<std::string> flood;
        for (int i = 0; i < 1000; ++i)
            flood.push_back("stintbar://T" + std::to_string(100 + i % 5));
        QElapsedTimer took;
        took.start();
        for (int i = 0; i < 10; ++i) facility.handler(flood);
        QVERIFY(took.elapsed() < 500);
        QTRY_COMPARE(server.finished, 5);
        QTest::qWait(100);
        QCOMPARE(server.texts.size(), std::size_t(5));
    }

    void failuresAreWarningsOnly() {
        testing::TestHost host;
        Activations server;
        auto& bridge = host.bridge("strip");
        DeepLinkIntake intake(bridge, [&](std::string t) { return server.activate(t); });
        TestFacility facility;
        facility.failStart = true;
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("Inicializace deep-linků selhala: .*start links"));
        intake.start(&facility);
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("Deep link – požadavek se nepodařilo aktivovat: "
                                                "stintbar://fail-T7 lookup refused"));
        facility.handler({"stintbar://fail-T7"});
        QTRY_COMPARE(server.finished, 1);

        DeepLinkIntake without(bridge, [&](std::string t) { return server.activate(t); });
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Inicializace deep-linků selhala:"));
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
        DeepLinkIntake intake(rig.sign.host.bridge("strip"), [&](std::string text) {
            return links::activateByNumber(std::move(text), rig.auth.get(), *rig.backend, owner);
        });
        TestFacility facility;
        facility.start = {"stintbar://T123456"};
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("Deep link – požadavek se nepodařilo aktivovat: "
                                                "stintbar://open/T1 V textu se nepodařilo najít"));
        intake.start(&facility);
        facility.handler({"STINTBAR://t77?from=list", "stintbar://open/T1", "stintbar:///T1"});
        QTRY_COMPARE_WITH_TIMEOUT(owner.currentState().requests.size(), std::size_t(2), 10000);
        const auto& added = owner.currentState().requests[0];
        QCOMPARE(added.tno, std::string("T123456"));
        QCOMPARE(added.project, std::string("Projekt ze serveru"));
        QCOMPARE(added.desc, std::string("Požadavek T123456"));
        QCOMPARE(added.task, std::optional<std::string>("Úkol T123456"));
        QCOMPARE(added.status, core::RequestStatus::Active);
        QCOMPARE(owner.currentState().requests[1].tno, std::string("T77"));
        QCOMPARE(rig.sign.opened.size(), 1);  // one sign-in in the browser
        QTRY_COMPARE(intake.pending(), std::size_t(0));
        QCOMPARE(rig.company().lookedUpNumbers(), QStringList({"T123456", "T77"}));
    }
};

QTEST_MAIN(TestDeepLink)
#include "TestDeepLink.moc"
