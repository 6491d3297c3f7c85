// checkForUpdate and installUpdate through a window's bridge and the real host updater, against
// a local HTTPS update server; their warnings as they reach the host's log.
#include <QtTest>

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>
#include <qcoro/qcorotask.h>

#include "app/UpdaterAdapter.h"
#include "host/UpdatePackages.h"
#include "host/UpdateServer.h"
#include "host/log/Log.h"
#include "host/updater/Updater.h"
#include "support/TestHost.h"
#include "ui/bridge/LogForwarding.h"
#include "ui/update/UpdateCheck.h"

using namespace stintbar;
using namespace std::chrono_literals;
using testing::UpdateServer;

namespace {
// Drives the update check and the install end to end: a scripted HTTPS server answers the check
// path, rig() puts a real updater behind the panel bridge, and the tests await checkForUpdate and,
// where they install, the offer's apply. Server, key and log file are made once in initTestCase
// and shared, while init() resets only the recorded requests and the token count, so the log grows
// from test to test. The check path ends in the target, architecture and version that rig()
// configures; the two must change together.
const QByteArray kCheckPath = "/api/stintbar/update/linux/x86_64/2.2.0";

// The token is taken by value, so the coroutine holds its own copy; calls is a bare pointer and
// must outlive the task.
QCoro::Task<std::optional<std::string>> tokenTask(std::optional<std::string> token, int* calls) {
    ++*calls;
    co_return token;
}

// The signature goes into the answer as given: tests that don't install pass "x", while those that
// do pass one made with m_key over the package.
QByteArray releaseOf(const std::string& version, const QString& url, const std::string& sig) {
    return QByteArray::fromStdString(nlohmann::json{
        {"version", version},
        {"url", url.toStdString()},
        {"signature", sig}}.dump());
}

// Has no text form but its stream operator, so logError can print it only through that:
// NotAnError{7} has to come out as n=7.
struct NotAnError {
    int n;
};
std::ostream& operator<<(std::ostream& os, const NotAnError& v) {
    return os << "n=" << v.n;
}
}  // namespace

class TestUpdateCheck : public QObject {
    Q_OBJECT

    std::unique_ptr<UpdateServer> m_server;
    // Signs the packages, and its public half goes into the updater's configuration, so both sides
    // of the signature check come from here.
    std::unique_ptr<testing::MinisignKeyPair> m_key;
    QTemporaryDir m_logDir;
    // Counts how often a token was asked for: one for a check, two once apply has checked again.
    int m_tokenCalls = 0;

    // The returned callable can be run more than once, since it copies the token for each task.
    // That matters because apply asks again for its recheck. A nullopt token plays a user without
    // a session.
    update::TrySilent signedIn(std::optional<std::string> token = std::string("tok")) {
        return [this, token] { return tokenTask(token, &m_tokenCalls); };
    }

    // Reads the whole file anew on each call; a missing or empty file gives an empty string. The
    // text includes records of earlier tests, so callers search for a part instead of comparing it
    // all.
    std::string logText() {
        std::ifstream in(m_logDir.filePath("Stintbar.log").toStdString());
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // A host whose updater installs into `tree` and records restarts instead of restarting.
    struct Rig {
        // Members are destroyed in reverse order: the facility goes before the updater it refers
        // to, and the host with its bridges goes last.
        testing::TestHost host;
        std::unique_ptr<host::updater::Updater> updater;
        std::unique_ptr<app::UpdaterAdapter> facility;
        // Stays empty until the updater asks for a restart, so an empty value shows that none was
        // asked for.
        QString restarted;
        bridge::HostBridge& bridge() { return host.bridge("panel"); }
    };
    // Needs the server and key of initTestCase. The tree may stay empty for tests that only check;
    // those that install pass a real one.
    std::unique_ptr<Rig> rig(const QString& tree = {},
                             std::optional<std::string> systemPackage = std::nullopt) {
        auto r = std::make_unique<Rig>();
        host::updater::UpdaterConfig c;
        c.endpoint = m_server->base().toStdString() + host::updater::kEndpointPath;
        c.publicKey = m_key->publicKeyBase64();
        c.currentVersion = "2.2.0";
        c.target = "linux";
        c.arch = "x86_64";
        c.tree = {tree, QStringLiteral("stintbar")};
        c.installation.systemPackage = std::move(systemPackage);
        c.tls = m_server->clientTls();
        // The raw pointer stays valid after the return, because returning the unique_ptr moves
        // only the pointer and the Rig keeps its address on the heap.
        c.restart = [raw = r.get()](const QString& exe) { raw->restarted = exe; };
        r->updater = std::make_unique<host::updater::Updater>(c);
        r->facility = std::make_unique<app::UpdaterAdapter>(*r->updater);
        // The bridge has the same name as in Rig::bridge(), so the tests' checks go through this
        // facility.
        r->host.bridge("panel").setUpdater(r->facility.get());
        return r;
    }

private slots:
    void initTestCase() {
        m_server = std::make_unique<UpdateServer>();
        m_key = std::make_unique<testing::MinisignKeyPair>();
        QVERIFY(m_server->ok() && m_key->ok());
        host::log::LogSettings settings;
        settings.folder = m_logDir.path().toStdString();
        settings.toStdout = false;
        // installLog gives nullopt on success. A failed comparison here makes Qt Test skip the
        // tests, which need the log file.
        QCOMPARE(host::log::installLog(settings), std::nullopt);
    }

    // Runs before each test and each data row. Routes are left in place, so a test that checks
    // sets its own answer for kCheckPath.
    void init() {
        m_server->requests.clear();
        m_tokenCalls = 0;
    }

    // The server does have 2.3.0 ready, so an offer here would mean that the check went on without
    // a token.
    void withoutASessionNoRequestLeavesTheProgram() {
        m_server->route(kCheckPath, {{200, releaseOf("2.3.0", "https://127.0.0.1/p", "x")}});
        auto r = rig();
        const auto offer =
            testing::await(update::checkForUpdate(r->bridge(), signedIn(std::nullopt)));
        QVERIFY(!offer);
        QCOMPARE(m_tokenCalls, 1);
        // Leaves time for a request sent late to arrive and be recorded before the list is found
        // empty.
        QTest::qWait(50);
        QVERIFY(m_server->requests.empty());
    }

    void aFoundUpdateIsOfferedWithItsVersion() {
        m_server->route(kCheckPath,
                        {{200, releaseOf("2.3.0", m_server->base() + "/p.tar.gz", "x")}});
        auto r = rig();
        const auto offer = testing::await(update::checkForUpdate(r->bridge(), signedIn()));
        QVERIFY(offer);
        QCOMPARE(offer->version, std::string("2.3.0"));
        QVERIFY(offer->apply);
        QCOMPARE(m_server->requests.size(), std::size_t(1));
        // The header is looked up by its lower-case name; "tok" is the default token of
        // signedIn().
        QCOMPARE(m_server->requests[0].headers["authorization"], QByteArray("Bearer tok"));
    }

    void anOfferCarriesTheNotesAndHowItInstalls_data() {
        QTest::addColumn<bool>("packaged");
        QTest::newRow("a tree the updater replaces") << false;
        QTest::newRow("a system package") << true;
    }

    void anOfferCarriesTheNotesAndHowItInstalls() {
        QFETCH(bool, packaged);
        m_server->route(kCheckPath, {{200, QByteArray::fromStdString(nlohmann::json{
                                               {"version", "2.3.0"},
                                               {"notes", "Opravy chyb."},
                                               {"url", (m_server->base() + "/p").toStdString()},
                                               {"signature", "x"}}.dump())}});
        auto r = rig({}, packaged ? std::optional<std::string>("stintbar") : std::nullopt);
        const auto offer = testing::await(update::checkForUpdate(r->bridge(), signedIn()));
        QVERIFY(offer);
        QCOMPARE(offer->notes, std::string("Opravy chyb."));
        QCOMPARE(offer->systemPackage,
                 packaged ? std::optional<std::string>("stintbar") : std::nullopt);
        // The package manager installs it: there is nothing here to download or run.
        QCOMPARE(bool(offer->apply), !packaged);
    }

    void aFailedOrSlowCheckOffersNothingAndWarns_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("hang");
        QTest::addColumn<QString>("reason");
        QTest::newRow("longer than the time-out")
            << 200 << true << "Kontrola aktualizací překročila časový limit.";
        QTest::newRow("server trouble")
            << 502 << false << "Server aktualizací odpověděl stavem 502.";
    }
    // Trouble comes back as an empty offer and a warning, not as an exception. In the hanging row
    // the status 200 plays no part, as the 300 ms limit ends the check first.
    void aFailedOrSlowCheckOffersNothingAndWarns() {
        QFETCH(int, status);
        QFETCH(bool, hang);
        QFETCH(QString, reason);
        m_server->route(kCheckPath, {{status, {}, hang}});
        auto r = rig();
        const auto offer = testing::await(update::checkForUpdate(r->bridge(), signedIn(), 300ms));
        QVERIFY(!offer);
        // The closing newline makes sure that nothing follows the reason. The two rows have
        // different reasons, so a record left by one can't satisfy the other.
        const std::string expected =
            "][WARN] Kontrola aktualizací selhala: " + reason.toStdString() + "\n";
        const std::string log = logText();
        QVERIFY2(log.find(expected) != std::string::npos, log.c_str());
        // The search text stops before the line number, so edits that move lines in
        // UpdateCheck.cpp don't break the test.
        QVERIFY2(log.find("[webview:stintbar::update::checkForUpdate@ui/update/"
                          "UpdateCheck.cpp:") != std::string::npos,
                 log.c_str());
    }

    void installUsesTheEarlierUpdateWhenTheRecheckFails() {
        QTemporaryDir work;
        const QString tree = work.filePath("Stintbar"), fresh = work.filePath("release"),
                      package = work.filePath("p.tar.gz");
        QVERIFY(testing::makeTree(tree, "2.2.0"));
        QVERIFY(testing::makeTree(fresh, "2.3.0") && testing::packTree(fresh, package));
        // The answers are used in order: the check gets the release and the recheck inside apply
        // gets the 500, so the install has to go on with what the first one said.
        m_server->route(
            kCheckPath,
            {{200, releaseOf("2.3.0", m_server->base() + "/p.tar.gz", m_key->sign(package))},
             {500, "down"}});
        m_server->route("/p.tar.gz", {{200, testing::readAll(package)}});
        auto r = rig(tree);
        const auto offer = testing::await(update::checkForUpdate(r->bridge(), signedIn()));
        QVERIFY(offer);
        testing::await(offer->apply());
        QVERIFY(
            logText().find("][WARN] Opětovná kontrola aktualizace před stažením selhala: Server "
                           "aktualizací odpověděl stavem 500.\n") != std::string::npos);
        QCOMPARE(testing::readAll(tree + "/VERSION"), QByteArray("2.3.0\n"));
        // The program to restart is the tree's path followed by the name set in c.tree.
        QCOMPARE(r->restarted, tree + "/stintbar");
        QCOMPARE(m_tokenCalls, 2);
    }

    void installTakesTheUpdateOfTheRecheck() {
        QTemporaryDir work;
        const QString tree = work.filePath("Stintbar"), fresh = work.filePath("release"),
                      package = work.filePath("p.tar.gz");
        QVERIFY(testing::makeTree(tree, "2.2.0"));
        QVERIFY(testing::makeTree(fresh, "2.4.0") && testing::packTree(fresh, package));
        // The first answer can't be installed: its signature is "x" and its package has no route.
        // Reaching 2.4.0 therefore proves that apply used the second one.
        m_server->route(
            kCheckPath,
            {{200, releaseOf("2.3.0", m_server->base() + "/old.tar.gz", "x")},
             {200, releaseOf("2.4.0", m_server->base() + "/new.tar.gz", m_key->sign(package))}});
        m_server->route("/new.tar.gz", {{200, testing::readAll(package)}});
        auto r = rig(tree);
        const auto offer = testing::await(update::checkForUpdate(r->bridge(), signedIn()));
        QVERIFY(offer);
        testing::await(offer->apply());
        QCOMPARE(testing::readAll(tree + "/VERSION"), QByteArray("2.4.0\n"));
        QCOMPARE(m_server->requests.back().path, QByteArray("/new.tar.gz"));
    }

    void aFailedInstallReachesTheCallerAndKeepsTheProgram() {
        QTemporaryDir work;
        const QString tree = work.filePath("Stintbar"), fresh = work.filePath("release"),
                      package = work.filePath("p.tar.gz");
        QVERIFY(testing::makeTree(tree, "2.2.0"));
        QVERIFY(testing::makeTree(fresh, "2.3.0") && testing::packTree(fresh, package));
        QByteArray tampered = testing::readAll(package);
        // Flips a single bit after the intact package has been read, so the length stays the same
        // while the signature, made over the original file, no longer matches.
        tampered[10] = char(tampered[10] ^ 0x20);
        m_server->route(
            kCheckPath,
            {{200, releaseOf("2.3.0", m_server->base() + "/p.tar.gz", m_key->sign(package))}});
        m_server->route("/p.tar.gz", {{200, tampered}});
        auto r = rig(tree);
        const auto offer = testing::await(update::checkForUpdate(r->bridge(), signedIn()));
        QVERIFY(offer);
        // Remains empty if apply throws nothing, and the comparison below then fails.
        QString error;
        try {
            testing::await(offer->apply());
        } catch (const bridge::UpdaterError& e) {
            error = QString::fromUtf8(e.what());
        }
        QCOMPARE(error, QStringLiteral("Podpis aktualizace neodpovídá staženému balíčku."));
        QCOMPARE(testing::readAll(tree + "/VERSION"), QByteArray("2.2.0\n"));
        QVERIFY(r->restarted.isEmpty());
    }

    void viewRecordsCarryTheirPlaceOrJustWebview() {
        testing::TestHost host;
        bridge::HostBridge& bridge = host.bridge("main");
        // Must stay directly above the logError call: the record carries the line of the call, so
        // a line put between them breaks the expected place.
        const int line = __LINE__ + 1;
        // The parts are joined with single spaces: the exception gives its what(), the JSON its
        // compact form, and NotAnError goes through its stream operator.
        bridge::logError(bridge, "Chyba:", std::runtime_error("boom"), 42, nlohmann::json{{"a", 1}},
                         NotAnError{7}, std::string("konec"));
        // Calling the bridge directly passes no place, so the record is marked with plain webview.
        bridge.log(bridge::LogLevel::Warn, "bez místa");
        bridge.log(bridge::LogLevel::Debug, "ladění");
        const std::string log = logText();
        const std::string located =
            "[webview:TestUpdateCheck::viewRecordsCarryTheirPlaceOrJustWebview@tests/ui/update/"
            "TestUpdateCheck.cpp:" +
            std::to_string(line) + ":";
        QVERIFY2(log.find(located) != std::string::npos, log.c_str());
        QVERIFY2(log.find("][ERROR] Chyba: boom 42 {\"a\":1} n=7 konec\n") != std::string::npos,
                 log.c_str());
        QVERIFY(log.find("][webview][WARN] bez místa\n") != std::string::npos);
        // With these log settings a Debug record doesn't reach the file.
        QVERIFY(log.find("ladění") == std::string::npos);
    }
};

QTEST_MAIN(TestUpdateCheck)
#include "TestUpdateCheck.moc"
