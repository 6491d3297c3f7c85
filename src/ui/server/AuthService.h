// Google sign-in of one window: the session token of the company server, cached with a margin,
// obtained silently from a stored refresh token or interactively in the system browser.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <QNetworkAccessManager>
#include <QObject>
#include <nlohmann/json.hpp>
#include <qcorotask.h>

#include "common/FormEncoding.h"
#include "ui/bridge/HostBridge.h"
#include "ui/bridge/Lifetime.h"
#include "ui/bridge/Messages.h"
#include "ui/server/AuthConfig.h"
#include "ui/server/AuthError.h"
#include "ui/server/SecretStoreProblem.h"
#include "ui/server/SessionUser.h"
#include "ui/server/SharedResult.h"

namespace stintbar::server {

// Failures are AuthError (Czech message, optional code); a host command's bare error text arrives
// as HostCommandError and a network failure as the platform's error, both unchanged.
class AuthService : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kRefreshTokenKey = "google_refresh_token";
    static constexpr std::int64_t kExpiryMarginMs = 30'000;
    // How long a sign-in waits for the stored refresh token before it goes on to the browser: a
    // locked keyring may wait for its unlock prompt far longer.
    static constexpr int kSecretReadWaitMs = 3'000;

    AuthService(bridge::HostBridge& host, AuthConfig config, QObject* parent = nullptr);
    ~AuthService() override;

    // The cached token if valid, else a silent renewal, else the interactive sign-in.
    QCoro::Task<std::string> ensureToken();
    // A renewal even when the cached token still looks valid (after the server refused it).
    QCoro::Task<std::string> forceRefresh();
    // The cached token if valid, else a silent renewal only; never the browser, never a failure.
    // Without a configured server nothing (the secret store is not asked).
    QCoro::Task<std::optional<std::string>> trySilent();
    QCoro::Task<std::optional<SessionUser>> ensureAuthenticated();

    std::optional<SessionUser> currentUser() const { return m_user; }
    bool isConfigured() const;

    // Why the secret store keeps no sign-in, as its last answer in this window said; nothing
    // while it works or before it was asked. secretStoreChanged tells of every change.
    std::optional<SecretStoreProblem> secretStoreProblem() const { return m_secretProblem; }
    // Asks the secret store once, for its problem only (the stored value is dropped at once).
    // Nothing without a configured server.
    QCoro::Task<> probeSecretStore();
    // Releases a sign-in that waits for the browser; the next request starts a new one.
    void cancel();
    void logout();

signals:
    void secretStoreChanged();

private:
    using Flight = SharedResult<std::string>;
    using Renewal = SharedResult<std::optional<std::string>>;

    QCoro::Task<std::string> getToken(bool force);
    QCoro::Task<> runSignIn(std::shared_ptr<Flight> flight);
    QCoro::Task<> runRenewal(std::shared_ptr<Renewal> renewal);
    // `bounded`: the stored token is waited for only kSecretReadWaitMs (a full sign-in).
    QCoro::Task<std::optional<std::string>> silentSignIn(bool bounded = false);
    QCoro::Task<std::string> interactiveSignIn();
    QCoro::Task<nlohmann::json> tokenRequest(FormFields form);
    QCoro::Task<std::string> exchangeIdToken(std::string idToken);

    bool tokenValid() const;
    void offerRefreshToken(const std::string& refreshToken);
    // The answer of a secret command that only updates the secret store's problem.
    bridge::Answer secretAnswer();
    void noteSecretAnswer(const bridge::CommandResult& answer);

    bridge::HostBridge& m_host;
    AuthConfig m_config;
    QNetworkAccessManager m_network;

    std::optional<std::string> m_token;
    std::int64_t m_expiryMs = 0;
    std::optional<SessionUser> m_user;
    std::optional<std::uint16_t> m_port;
    // Counts cancel() calls: a sign-in that began before the latest one ends as canceled when it
    // reaches its receiver, also when cancel came before the receiver was listening.
    std::uint64_t m_cancels = 0;
    std::optional<SecretStoreProblem> m_secretProblem;
    std::shared_ptr<Flight> m_signIn;
    std::shared_ptr<Renewal> m_renewal;
    bridge::Lifetime m_lifetime;
};

// Epoch milliseconds of a date-time text (ISO 8601 with or without offset, or RFC 2822).
std::optional<std::int64_t> parseDateTimeMs(const std::string& text);

}  // namespace stintbar::server
