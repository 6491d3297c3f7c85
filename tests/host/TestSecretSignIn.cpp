// A sign-in that lasts, end to end short of the windows: the real host commands (receiver, token
// request, secret commands on a gnome-keyring-daemon), one real AuthService per window, the fake
// Google and the fake company server over HTTP, and a browser that follows the consent page. A
// restart is a new host with new windows; the fakes and the keyring live on, as they would. A
// locked keyring or none at all holds no sign-in: the windows say so, and the sign-in goes on.
#include <QApplication>
#include <QtTest>

#include <cstdio>
#include <cstring>

#include "fakes/FakeBrowser.h"
#include "fakes/FakeCompanyServer.h"
#include "fakes/FakeGoogle.h"
#include "host/FileCommands.h"
#include "host/Folders.h"
#include "host/PrivateKeyring.h"
#include "host/log/Log.h"
#include "host/oauth/OauthCommands.h"
#include "support/ServerRig.h"
#include "support/TestHost.h"
#include "ui/server/ApiClient.h"
#include "ui/server/AuthService.h"
#include "ui/server/ServerBackend.h"
#include "ui/views/widgets/KeyringNotice.h"
#include "ui/views/widgets/WarningBanner.h"

using namespace stintbar;
using testing::PrivateKeyring;

namespace {

const QString kService = QStringLiteral("cz.stintbar.desktop");
const QString kKey = QStringLiteral("google_refresh_token");
PrivateKeyring* g_keyring = nullptr;
constexpr const char* kLockedChild = "--child-with-locked-keyring";

struct Fakes {
    Fakes() : google(testing::kClientId, testing::kClientSecret) {
        company.addUser(testing::kEmail, {{"firstName", "Jan"}, {"email", "jan.novak@firma.cz"}});
        company.setAnswerAnyNumber(true);
        google.setAccount(testing::kEmail);
    }
    server::AuthConfig config() const {
        return {company.baseUrl().toStdString(),      testing::kClientId.toStdString(),
                testing::kClientSecret.toStdString(), "firma.cz",
                google.authUrl().toStdString(),       google.tokenUrl().toStdString()};
    }
    QStringList grantTypes() const {
        QStringList out;
        for (const QUrlQuery& form : google.tokenForms()) out << form.queryItemValue("grant_type");
        return out;
    }

    fakes::FakeGoogle google;
    fakes::FakeCompanyServer company;
    fakes::FakeBrowser browser;
};

// One run of the program: the host with its real commands, and windows created on demand.
class Run {
public:
    explicit Run(Fakes& fakes) : m_fakes(fakes) {
        auto& commands = host.shell.commands();
        host::oauth::registerOauthCommands(commands, &host.shell);
        host::registerFileCommands(commands);
        commands.add("open_external", {{"url", host::ArgType::Text}},
                     [this](const host::CommandArgs& args, host::Reply reply) {
                         const QUrl url(QString::fromStdString(args.text("url")));
                         opened << url;
                         m_fakes.browser.open(url);
                         reply(host::CommandAnswer::success());
                     });
    }
    server::AuthService& window(const std::string& label) {
        auto& w = m_windows[label];
        if (!w) w = std::make_unique<server::AuthService>(host.bridge(label), m_fakes.config());
        return *w;
    }

    testing::TestHost host;
    QList<QUrl> opened;

private:
    Fakes& m_fakes;
    std::map<std::string, std::unique_ptr<server::AuthService>> m_windows;
};

template <class T>
std::shared_ptr<testing::Outcome<T>> settle(QCoro::Task<T> task) {
    auto out = testing::start(std::move(task));
    if (!QTest::qWaitFor([&] { return out->done; }, 20000)) qWarning("the call did not settle");
    return out;
}

QString logText() {
    QFile f(QDir(host::appLogFolder()).filePath("Stintbar.log"));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

int storeWarnings() {
    return int(logText().count(QStringLiteral("[WARN] Systémové úložiště hesel")));
}

// The reason a window's keyring notice gives, or nothing while it is hidden.
std::optional<QString> noticeReason(const views::KeyringNotice& notice) {
    if (notice.isHidden()) return std::nullopt;
    auto* reason = notice.findChild<QLabel*>("warningError");
    return reason ? reason->text() : QString();
}

}  // namespace

class TestSecretSignIn : public QObject {
    Q_OBJECT

    std::unique_ptr<Fakes> m_fakes;

private slots:
    void initTestCase() {
        QVERIFY(g_keyring && g_keyring->busReady());
        QVERIFY(g_keyring->startKeyring());
        QVERIFY(!host::log::installLog());
        m_fakes = std::make_unique<Fakes>();
    }

    void signInLastsAcrossWindowsAndRestarts() {
        Fakes& f = *m_fakes;
        {
            Run first(f);
            QWidget window;
            views::KeyringNotice notice(&first.window("main"), true, 0, views::Theme::dark(),
                                        &window);
            auto token = settle(first.window("main").ensureToken());
            QVERIFY2(token->value, token->error.value_or("").c_str());
            QCOMPARE(first.opened.size(), 1);
            QVERIFY(!PrivateKeyring::lookup(kService, kKey).isEmpty());
            // A keyring that works is not worth a word.
            QCOMPARE(first.window("main").secretStoreProblem(), std::nullopt);
            QCOMPARE(noticeReason(notice), std::nullopt);

            // Another window of the same run renews silently from the stored token.
            auto addToken = settle(first.window("add").ensureToken());
            QVERIFY(addToken->value);
            QCOMPARE(first.opened.size(), 1);
            QCOMPARE(f.grantTypes(), QStringList({"authorization_code", "refresh_token"}));
        }

        {
            // Started again: a lookup in the add window needs no browser.
            Run second(f);
            server::ApiClient api(f.config().apiBaseUrl, &second.window("add"));
            server::ServerBackend backend(second.host.bridge("add"), api, nullptr);
            auto sub = testing::call(backend.lookupSubRequirement("T1234", server::SignIn::MayAsk));
            QVERIFY(testing::settled(sub, 20000));
            QVERIFY2(sub->value, sub->error.value_or("").c_str());
            QCOMPARE(f.company.lookedUpNumbers(), QStringList{"T1234"});
            QCOMPARE(second.opened.size(), 0);
            QCOMPARE(f.google.authorizations().size(), 1);
            QCOMPARE(f.grantTypes().last(), QString("refresh_token"));

            // The main window of that run too; then "Odhlásit se" there removes the stored token.
            auto silent = settle(second.window("main").trySilent());
            QVERIFY(silent->value && *silent->value);
            second.window("main").logout();
            QTRY_VERIFY(PrivateKeyring::lookup(kService, kKey).isEmpty());
        }

        {
            // Signed out: nothing silent, and the next need opens the browser.
            Run third(f);
            auto silent = settle(third.window("main").trySilent());
            QVERIFY(silent->value && !*silent->value);
            QCOMPARE(third.opened.size(), 0);
            auto token = settle(third.window("main").ensureToken());
            QVERIFY(token->value);
            QCOMPARE(third.opened.size(), 1);
            QCOMPARE(f.google.authorizations().size(), 2);
            QVERIFY(!PrivateKeyring::lookup(kService, kKey).isEmpty());
        }

        {
            // A refresh token that Google no longer honours is deleted from the keyring.
            f.google.revokeRefreshTokens();
            Run fourth(f);
            auto silent = settle(fourth.window("main").trySilent());
            QVERIFY(silent->value && !*silent->value);
            QTRY_VERIFY(PrivateKeyring::lookup(kService, kKey).isEmpty());
            QCOMPARE(fourth.opened.size(), 0);
        }

        // Nothing that was handed out sits in any file under the home folder (the log included).
        const QStringList secrets = f.google.issuedSecrets() + f.company.issuedSessionTokens();
        QVERIFY(secrets.size() >= 6);
        for (const QString& secret : secrets)
            QCOMPARE(testing::filesHolding(g_keyring->home(), secret.toUtf8()), QStringList());
        QCOMPARE(storeWarnings(), 0);
    }

    // A keyring locked after the sign-in was stored: its unlock prompt cannot be answered here.
    // A program started then waits a few seconds for the stored token, goes on in the browser,
    // and tells why the sign-in will not be remembered. It runs as a child process of its own:
    // the keyring's unanswered job would hold up every later call of this process.
    void aLockedKeyringIsToldAndTheSignInGoesOn() {
        Fakes& f = *m_fakes;
        {
            Run earlier(f);
            QVERIFY(settle(earlier.window("main").ensureToken())->value);
            QVERIFY(!PrivateKeyring::lookup(kService, kKey).isEmpty());
        }
        QVERIFY(PrivateKeyring::lockKeyring());
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kLockedChild)});
        QVERIFY(child.waitForFinished(30000));
        const QString out = QString::fromUtf8(child.readAllStandardOutput());
        QCOMPARE(out, QStringLiteral("signed in, browser opened 1 time\n"
                                     "problem: Úložiště hesel (klíčenka) je zamčené a nebylo "
                                     "odemčeno.\n"
                                     "put away: hidden\n"
                                     "next sign-in: hidden\n"));
        QCOMPARE(child.exitCode(), 0);
    }
    void withoutAKeyringTheBrowserSignsInAndOneWarningIsLogged() {
        Fakes& f = *m_fakes;
        g_keyring->stopKeyring();
        const int warningsBefore = storeWarnings();
        Run run(f);
        QWidget window;
        views::KeyringNotice panel(&run.window("panel"), true, 0, views::Theme::dark(), &window);
        views::KeyringNotice settings(&run.window("settings"), false, 0, views::Theme::dark(),
                                      &window);
        auto token = settle(run.window("main").ensureToken());
        QVERIFY2(token->value, token->error.value_or("").c_str());
        QCOMPARE(run.opened.size(), 1);
        // The panel learns it on its first silent attempt, the settings by asking the store.
        settle(run.window("panel").trySilent());
        run.window("settings").probeSecretStore();
        const QString none =
            "Systém nemá žádné úložiště hesel (klíčenku), kam by se přihlášení uložilo.";
        QCOMPARE(noticeReason(panel), std::optional(none));
        QTRY_COMPARE(noticeReason(settings), std::optional(none));
        QVERIFY(!settings.findChild<QPushButton*>("warningAction"));
        // Nothing was kept, so another window signs in through the browser too.
        auto addToken = settle(run.window("add").ensureToken());
        QVERIFY(addToken->value);
        QCOMPARE(run.opened.size(), 2);
        QCOMPARE(storeWarnings(), warningsBefore + 1);
        for (const QString& secret : f.google.issuedSecrets())
            QCOMPARE(testing::filesHolding(g_keyring->home(), secret.toUtf8()), QStringList());
    }
};

// The child of aLockedKeyringIsToldAndTheSignInGoesOn, on the parent's bus, home and keyring.
static int childWithLockedKeyring(int argc, char** argv) {
    QApplication app(argc, argv);
    Fakes f;
    Run run(f);
    QWidget window;
    views::KeyringNotice notice(&run.window("main"), true, 0, views::Theme::dark(), &window);
    auto token = settle(run.window("main").ensureToken());
    std::printf("%s, browser opened %d time\n", token->value ? "signed in" : "not signed in",
                int(run.opened.size()));
    (void)QTest::qWaitFor([&] { return noticeReason(notice).has_value(); }, 15000);
    std::printf("problem: %s\n", noticeReason(notice).value_or("none").toUtf8().constData());
    notice.findChild<QPushButton*>("warningAction")->click();
    std::printf("put away: %s\n", noticeReason(notice) ? "shown" : "hidden");
    settle(run.window("add").ensureToken());
    std::printf("next sign-in: %s\n", noticeReason(notice) ? "shown" : "hidden");
    std::fflush(stdout);
    std::_Exit(0);  // the keyring's unanswered job would keep the event loop's end waiting
}

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], kLockedChild) == 0)
        return childWithLockedKeyring(argc, argv);
    // The bus and the home folder have to be in place before anything in the process uses them.
    PrivateKeyring keyring;
    g_keyring = &keyring;
    QApplication app(argc, argv);
    TestSecretSignIn test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "TestSecretSignIn.moc"
