// The updater against a local HTTPS server: versions, release records, the check, and packages
// signed with the real minisign tool that install only when their signature verifies.
#include <QtTest>

#include <sys/stat.h>

#include <nlohmann/json.hpp>
#include <qcoro/qcorotask.h>

#include "host/UpdatePackages.h"
#include "host/UpdateServer.h"
#include "host/updater/Installation.h"
#include "host/updater/Minisign.h"
#include "host/updater/SemVer.h"
#include "host/updater/UpdateError.h"
#include "host/updater/Updater.h"

using namespace stintbar;
using namespace stintbar::host::updater;
using namespace std::chrono_literals;
using testing::UpdateServer;

namespace {
// What the endpoint becomes once the target, architecture and version from config() are filled in.
// If those values change, this must change with them, or the routes below are not asked.
const QByteArray kCheckPath = "/api/stintbar/update/linux/x86_64/2.2.0";

// Runs f and gives the text of the UpdateError it throws, or an empty string when it throws none.
// Other exceptions pass through, so a failure of the wrong type is not mistaken for an expected
// one.
std::string errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const UpdateError& e) {
        return e.what();
    }
    return {};
}

QByteArray record(const nlohmann::json& j) {
    return QByteArray::fromStdString(j.dump());
}
}  // namespace

// One HTTPS server and two key pairs serve all tests and are made once, in initTestCase. A typical
// test routes a release record and a package, builds an Updater from config(), awaits check and
// then downloadAndInstall, and looks at the error text, the requests the server saw and a snapshot
// of the installed tree.
class TestUpdater : public QObject {
    Q_OBJECT

    std::unique_ptr<UpdateServer> m_server;
    // config() carries the public half of m_key. m_otherKey makes signatures that are valid in
    // themselves but come from a key the updater does not know.
    std::unique_ptr<testing::MinisignKeyPair> m_key, m_otherKey;

    // The running version is 2.2.0, so records with 2.3.0 count as newer. Tests that end with the
    // check leave the tree's folder empty.
    UpdaterConfig config(const QString& treeFolder = {}) {
        UpdaterConfig c;
        c.endpoint = m_server->base().toStdString() + kEndpointPath;
        c.publicKey = m_key->publicKeyBase64();
        c.currentVersion = "2.2.0";
        c.target = "linux";
        c.arch = "x86_64";
        c.tree = {treeFolder, QStringLiteral("stintbar")};
        // Lets the client accept the local server's certificate; without it requests would fail
        // before any answer is read.
        c.tls = m_server->clientTls();
        return c;
    }

private slots:
    void initTestCase() {
        m_server = std::make_unique<UpdateServer>();
        QVERIFY(m_server->ok());
        m_key = std::make_unique<testing::MinisignKeyPair>();
        m_otherKey = std::make_unique<testing::MinisignKeyPair>();
        QVERIFY(m_key->ok() && m_otherKey->ok());
    }

    // QtTest calls this before each test function and each data row, so request counts start at
    // zero. The fixed umask keeps the permissions of created files independent of the shell that
    // starts the tests.
    void init() {
        m_server->requests.clear();
        ::umask(022);
    }

    void versionsOrderBySemanticVersion_data() {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("order");
        QTest::newRow("patch") << "2.2.1"
                               << "2.2.0" << 1;
        // As text "2.10.0" would come first, because '1' sorts before '9'; as numbers 10 is
        // greater than 9.
        QTest::newRow("numbers, not text") << "2.10.0"
                                           << "2.9.0" << 1;
        // Build metadata takes no part in precedence, so the two compare equal although their
        // texts differ.
        QTest::newRow("equal, v prefix and build ignored") << "v2.2.0+b7"
                                                           << "2.2.0" << 0;
        QTest::newRow("pre-release before its release") << "2.3.0-rc.1"
                                                        << "2.3.0" << -1;
        // The pre-release mark matters only between equal numbers: 2.3 already decides over 2.2.
        QTest::newRow("pre-release after older release") << "2.3.0-rc.1"
                                                         << "2.2.0" << 1;
        // Here too text order would be wrong: 11 is greater than 2, though "11" sorts before "2".
        QTest::newRow("numeric identifiers numerically") << "1.0.0-beta.11"
                                                         << "1.0.0-beta.2" << 1;
        // A purely numeric identifier ranks below one with letters, whatever its value.
        QTest::newRow("numbers before words") << "1.0.0-1"
                                              << "1.0.0-alpha" << -1;
        // All shared identifiers are equal, so the version with more of them is the greater.
        QTest::newRow("longer list after its prefix") << "1.0.0-alpha.1"
                                                      << "1.0.0-alpha" << 1;
    }
    void versionsOrderBySemanticVersion() {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, order);
        const auto va = SemVer::parse(a.toStdString()), vb = SemVer::parse(b.toStdString());
        QVERIFY(va && vb);
        // Folds the three-way result into the -1, 0 or 1 of the table: 2.2.1 against 2.2.0 gives
        // greater, hence 1.
        const auto c = *va <=> *vb;
        QCOMPARE(c < 0 ? -1 : c > 0 ? 1 : 0, order);
    }

    void malformedVersionsAreRejected() {
        // Covers missing and surplus numbers, leading zeros in the version and in a numeric
        // pre-release identifier, empty identifiers, and characters other than ASCII letters,
        // digits and hyphens. Control and non-ASCII characters must fail in build metadata too,
        // although it has no effect on the order.
        for (const char* text :
             {"", "2.2", "2.2.0.1", "02.2.0", "2.2.x", "2.2.0-", "2.2.0-a..b", "2.2.0-01", "2.2.0+",
              "2.2.0+build\x01.7", "2.2.0+a b", "2.2.0+\xc3\xa9", "2.2.0+a..b", "2.2.0-\t"})
            QVERIFY2(!SemVer::parse(text), text);
        // Build identifiers may start with zeros, unlike pre-release numbers.
        QVERIFY(SemVer::parse("2.2.0+001.exp-sha.5114f85"));
    }

    void checkReadsTheReleaseRecord_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("offered");  // version found, or empty
        QTest::addColumn<QString>("error");    // expected failure text, or empty
        // A complete, valid record. The rows below change single fields of it, so that an expected
        // failure has one possible cause.
        const nlohmann::json top = {{"version", "2.3.0"},
                                    {"notes", "Opravy"},
                                    {"pub_date", "2026-12-01T10:00:00Z"},
                                    {"url", "https://127.0.0.1/p.tar.gz"},
                                    {"signature", "c2ln"}};
        // A merge patch removes a field whose value is null, so {"url", nullptr} gives a record
        // without any url and not one with a null in it. Other values replace or add.
        auto with = [&](nlohmann::json patch) {
            nlohmann::json j = top;
            j.merge_patch(patch);
            return record(j);
        };
        // No content means no update: neither a version nor an error is expected, even though the
        // body is empty and not JSON.
        QTest::newRow("204: no update") << 204 << QByteArray() << ""
                                        << "";
        QTest::newRow("newer, url at top level") << 200 << record(top) << "2.3.0"
                                                 << "";
        // The top-level address and signature are removed, so both must come from the entry named
        // by target and architecture, linux-x86_64. The entry for another platform stands first
        // and must be passed over.
        QTest::newRow("newer, url per platform")
            << 200
            << with({{"url", nullptr},
                     {"signature", nullptr},
                     {"platforms",
                      {{"darwin-aarch64", {{"url", "https://127.0.0.1/mac"}, {"signature", "x"}}},
                       {"linux-x86_64", {{"url", "https://127.0.0.1/lin"}, {"signature", "y"}}}}}})
            << "2.3.0"
            << "";
        QTest::newRow("same version") << 200 << with({{"version", "2.2.0"}}) << ""
                                      << "";
        QTest::newRow("older version") << 200 << with({{"version", "v2.1.9"}}) << ""
                                       << "";
        // 2.2.0-rc.1 ranks below the running 2.2.0, so offering it would be a step back.
        QTest::newRow("pre-release of the running version")
            << 200 << with({{"version", "2.2.0-rc.1"}}) << ""
            << "";
        QTest::newRow("pre-release of the next")
            << 200 << with({{"version", "2.3.0-rc.1"}}) << "2.3.0-rc.1"
            << "";
        QTest::newRow("server error") << 500 << QByteArray("x") << ""
                                      << "Server aktualizací odpověděl stavem 500.";
        QTest::newRow("not found") << 404 << QByteArray() << ""
                                   << "Server aktualizací odpověděl stavem 404.";
        QTest::newRow("not JSON") << 200 << QByteArray("<html>") << ""
                                  << "Odpověď serveru aktualizací není platný JSON.";
        // The top-level url and signature are still in this record. Once it has a platforms table
        // without an entry for this platform, the check must fail and not fall back to them.
        QTest::newRow("no entry for this platform")
            << 200 << with({{"platforms", {{"darwin-aarch64", {{"url", "https://a/b"}}}}}}) << ""
            << "Záznam o vydání nemá balíček pro linux-x86_64.";
        QTest::newRow("no url") << 200 << with({{"url", nullptr}}) << ""
                                << "Záznam o vydání nemá adresu balíčku.";
        QTest::newRow("no signature") << 200 << with({{"signature", nullptr}}) << ""
                                      << "Záznam o vydání nemá podpis balíčku.";
        // Refused during the check, so the user is not offered an update whose download would then
        // be turned down.
        QTest::newRow("plain-http package address")
            << 200 << with({{"url", "http://127.0.0.1/p.tar.gz"}}) << ""
            << "Adresa balíčku aktualizace musí začínat https://.";
        QTest::newRow("no version") << 200 << with({{"version", nullptr}}) << ""
                                    << "Záznam o vydání nemá verzi.";
        QTest::newRow("version is no semantic version")
            << 200 << with({{"version", "latest"}}) << ""
            << "Verze v záznamu o vydání není platná: latest";
        // A valid record behind 17 MiB of notes: not read that far.
        QTest::newRow("record past 16 MiB")
            << 200 << with({{"notes", std::string(17 << 20, 'x')}}) << ""
            << "Odpověď serveru aktualizací je příliš velká (víc než 16 MiB).";
    }
    void checkReadsTheReleaseRecord() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, offered);
        QFETCH(QString, error);
        m_server->route(kCheckPath, {{status, body}});
        Updater updater(config());
        std::optional<Update> found;
        const std::string failure = errorOf([&] {
            // await runs the event loop until the coroutine ends and passes its exception on, in
            // which case found stays empty.
            found = testing::await(updater.check({{"Authorization", "Bearer tok"}}, 15s));
        });
        QCOMPARE(QString::fromStdString(failure), error);
        // Both "no update" and a failure leave this empty; the error column compared above tells
        // them apart.
        QCOMPARE(found ? QString::fromStdString(found->release.version) : QString(), offered);
        // Holds for the failing rows as well: an error answer is not followed by another try.
        QCOMPARE(m_server->requests.size(), std::size_t(1));
        QCOMPARE(m_server->requests[0].path, kCheckPath);
        // The server keeps header names in lower case, since HTTP does not distinguish case in
        // them.
        QCOMPARE(m_server->requests[0].headers["authorization"], QByteArray("Bearer tok"));
        // The update carries the headers of the check along, so that the later download can send
        // them too.
        if (found) QCOMPARE(found->headers, (Headers{{"Authorization", "Bearer tok"}}));
    }

    void endpointPlaceholdersAreFilledInBothForms() {
        UpdaterConfig c = config();
        // A URL cannot hold braces literally, so a placeholder may arrive percent-encoded, and the
        // hex digits may be in either case. The three placeholders here cover the encoded form in
        // upper case, the plain form and the encoded form in lower case.
        c.endpoint =
            "https://example.invalid/u/%7B%7Btarget%7D%7D/{{arch}}/%7b%7bcurrent_version%7d%7d";
        QCOMPARE(Updater(c).endpointUrl(), QUrl("https://example.invalid/u/linux/x86_64/2.2.0"));
    }

    void plainHttpEndpointIsRefusedBeforeAnyRequest() {
        UpdaterConfig c = config();
        // The exact message matters: a refused connection to port 1 would fail too, but with
        // another text, and only after an attempt to connect.
        c.endpoint = "http://127.0.0.1:1" + std::string(kEndpointPath);
        Updater updater(c);
        QCOMPARE(errorOf([&] { testing::await(updater.check({}, 15s)); }),
                 std::string("Adresa pro kontrolu aktualizací musí začínat https://."));
        QVERIFY(m_server->requests.empty());
    }

    void aCheckThatOutlastsItsTimeoutFails() {
        m_server->route(kCheckPath, {{200, {}, true}});
        Updater updater(config());
        // The limit given to the check ends the wait after 300 ms, and the failure has its own
        // text, distinct from that of a server error.
        QCOMPARE(errorOf([&] { testing::await(updater.check({}, 300ms)); }),
                 std::string("Kontrola aktualizací překročila časový limit."));
    }

    void packagesInstallOnlyWhenTheirSignatureVerifies_data() {
        QTest::addColumn<QString>("variant");
        // An empty text means that the package must install. Otherwise this is the message
        // expected from whichever step refuses it, and the installed tree must stay as it was.
        QTest::addColumn<QString>("error");
        QTest::newRow("signed (prehashed)") << "prehashed"
                                            << "";
        QTest::newRow("signed (legacy)") << "legacy"
                                         << "";
        QTest::newRow("one tampered byte") << "tampered"
                                           << "Podpis aktualizace neodpovídá staženému balíčku.";
        QTest::newRow("another key") << "other-key"
                                     << "Aktualizace je podepsána jiným klíčem.";
        QTest::newRow("truncated signature") << "truncated"
                                             << "Podpis aktualizace je poškozený.";
        QTest::newRow("missing signature") << "missing"
                                           << "Záznam o vydání nemá podpis balíčku.";
        QTest::newRow("forged trusted comment")
            << "trusted-comment"
            << "Důvěryhodný komentář podpisu aktualizace je podvržený.";
        QTest::newRow("plain-http package address")
            << "http"
            << "Adresa balíčku aktualizace musí začínat https://.";
        // A signature proves who made the package, not that it is the release on offer. Without
        // this check a correctly signed package of another version could be served under the name
        // of 2.3.0.
        QTest::newRow("package of another version, signed")
            << "wrong-version"
            << "Balíček aktualizace obsahuje jinou verzi, než server nabízí.";
        // From here on the signature is valid and the refusal must come from looking at the
        // contents.
        QTest::newRow("link out of the tree, signed")
            << "escaping-link"
            << "Balíček aktualizace obsahuje odkaz mimo instalaci.";
        QTest::newRow("chain of links out of the tree, signed")
            << "link-chain"
            << "Balíček aktualizace obsahuje odkaz mimo instalaci.";
        QTest::newRow("link to nothing, signed")
            << "dangling-link"
            << "Balíček aktualizace obsahuje odkaz mimo instalaci.";
        QTest::newRow("setuid program, signed")
            << "setuid"
            << "Balíček aktualizace obsahuje program, který by běžel pod jiným uživatelem.";
        QTest::newRow("setgid program, signed")
            << "setgid"
            << "Balíček aktualizace obsahuje program, který by běžel pod jiným uživatelem.";
        QTest::newRow("named pipe, signed")
            << "fifo"
            << "Balíček aktualizace obsahuje nepovolený druh souboru.";
        // Not refused: an overly open mode is narrowed by the umask at installation, which the
        // test checks on the installed file.
        QTest::newRow("world-writable file, signed") << "open-mode"
                                                     << "";
        QTest::newRow("no executable, signed")
            << "no-executable"
            << "Balíček aktualizace neobsahuje spustitelný program.";
    }
    // The order of the steps decides what a variant tests. Changes to the fresh tree come before
    // packing and signing, so the signature covers them and the contents check must object.
    // Changes to the served bytes or to the signature come after signing, so the verification must
    // object. Check, install and restart then run as one sequence.
    void packagesInstallOnlyWhenTheirSignatureVerifies() {
        QFETCH(QString, variant);
        QFETCH(QString, error);
        QTemporaryDir work;
        // The installation gets a parent folder of its own, so that anything left beside it can be
        // found by listing that folder.
        const QString installed = work.filePath("apps/Stintbar");
        QVERIFY(testing::makeTree(installed, "2.2.0"));
        const auto before = testing::snapshot(installed);

        const QString fresh = work.filePath("release");
        // For the wrong-version variant the package says 2.4.0, while the record below still
        // offers 2.3.0.
        QVERIFY(testing::makeTree(fresh, variant == "wrong-version" ? "2.4.0" : "2.3.0"));
        if (variant == "escaping-link")
            QVERIFY(QFile::link("../../../etc/passwd", fresh + "/share/passwd"));
        if (variant == "no-executable") QVERIFY(QFile::remove(fresh + "/stintbar"));
        if (variant == "link-chain") {
            // Each link alone stays inside: a/b/up leads to c, and a/b/t to a/Stintbar read
            // lexically, but through up it leads beside the tree, to the installation itself.
            QVERIFY(QDir().mkpath(fresh + "/a/b") && QDir().mkpath(fresh + "/c"));
            QVERIFY(QFile::link("../../c", fresh + "/a/b/up"));
            // Read as text, up and the first .. cancel out and the second .. leads from a/b to a.
            // Followed on disk, up is c, the first .. is the top of the tree and the second .. is
            // the folder above it.
            QVERIFY(QFile::link("up/../../Stintbar", fresh + "/a/b/t"));
        }
        if (variant == "dangling-link") QVERIFY(QFile::link("nowhere", fresh + "/share/gone"));
        if (variant == "setuid" || variant == "setgid") {
            const QByteArray exe = QFile::encodeName(fresh + "/stintbar");
            // The leading octal digit adds the special bit to an ordinary 0755: 4 for setuid, 2
            // for setgid.
            QCOMPARE(::chmod(exe.constData(), variant == "setuid" ? 04755 : 02755), 0);
        }
        if (variant == "fifo")
            QCOMPARE(::mkfifo(QFile::encodeName(fresh + "/share/pipe").constData(), 0644), 0);
        if (variant == "open-mode")
            QCOMPARE(::chmod(QFile::encodeName(fresh + "/share/notes.txt").constData(), 0666), 0);
        const QString package = work.filePath("package.tar.gz");
        QVERIFY(testing::packTree(fresh, package));
        // The second argument chooses the legacy form, which signs the file itself and not its
        // hash.
        std::string signature =
            (variant == "other-key" ? m_otherKey : m_key)->sign(package, variant == "legacy");
        QVERIFY(!signature.empty());
        QByteArray served = testing::readAll(package);
        // Flipping one bit surely changes the byte and keeps the length, so no size check can
        // catch it; the signature has to.
        if (variant == "tampered") served[served.size() / 2] = char(served[served.size() / 2] ^ 1);
        // The record carries the whole signature file in base64. It is decoded here so that the
        // variants can change its text and is encoded again below.
        QByteArray sigFile = QByteArray::fromBase64(QByteArray::fromStdString(signature));
        // Cuts into the last line, the signature over the trusted comment, and leaves the lines
        // before it whole.
        if (variant == "truncated") sigFile.truncate(sigFile.size() - 30);
        // The package's own signature does not cover this comment and still verifies. The second
        // signature, made over the first one and the comment, must expose the change.
        if (variant == "trusted-comment")
            sigFile.replace("trusted comment: timestamp:1", "trusted comment: timestamp:2");
        signature = sigFile.toBase64().toStdString();

        nlohmann::json release = {{"version", "2.3.0"},
                                  {"url", (m_server->base() + "/p/stintbar.tar.gz").toStdString()}};
        // The field is left out entirely, which the check already refuses; the download is not
        // reached.
        if (variant != "missing") release["signature"] = signature;
        if (variant == "http") release["url"] = "http://127.0.0.1:1/p/stintbar.tar.gz";
        m_server->route(kCheckPath, {{200, record(release)}});
        m_server->route("/p/stintbar.tar.gz", {{200, served}});

        QString restarted;
        UpdaterConfig c = config(installed);
        // Records the path in place of a real restart, which would take the test process with it.
        c.restart = [&](const QString& exe) { restarted = exe; };
        Updater updater(c);
        // All steps share one lambda, so a failure in any of them skips the rest; restarted stays
        // empty unless the installation went through.
        const std::string failure = errorOf([&] {
            auto update = testing::await(updater.check({{"Authorization", "Bearer t"}}, 15s));
            QVERIFY(update);
            testing::await(updater.downloadAndInstall(*update));
            updater.restart();
        });
        QCOMPARE(QString::fromStdString(failure), error);

        // Nothing is left beside the installation, whatever happened.
        QCOMPARE(QDir(work.filePath("apps"))
                     .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"Stintbar"});
        if (error.isEmpty()) {
            // Contents are compared here; modes may differ, as in the world-writable variant, and
            // are looked at separately.
            QCOMPARE(testing::snapshot(installed), testing::snapshot(fresh));
            // Installed with the user's umask (022 here), whatever modes the package carries.
            QVERIFY(!(QFile::permissions(installed + "/share/notes.txt") & QFile::WriteOther));
            QCOMPARE(restarted, installed + "/stintbar");
            // The package comes from the same origin as the check, so the token is sent with the
            // download too.
            QCOMPARE(m_server->requests.back().path, QByteArray("/p/stintbar.tar.gz"));
            QCOMPARE(m_server->requests.back().headers["authorization"], QByteArray("Bearer t"));
        } else {
            // A refused package must leave the installation untouched, down to the last file, and
            // must not cause a restart.
            QVERIFY(testing::snapshot(installed) == before);
            QVERIFY(restarted.isEmpty());
        }
    }

    void theSessionTokenStaysWithTheUpdateServer() {
        // A package served from another origin is fetched without the check's headers.
        UpdateServer other;
        QVERIFY(other.ok());
        QTemporaryDir work;
        const QString installed = work.filePath("apps/Stintbar");
        QVERIFY(testing::makeTree(installed, "2.2.0"));
        const QString fresh = work.filePath("release");
        QVERIFY(testing::makeTree(fresh, "2.3.0"));
        const QString package = work.filePath("package.tar.gz");
        QVERIFY(testing::packTree(fresh, package));
        const std::string signature = m_key->sign(package, false);
        nlohmann::json release = {{"version", "2.3.0"},
                                  {"url", (other.base() + "/p/stintbar.tar.gz").toStdString()},
                                  {"signature", signature}};
        m_server->route(kCheckPath, {{200, record(release)}});
        other.route("/p/stintbar.tar.gz", {{200, testing::readAll(package)}});

        UpdaterConfig c = config(installed);
        QSslConfiguration tls = other.clientTls();
        // The updater has one TLS configuration for both servers. If it trusted only one of them,
        // the other connection would fail on its certificate and the test would say nothing about
        // headers.
        tls.addCaCertificates(m_server->clientTls().caCertificates());
        c.tls = tls;
        c.restart = [](const QString&) {};
        Updater updater(c);
        const std::string failure = errorOf([&] {
            auto update = testing::await(updater.check({{"Authorization", "Bearer t"}}, 15s));
            QVERIFY(update);
            testing::await(updater.downloadAndInstall(*update));
        });
        // The installation must succeed: otherwise a download that never took place would also
        // show no token.
        QCOMPARE(QString::fromStdString(failure), QString());
        // The package went to the other server, so the last request here is the check, which did
        // carry the token.
        QCOMPARE(m_server->requests.back().headers["authorization"], QByteArray("Bearer t"));
        QCOMPARE(other.requests.size(), std::size_t(1));
        QVERIFY(!other.requests.back().headers.count("authorization"));
        QCOMPARE(testing::snapshot(installed), testing::snapshot(fresh));
    }

    void aRedirectedCheckTakesTheTokenNowhereElse_data() {
        QTest::addColumn<bool>("sameOrigin");
        QTest::newRow("to another origin") << false;
        // The counterpart of the first row: dropping the token on every redirect would satisfy
        // that one but break a move within the server.
        QTest::newRow("within the update server") << true;
    }
    void aRedirectedCheckTakesTheTokenNowhereElse() {
        QFETCH(bool, sameOrigin);
        UpdateServer other;
        QVERIFY(other.ok());
        // The signature is never verified here, because the test ends with the check; it just has
        // to be present.
        const nlohmann::json release = {
            {"version", "2.3.0"},
            {"url", (m_server->base() + "/p/stintbar.tar.gz").toStdString()},
            {"signature", "c2ln"}};
        UpdateServer& target = sameOrigin ? *m_server : other;
        target.route("/moved", {{200, record(release)}});
        // The server answers the check with a temporary redirect. Its target is either the same
        // server or the second one, and both serve the same valid record there.
        UpdateServer::Response moved{307, {}};
        moved.location = target.base().toUtf8() + "/moved";
        m_server->route(kCheckPath, {moved});

        UpdaterConfig c = config();
        QSslConfiguration tls = other.clientTls();
        tls.addCaCertificates(m_server->clientTls().caCertificates());
        c.tls = tls;
        Updater updater(c);
        std::optional<Update> found;
        const std::string failure = errorOf([&] {
            found = testing::await(updater.check({{"Authorization", "Bearer t"}}, 15s));
        });
        if (sameOrigin) {
            QCOMPARE(QString::fromStdString(failure), QString());
            QVERIFY(found);
            QCOMPARE(m_server->requests.back().path, QByteArray("/moved"));
            QCOMPARE(m_server->requests.back().headers["authorization"], QByteArray("Bearer t"));
        } else {
            // The text of the failure is left open. The redirect may be refused before or after
            // the other server is contacted, so the loop accepts no request at all, but none with
            // the token.
            QVERIFY(!failure.empty());
            for (const auto& request : other.requests)
                QVERIFY(!request.headers.count("authorization"));
        }
    }

    void oversizeDownloadsStopAtTheCap_data() {
        // With an announced length the download can be refused at once. Without one the updater
        // must count the bytes as they arrive, or a server could send without end.
        QTest::addColumn<bool>("announced");
        QTest::newRow("length announced above the cap") << true;
        QTest::newRow("no length announced") << false;
    }
    void oversizeDownloadsStopAtTheCap() {
        QFETCH(bool, announced);
        QTemporaryDir work;
        const QString installed = work.filePath("apps/Stintbar");
        QVERIFY(testing::makeTree(installed, "2.2.0"));
        const auto before = testing::snapshot(installed);
        const QString fresh = work.filePath("release"), package = work.filePath("p.tar.gz");
        QVERIFY(testing::makeTree(fresh, "2.3.0"));
        // Random bytes do not compress: the package is about as large as this file.
        QByteArray noise(400 * 1024, Qt::Uninitialized);
        // Fills 32-bit words: 409600 bytes make 102400 of them, with no remainder that would stay
        // uninitialized.
        QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(noise.data()),
                                              noise.size() / 4);
        QVERIFY(testing::writeAll(fresh + "/share/noise.bin", noise));
        QVERIFY(testing::packTree(fresh, package));
        const nlohmann::json release = {
            {"version", "2.3.0"},
            {"url", (m_server->base() + "/p/stintbar.tar.gz").toStdString()},
            {"signature", m_key->sign(package)}};
        // The package is signed properly and the record is valid, so the size is the one thing
        // left to object to.
        m_server->route(kCheckPath, {{200, record(release)}});
        UpdateServer::Response body{200, testing::readAll(package)};
        body.unannounced = !announced;
        m_server->route("/p/stintbar.tar.gz", {body});

        UpdaterConfig c = config(installed);
        // About a quarter of the package's size of some 400 KiB.
        c.maxPackageBytes = 100 * 1024;
        c.restart = [](const QString&) {};
        Updater updater(c);
        QCOMPARE(QString::fromStdString(errorOf([&] {
                     auto update = testing::await(updater.check({}, 15s));
                     QVERIFY(update);
                     testing::await(updater.downloadAndInstall(*update));
                 })),
                 QString("Balíček aktualizace je příliš velký."));
        QVERIFY(testing::snapshot(installed) == before);
    }

    void legacySignaturesAreReadOnlyUpToTheCap() {
        // The legacy form signs the file itself and so needs all of it at once; the prehashed
        // form is read in pieces and has no such limit.
        QTemporaryDir work;
        const QString file = work.filePath("package.tar.gz");
        QVERIFY(testing::writeAll(file, QByteArray(5000, 'x')));
        const MinisignKey key = MinisignKey::fromBase64File(m_key->publicKeyBase64());
        const std::string legacy = m_key->sign(file, true);
        const std::string prehashed = m_key->sign(file, false);
        // 5000 bytes against a limit of 4096: refused for its size, although the signature is
        // valid.
        QCOMPARE(errorOf([&] { verifyMinisign(file, legacy, key, 4096); }),
                 std::string("Balíček aktualizace je příliš velký."));
        // A file of exactly the limit is still accepted.
        QCOMPARE(errorOf([&] { verifyMinisign(file, legacy, key, 5000); }), std::string());
        QCOMPARE(errorOf([&] { verifyMinisign(file, prehashed, key, 4096); }), std::string());
    }

    void aTreeNotInstalledFromAPackageIsNeverReplaced() {
        QTemporaryDir work;
        const QString installed = work.filePath("bin");
        QVERIFY(testing::makeTree(installed, "2.2.0"));
        // The VERSION file marks a tree that came from a package. Without it the folder may hold
        // other things, and replacing it whole would delete them.
        QVERIFY(QFile::remove(installed + "/VERSION"));
        const auto before = testing::snapshot(installed);
        const QString fresh = work.filePath("release"), package = work.filePath("p.tar.gz");
        QVERIFY(testing::makeTree(fresh, "2.3.0") && testing::packTree(fresh, package));
        const nlohmann::json release = {
            {"version", "2.3.0"},
            {"url", (m_server->base() + "/p/stintbar.tar.gz").toStdString()},
            {"signature", m_key->sign(package)}};
        // Record, package and signature are all valid, so the refusal can come only from the state
        // of the installed tree.
        m_server->route(kCheckPath, {{200, record(release)}});
        m_server->route("/p/stintbar.tar.gz", {{200, testing::readAll(package)}});
        Updater updater(config(installed));
        QCOMPARE(errorOf([&] {
                     auto update = testing::await(updater.check({}, 15s));
                     testing::await(updater.downloadAndInstall(*update));
                 }),
                 std::string("Tato instalace programu se nedá aktualizovat automaticky."));
        QVERIFY(testing::snapshot(installed) == before);
    }

    // dpkg's record of the program's package, as the program reads it: a list file per package
    // (named with the architecture for packages of several), one installed path a line.
    void systemPackagesAreToldByDpkgsRecord_data() {
        QTest::addColumn<QString>("executable");
        QTest::addColumn<QString>("listName");  // empty: no record
        QTest::addColumn<QByteArray>("listed");
        QTest::addColumn<bool>("packaged");
        // Such a record lists folders along with files, and the program's path is one line among
        // them.
        const QByteArray record = "/.\n/usr\n/usr/bin\n/usr/bin/stintbar\n/usr/share/man/man1\n";
        QTest::newRow("installed by dpkg") << "/usr/bin/stintbar"
                                           << "stintbar.list" << record << true;
        QTest::newRow("with its architecture") << "/usr/bin/stintbar"
                                               << "stintbar:amd64.list" << record << true;
        // The path must be normalised before it is looked up: /usr/bin/../bin/stintbar becomes
        // /usr/bin/stintbar, which is in the record.
        QTest::newRow("the path spelt otherwise") << "/usr/bin/../bin/stintbar"
                                                  << "stintbar.list" << record << true;
        QTest::newRow("under /usr, not in the record") << "/usr/local/bin/stintbar"
                                                       << "stintbar.list" << record << false;
        QTest::newRow("no record at all") << "/usr/bin/stintbar"
                                          << "" << record << false;
        // The list does contain the program's path, but its name merely begins with the package's
        // name. Only the plain name or one followed by a colon and the architecture counts.
        QTest::newRow("another package's record") << "/usr/bin/stintbar"
                                                  << "stintbar-tools.list" << record << false;
        // Being listed is not enough: the program must also lie under /usr.
        QTest::newRow("outside /usr, though listed")
            << "/opt/stintbar/stintbar"
            << "stintbar.list" << QByteArray("/opt/stintbar/stintbar\n") << false;
    }

    void systemPackagesAreToldByDpkgsRecord() {
        QFETCH(QString, executable);
        QFETCH(QString, listName);
        QFETCH(QByteArray, listed);
        QFETCH(bool, packaged);
        QTemporaryDir info;
        if (!listName.isEmpty()) {
            // The inner block closes the file, so its contents are written out before detect reads
            // them.
            QFile list(info.filePath(listName));
            QVERIFY(list.open(QIODevice::WriteOnly));
            list.write(listed);
        }
        // The folder is passed in, so the result does not depend on the packages of the machine
        // that runs the test.
        const Installation found = Installation::detect(executable, info.path());
        QCOMPARE(found.systemPackage,
                 packaged ? std::optional<std::string>("stintbar") : std::optional<std::string>());
    }

    // The package manager updates such a program: the check offers the update and says so, and
    // nothing is downloaded for it, not even the package's address asked.
    void aSystemPackageIsOfferedButNeverDownloaded() {
        const nlohmann::json release = {
            {"version", "2.3.0"},
            {"notes", "Opravy chyb."},
            {"url", (m_server->base() + "/p/stintbar.tar.gz").toStdString()},
            {"signature", "x"}};
        // The package's route exists, so a download attempt would be answered and show up in the
        // count of requests below.
        m_server->route(kCheckPath, {{200, record(release)}});
        m_server->route("/p/stintbar.tar.gz", {{200, "package"}});
        UpdaterConfig c = config();
        // Set directly, so that the test needs no package record on disk.
        c.installation.systemPackage = "stintbar";
        Updater updater(c);
        const auto update = testing::await(updater.check({}, 15s));
        QVERIFY(update);
        QCOMPARE(update->systemPackage, std::optional<std::string>("stintbar"));
        QCOMPARE(update->release.notes, std::string("Opravy chyb."));
        // The download refuses before it looks at the signature: the "x" in the record would give
        // a different message.
        QCOMPARE(errorOf([&] { testing::await(updater.downloadAndInstall(*update)); }),
                 std::string(kSystemPackageUpdate));
        // Counted after both steps, so the single request is the check.
        QCOMPARE(m_server->requests.size(), std::size_t(1));
        QCOMPARE(m_server->requests[0].path, kCheckPath);
    }

    void publicKeysAreReadFromTheBuildSettingForm() {
        QVERIFY(errorOf([&] { MinisignKey::fromBase64File(m_key->publicKeyBase64()); }).empty());
        // The key file as minisign writes it: its comment names the key id in hex without
        // leading zeros, so the file's length varies from key to key.
        QVERIFY(QByteArray::fromBase64(QByteArray::fromStdString(m_key->publicKeyBase64()))
                    .startsWith("untrusted comment: minisign public key "));
        // Bad input must surface as an UpdateError with a text to show, since errorOf lets other
        // exceptions through.
        for (const std::string bad : {"", "not base64!", "dW50cnVzdGVkIGNvbW1lbnQ6IHgKUldR"})
            QVERIFY(!errorOf([&] { MinisignKey::fromBase64File(bad); }).empty());
        // A check with a build that carries no key offers nothing it could not install.
        UpdaterConfig c = config();
        c.publicKey.clear();
        Updater updater(c);
        QCOMPARE(errorOf([&] { testing::await(updater.check({}, 15s)); }),
                 std::string("Veřejný klíč aktualizací není nastaven."));
    }
};

// The tests need an event loop for the network and the coroutines but no windows, so they run
// without a display.
QTEST_GUILESS_MAIN(TestUpdater)
#include "TestUpdater.moc"
