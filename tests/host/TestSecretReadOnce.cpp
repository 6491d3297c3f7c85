// The secret store asked once per start: every window's sign-in shares the first read, a locked
// keyring's prompt (a read the user has not answered yet) holds nothing else up, and a dismissed
// prompt is not shown again.
#include <QApplication>
#include <QtTest>

#include "fakes/FakeCompanyServer.h"
#include "fakes/FakeGoogle.h"
#include "host/CommandSet.h"
#include "host/FileCommands.h"
#include "host/oauth/OauthCommands.h"
#include "host/platform/CachedSecretStore.h"
#include "support/CommandCall.h"
#include "support/RecordingOpener.h"
#include "support/ServerRig.h"
#include "support/SignInRig.h"
#include "support/TestHost.h"
#include "ui/server/AuthService.h"

using namespace stintbar;
using host::platform::CachedSecretStore;
using host::platform::SecretStore;
using testing::startCall;

namespace {

const std::string kKey = "google_refresh_token";
constexpr const char* kDenied = "Přístup do systémového úložiště hesel byl odepřen.";

// A keyring whose reads wait for the user at its unlock prompt until the test answers for them;
// writes and removals answer at once. Counts every call.
class PromptingStore final : public SecretStore {
public:
    void read(const std::string& key, Done done) override {
        ++reads;
        m_prompts.emplace_back(key, std::move(done));
    }
    void write(const std::string& key, const std::string& value, Done done) override {
        ++writes;
        values[key] = value;
        later(std::move(done), {});
    }
    void remove(const std::string& key, Done done) override {
        ++removals;
        Result r;
        if (values.erase(key) == 0) r.status = Status::NotFound;
        later(std::move(done), r);
    }
    // The user unlocks the keyring (or dismisses the prompt): the waiting reads answer.
    void answerPrompts(bool unlock) {
        for (auto& [key, done] : std::exchange(m_prompts, {})) {
            Result r;
            if (!unlock) {
                r.status = Status::Failed;
                r.error = kDenied;
                r.detail = "dismissed";
            } else if (const auto it = values.find(key); it != values.end()) {
                r.value = it->second;
            } else {
                r.status = Status::NotFound;
            }
            done(r);
        }
    }
    int calls() const { return reads + writes + removals; }

    std::map<std::string, std::string> values;
    int reads = 0, writes = 0, removals = 0;

private:
    static void later(Done done, Result r) {
        QTimer::singleShot(0, [done = std::move(done), r = std::move(r)] { done(r); });
    }
    std::vector<std::pair<std::string, Done>> m_prompts;
};

struct Commands {
    Commands() : store(std::make_shared<PromptingStore>()) {
        host::registerSecretCommands(commands, std::make_shared<CachedSecretStore>(store));
    }
    std::shared_ptr<testing::PendingAnswer> call(const std::string& name, nlohmann::json args) {
        return startCall(commands, name, std::move(args));
    }
    host::HostCommands commands;
    std::shared_ptr<PromptingStore> store;
};

}  // namespace

class TestSecretReadOnce : public QObject {
    Q_OBJECT
private slots:
    void windowsShareTheFirstRead() {
        Commands c;
        c.store->values[kKey] = "refresh-1";
        std::vector<std::shared_ptr<testing::PendingAnswer>> windows;
        for (int i = 0; i < 9; ++i) windows.push_back(c.call("secret_get", {{"key", kKey}}));
        QTest::qWait(50);
        QCOMPARE(c.store->reads, 1);
        for (const auto& w : windows) QVERIFY(!w->done);  // the prompt is up

        c.store->answerPrompts(true);
        for (const auto& w : windows) {
            QVERIFY(w->wait());
            QVERIFY(w->answer.ok);
            QCOMPARE(w->answer.value, nlohmann::json("refresh-1"));
        }

        // Later reads answer what is known, with this process's own changes.
        auto again = c.call("secret_get", {{"key", kKey}});
        QVERIFY(again->wait());
        QCOMPARE(again->answer.value, nlohmann::json("refresh-1"));
        auto set = c.call("secret_set", {{"key", kKey}, {"value", "refresh-2"}});
        QVERIFY(set->wait() && set->answer.ok);
        auto afterSet = c.call("secret_get", {{"key", kKey}});
        QVERIFY(afterSet->wait());
        QCOMPARE(afterSet->answer.value, nlohmann::json("refresh-2"));
        auto del = c.call("secret_delete", {{"key", kKey}});
        QVERIFY(del->wait() && del->answer.ok);
        auto afterDelete = c.call("secret_get", {{"key", kKey}});
        QVERIFY(afterDelete->wait());
        QVERIFY(afterDelete->answer.ok && afterDelete->answer.value.is_null());
        // A second removal has nothing to remove and asks nobody.
        auto delAgain = c.call("secret_delete", {{"key", kKey}});
        QVERIFY(delAgain->wait() && delAgain->answer.ok);
        QCOMPARE(c.store->reads, 1);
        QCOMPARE(c.store->writes, 1);
        QCOMPARE(c.store->removals, 1);
        QVERIFY(!c.store->values.count(kKey));
    }

    // The user dismissed the unlock prompt: for the rest of this run every secret call answers
    // that at once, and the prompt never comes back.
    void aDismissedPromptIsNotShownAgain() {
        Commands c;
        c.store->values[kKey] = "refresh-1";
        auto first = c.call("secret_get", {{"key", kKey}});
        auto second = c.call("secret_get", {{"key", kKey}});
        QTest::qWait(20);
        c.store->answerPrompts(false);
        for (const auto& a : {first, second}) {
            QVERIFY(a->wait());
            QVERIFY(!a->answer.ok);
            QCOMPARE(QString::fromStdString(a->answer.error), QString(kDenied));
        }
        for (const auto& [name, args] : std::vector<std::pair<std::string, nlohmann::json>>{
                 {"secret_get", {{"key", kKey}}},
                 {"secret_set", {{"key", kKey}, {"value", "refresh-2"}}},
                 {"secret_delete", {{"key", kKey}}},
                 {"secret_get", {{"key", "another key"}}}}) {
            auto a = c.call(name, args);
            QVERIFY(a->wait());
            QVERIFY2(!a->answer.ok, name.c_str());
            QCOMPARE(QString::fromStdString(a->answer.error), QString(kDenied));
        }
        QCOMPARE(c.store->calls(), 1);
        QCOMPARE(c.store->values[kKey], std::string("refresh-1"));
    }

    // Nine windows renew silently at start with a locked keyring: one prompt (one read) for all of
    // them, the panel's commands are answered while it is up, and once the user unlocks, every
    // window has its session without the browser.
    void nineWindowsAtStartPromptOnce() {
        fakes::FakeGoogle google(testing::kClientId, testing::kClientSecret);
        fakes::FakeCompanyServer company;
        company.addUser(testing::kEmail, {{"firstName", "Jan"}});
        testing::TestHost host;
        auto& commands = host.shell.commands();
        testing::RecordingOpener browser;
        host::registerHostCommands(host.shell, browser);
        host::oauth::registerOauthCommands(commands, &host.shell);
        auto store = std::make_shared<PromptingStore>();
        store->values[kKey] = google.grantRefreshToken(testing::kEmail).toStdString();
        host::registerSecretCommands(commands, std::make_shared<CachedSecretStore>(store));

        const server::AuthConfig config{
            company.baseUrl().toStdString(),      testing::kClientId.toStdString(),
            testing::kClientSecret.toStdString(), "firma.cz",
            google.authUrl().toStdString(),       google.tokenUrl().toStdString()};
        std::vector<std::unique_ptr<server::AuthService>> windows;
        std::vector<std::shared_ptr<testing::CallOutcome<std::optional<std::string>>>> sessions;
        for (const char* label :
             {"strip", "hotspot", "panel", "main", "finish", "send", "add", "settings", "update"}) {
            windows.push_back(std::make_unique<server::AuthService>(host.bridge(label), config));
            sessions.push_back(testing::call(windows.back()->trySilent()));
        }
        QTest::qWait(100);
        QCOMPARE(store->reads, 1);

        // While the prompt is up, the hotspot still opens the panel.
        auto shown = startCall(commands, "show_panel");
        QVERIFY(shown->wait(1000));
        QVERIFY(shown->answer.ok);
        for (const auto& s : sessions) QVERIFY(!s->done);

        store->answerPrompts(true);
        for (const auto& s : sessions) {
            QVERIFY(testing::settled(s));
            QVERIFY2(s->value && *s->value, s->error.value_or("").c_str());
        }
        QCOMPARE(store->reads, 1);
        QCOMPARE(browser.opened, QStringList());
    }
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    TestSecretReadOnce test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "TestSecretReadOnce.moc"
