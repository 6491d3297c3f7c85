// A window's sign-in against the fakes: the real host commands of the receiver and the token
// request, a fake Google, the fake company server, a browser that follows the consent page, and
// recording stand-ins for open_external and the secret commands.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include <QStringList>
#include <QTcpSocket>
#include <QUrlQuery>
#include <qcorotask.h>

#include "fakes/FakeBrowser.h"
#include "fakes/FakeCompanyServer.h"
#include "fakes/FakeGoogle.h"
#include "host/oauth/OauthCommands.h"
#include "support/TestHost.h"
#include "ui/server/AuthService.h"

namespace stintbar::testing {

// FakeGoogle is constructed with this id and secret, and config() hands the same pair to the
// service, so both sides of the token request agree.
inline const QString kClientId = QStringLiteral("client-123.apps.googleusercontent.com");
inline const QString kClientSecret = QStringLiteral("client-s3cr3t");
// The constructor registers this address with the company server; its domain is the one config()
// passes on.
inline const QString kEmail = QStringLiteral("jan.novak@firma.cz");

// The outcome of one awaited call, collected for the test to inspect.
template <class T>
struct Outcome {
    // True once the call has ended either way; until then the other fields say nothing.
    bool done = false;
    std::optional<T> value;
    std::optional<std::string> error;
    // Filled for an AuthError only; other failures leave just their text in `error`.
    std::optional<std::string> code;
    bool authError = false;
};

// Both parameters are taken by value, so the task and the outcome live in the coroutine frame
// while it is suspended, even if the test lets go of its pointer.
template <class T>
QCoro::Task<> collectInto(QCoro::Task<T> task, std::shared_ptr<Outcome<T>> out) {
    try {
        out->value = co_await std::move(task);
    } catch (const server::AuthError& e) {
        // This handler stands ahead of the general one so that the code is kept, which
        // std::exception does not offer.
        out->error = e.what();
        out->code = e.code();
        out->authError = true;
    } catch (const std::exception& e) {
        out->error = e.what();
    }
    // Set last and outside the try, so success and failure both reach it and a waiter that sees it
    // finds the other fields complete.
    out->done = true;
}

// The coroutine begins running at once and goes on after its returned task is discarded. The
// outcome may already be done on return, if nothing had to be waited for; otherwise the test runs
// the event loop until it is.
template <class T>
std::shared_ptr<Outcome<T>> start(QCoro::Task<T> task) {
    auto out = std::make_shared<Outcome<T>>();
    collectInto(std::move(task), out);
    return out;
}

// The constructor registers the commands on the host, and service() builds the sign-in that calls
// them. The switches are read at each command, so a test can change them between calls; the
// recorded lists show what was asked for.
class SignInRig {
public:
    // StaysAway still records the address and replies, but no browser follows it.
    // SilentClientFirst occupies the receiver and then visits as usual.
    enum class Browser { Visits, StaysAway, SilentClientFirst };
    // Unsupported makes secret_set fail; reading and deleting still work on `secrets`.
    enum class SecretStore { Keeps, Unsupported };

    // The command handlers capture `this`, so the rig must stay at its address while commands can
    // be invoked.
    explicit SignInRig(host::oauth::OauthLimits limits = {}) : google(kClientId, kClientSecret) {
        oauth = host::oauth::registerOauthCommands(host.shell.commands(), &host.shell, limits);
        using host::ArgType;
        using host::CommandAnswer;
        auto& c = host.shell.commands();
        c.add("open_external", {{"url", ArgType::Text}},
              [this](const host::CommandArgs& args, host::Reply reply) {
                  const QUrl url(QString::fromStdString(args.text("url")));
                  opened << QString::fromStdString(args.text("url"));
                  // Has to come before the browser opens the page, otherwise the redirect could
                  // reach the receiver ahead of the silent connection.
                  if (browser == Browser::SilentClientFirst) holdReceiverWithSilentClient(url);
                  if (browser != Browser::StaysAway) browserClient.open(url);
                  // Independent of the visit: with an error set the command fails although the
                  // browser may have followed the page.
                  reply(openExternalError ? CommandAnswer::failure(*openExternalError)
                                          : CommandAnswer::success());
              });
        c.add(
            "secret_set", {{"key", ArgType::Text}, {"value", ArgType::Text}},
            [this](const host::CommandArgs& args, host::Reply reply) {
                secretCalls << "set:" + QString::fromStdString(args.text("key"));
                // Recorded before the store can refuse, so a test sees what was offered even when
                // nothing was kept.
                offeredSecrets << QString::fromStdString(args.text("value"));
                if (secretStore == SecretStore::Unsupported) {
                    reply(CommandAnswer::failure("secure storage not supported on this platform"));
                    return;
                }
                secrets[args.text("key")] = args.text("value");
                reply(CommandAnswer::success());
            });
        c.add("secret_get", {{"key", ArgType::Text}},
              [this](const host::CommandArgs& args, host::Reply reply) {
                  secretCalls << "get:" + QString::fromStdString(args.text("key"));
                  // Takes precedence over secretGetError when both are set.
                  if (secretGetHangs) {
                      // A locked keyring whose unlock prompt nobody answers.
                      unansweredReads.push_back(std::move(reply));
                      return;
                  }
                  if (secretGetError) {
                      reply(CommandAnswer::failure(*secretGetError));
                      return;
                  }
                  auto it = secrets.find(args.text("key"));
                  // A missing key is a success with JSON null, not a failure, so callers can tell
                  // "nothing stored" from "could not read".
                  reply(CommandAnswer::success(it == secrets.end() ? nlohmann::json()
                                                                   : nlohmann::json(it->second)));
              });
        c.add("secret_delete", {{"key", ArgType::Text}},
              [this](const host::CommandArgs& args, host::Reply reply) {
                  secretCalls << "delete:" + QString::fromStdString(args.text("key"));
                  // Erasing an absent key does nothing, and the command still succeeds.
                  secrets.erase(args.text("key"));
                  reply(CommandAnswer::success());
              });
        company.addUser(kEmail, {{"firstName", "Jan"},
                                 {"lastName", "Novák"},
                                 {"shortName", "JNO"},
                                 {"email", kEmail.toStdString()}});
    }

    // The values are positional and must follow the field order of AuthConfig. The addresses are
    // asked of the fakes on each call.
    server::AuthConfig config() const {
        return {company.baseUrl().toStdString() + "/", kClientId.toStdString(),
                kClientSecret.toStdString(),           "firma.cz",
                google.authUrl().toStdString(),        google.tokenUrl().toStdString()};
    }

    // Each call makes a new service on the window's bridge, while the host, the fakes and the
    // stored secrets are shared. Two calls can thus stand for two windows or for a restart. The
    // caller owns the service and should drop it before the rig.
    std::unique_ptr<server::AuthService> service(const std::string& window = "main") {
        return service(config(), window);
    }
    std::unique_ptr<server::AuthService> service(server::AuthConfig cfg,
                                                 const std::string& window = "main") {
        return std::make_unique<server::AuthService>(host.bridge(window), std::move(cfg));
    }

    // Everything secret that went through the sign-in, to check that none of it leaks.
    QStringList secretValues() const {
        QStringList all = google.issuedSecrets() + company.issuedSessionTokens();
        all << kClientSecret;
        // The verifier is made on the client's side, so it is picked out of the token requests
        // that the fake received. Forms without one are skipped, because an empty string is
        // contained in any text and would make every leak check fail.
        for (const auto& form : google.tokenForms()) {
            const QString verifier = form.queryItemValue("code_verifier", QUrl::FullyDecoded);
            if (!verifier.isEmpty()) all << verifier;
        }
        return all;
    }

    TestHost host;
    fakes::FakeGoogle google;
    fakes::FakeCompanyServer company;
    fakes::FakeBrowser browserClient;
    // Not owned here; set by the constructor from what the registration returns.
    host::oauth::OauthHost* oauth = nullptr;

    Browser browser = Browser::Visits;
    SecretStore secretStore = SecretStore::Keeps;
    std::optional<std::string> openExternalError;
    // How secret_get fails, if it does: with this error text, or by never answering.
    std::optional<std::string> secretGetError;
    bool secretGetHangs = false;
    // Replies withheld while secretGetHangs is set. They are kept, so a test can still answer one
    // later.
    std::vector<host::Reply> unansweredReads;
    QStringList opened;
    // What the fake store holds; a test can fill it beforehand to begin with an earlier sign-in's
    // data.
    std::map<std::string, std::string> secrets;
    QStringList secretCalls;
    QStringList offeredSecrets;
    // Keeps the connections open for the rig's lifetime; destroying a socket would close it and
    // free the receiver.
    std::vector<std::unique_ptr<QTcpSocket>> silentClients;

private:
    // A local program that connects to the receiver first and sends nothing.
    void holdReceiverWithSilentClient(const QUrl& authorization) {
        // The redirect address is itself a percent-encoded query value, so it is fully decoded
        // before parsing; otherwise the colon before the port would still read %3A and no port
        // would be found.
        const QUrl redirect(
            QUrlQuery(authorization).queryItemValue("redirect_uri", QUrl::FullyDecoded));
        auto s = std::make_unique<QTcpSocket>();
        s->connectToHost(QHostAddress::LocalHost, static_cast<quint16>(redirect.port()));
        // Blocks for up to 1000 ms so that the connection can be established before the caller
        // lets the browser go.
        s->waitForConnected(1000);
        silentClients.push_back(std::move(s));
    }
};

}  // namespace stintbar::testing
