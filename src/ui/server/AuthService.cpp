// The sign-in flows: shared sign-in in flight, silent renewal, PKCE with a loopback redirect, and
// the exchange of Google's ID token for the server's session token.
#include "ui/server/AuthService.h"

#include <coroutine>
#include <stdexcept>

#include <QCoreApplication>
#include <QDateTime>
#include <QTimer>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <qcoronetworkreply.h>

#include "common/BoundedJson.h"
#include "ui/server/ApiError.h"
#include "ui/server/BoundedBody.h"
#include "ui/server/Pkce.h"
#include "ui/bridge/Messages.h"
#include "wire/WireNames.h"

namespace stintbar::server {

using nlohmann::json;

namespace {

constexpr const char* kScopes = "openid email profile";
constexpr const char* kNoAccess = "Tento účet nemá přístup (není v kartexu).";
constexpr const char* kTokenErrorWithoutText = "chyba bez popisu.";
constexpr const char* kUnreadableSession =
    "Přihlášení selhalo: server poslal odpověď, které Stintbar nerozumí.";
constexpr const char* kUnreadableGoogleAnswer =
    "Přihlášení selhalo: Google poslal odpověď, které Stintbar nerozumí.";

// A coroutine resumed after its service was destroyed stops here instead of touching it.
void ensureAlive(const bridge::Lifetime::Watch& alive) {
    if (!alive) throw std::runtime_error("sign-in ended");
}

// A host command started now and awaited later (the redirect wait runs while the browser opens).
class StartedCall {
public:
    // `start` sends the command with the answer to hand over.
    explicit StartedCall(const std::function<void(bridge::Answer)>& start)
        : m_state(std::make_shared<State>()) {
        start([state = m_state](bridge::CommandResult r) {
            state->result = std::move(r);
            if (auto h = std::exchange(state->waiter, {})) h.resume();
        });
    }
    bool await_ready() const noexcept { return m_state->result.has_value(); }
    void await_suspend(std::coroutine_handle<> h) { m_state->waiter = h; }
    bridge::CommandResult await_resume() { return std::move(*m_state->result); }

private:
    struct State {
        std::optional<bridge::CommandResult> result;
        std::coroutine_handle<> waiter;
    };
    std::shared_ptr<State> m_state;
};

// A host command awaited at most `waitMs`: a later answer is dropped, and the caller goes on
// with a failure of its own.
class BoundedCall {
public:
    BoundedCall(const std::function<void(bridge::Answer)>& start, int waitMs)
        : m_state(std::make_shared<State>()) {
        start([state = m_state](bridge::CommandResult r) { state->settle(std::move(r)); });
        QTimer::singleShot(waitMs, QCoreApplication::instance(), [state = m_state] {
            state->settle(bridge::CommandResult::failure(wire::secret_error::kNoAnswer));
        });
    }
    bool await_ready() const noexcept { return m_state->result.has_value(); }
    void await_suspend(std::coroutine_handle<> h) { m_state->waiter = h; }
    bridge::CommandResult await_resume() { return std::move(*m_state->result); }

private:
    struct State {
        void settle(bridge::CommandResult r) {
            if (result) return;
            result = std::move(r);
            if (auto h = std::exchange(waiter, {})) h.resume();
        }
        std::optional<bridge::CommandResult> result;
        std::coroutine_handle<> waiter;
    };
    std::shared_ptr<State> m_state;
};

// A text field: a non-empty text. Messages, tokens and codes are only ever taken from text;
// any other value says nothing a user could read (and writing out a hostile one could take
// the whole program down).
std::optional<std::string> textField(const json& j, const char* key) {
    if (!j.is_object()) return std::nullopt;
    const auto it = j.find(key);
    if (it == j.end() || !it->is_string()) return std::nullopt;
    std::string text = it->get<std::string>();
    if (text.empty()) return std::nullopt;
    return text;
}

// Whether the answer reports an error at all: any value but null, false and empty text.
bool hasErrorField(const json& j, const char* key) {
    if (!j.is_object()) return false;
    const auto it = j.find(key);
    if (it == j.end() || it->is_null() || *it == false) return false;
    return !(it->is_string() && it->get_ref<const std::string&>().empty());
}

std::string trimTrailingSlashes(std::string url) {
    while (!url.empty() && url.back() == '/') url.pop_back();
    return url;
}

}  // namespace

std::optional<std::int64_t> parseDateTimeMs(const std::string& text) {
    const QString s = QString::fromStdString(text).trimmed();
    QDateTime t;
    if (s.size() == 10) {
        // A date alone means midnight UTC.
        t = QDateTime(QDate::fromString(s, Qt::ISODate), QTime(0, 0), Qt::UTC);
    } else {
        t = QDateTime::fromString(s, Qt::ISODateWithMs);
        if (!t.isValid()) {
            // RFC 2822 as HTTP writes it ends in "GMT", which Qt reads only as a numeric offset.
            QString rfc = s;
            if (rfc.endsWith(QLatin1String(" GMT")) || rfc.endsWith(QLatin1String(" UTC")))
                rfc = rfc.chopped(4) + QLatin1String(" +0000");
            t = QDateTime::fromString(rfc, Qt::RFC2822Date);
        }
    }
    if (!t.isValid()) return std::nullopt;
    return t.toMSecsSinceEpoch();
}

AuthService::AuthService(bridge::HostBridge& host, AuthConfig config, QObject* parent)
    : QObject(parent), m_host(host), m_config(std::move(config)) {
    m_config.apiBaseUrl = trimTrailingSlashes(m_config.apiBaseUrl);
}

AuthService::~AuthService() = default;

bool AuthService::isConfigured() const {
    return !m_config.apiBaseUrl.empty() && !m_config.googleClientId.empty();
}

bool AuthService::tokenValid() const {
    return m_token && m_host.clock().nowMs() < m_expiryMs - kExpiryMarginMs;
}

QCoro::Task<std::string> AuthService::ensureToken() {
    return getToken(false);
}

QCoro::Task<std::string> AuthService::forceRefresh() {
    return getToken(true);
}

QCoro::Task<std::optional<SessionUser>> AuthService::ensureAuthenticated() {
    const auto alive = m_lifetime.watch();
    co_await ensureToken();
    ensureAlive(alive);
    // QCoro moves from an lvalue handed to co_return: the members are handed over as copies.
    co_return std::optional<SessionUser>(m_user);
}

QCoro::Task<std::string> AuthService::getToken(bool force) {
    if (!force && tokenValid()) co_return std::string(*m_token);
    // A forced call joins a sign-in already in flight rather than starting another.
    std::shared_ptr<Flight> flight = m_signIn;
    if (!flight) {
        flight = std::make_shared<Flight>();
        m_signIn = flight;
        runSignIn(flight);
    }
    co_return co_await *flight;
}

QCoro::Task<> AuthService::runSignIn(std::shared_ptr<Flight> flight) {
    const auto alive = m_lifetime.watch();
    std::optional<std::string> token;
    std::exception_ptr failure;
    const std::uint64_t cancels = m_cancels;
    try {
        token = co_await silentSignIn(true);
        // Given up while the secret store was asked: no browser opens.
        if (!token && alive && m_cancels != cancels)
            throw HostCommandError(SignInStep::BrowserReturn, "canceled");
        if (!token) token = co_await interactiveSignIn();
    } catch (...) {
        failure = std::current_exception();
    }
    // Settled: a new request starts a new sign-in, unless cancel already replaced this one.
    if (alive && m_signIn == flight) m_signIn.reset();
    if (failure) {
        flight->reject(failure);
    } else {
        flight->resolve(*token);
    }
}

QCoro::Task<std::optional<std::string>> AuthService::trySilent() {
    if (tokenValid()) co_return std::optional<std::string>(m_token);
    // Without a server there is nobody to sign in to: the secret store is not even asked.
    if (!isConfigured()) co_return std::nullopt;
    std::shared_ptr<Renewal> renewal = m_renewal;
    if (!renewal) {
        renewal = std::make_shared<Renewal>();
        m_renewal = renewal;
        runRenewal(renewal);
    }
    co_return co_await *renewal;
}

QCoro::Task<> AuthService::runRenewal(std::shared_ptr<Renewal> renewal) {
    const auto alive = m_lifetime.watch();
    std::optional<std::string> token;
    try {
        token = co_await silentSignIn();
    } catch (...) {
        token.reset();
    }
    if (alive && m_renewal == renewal) m_renewal.reset();
    renewal->resolve(std::move(token));
}

QCoro::Task<std::optional<std::string>> AuthService::silentSignIn(bool bounded) {
    const auto alive = m_lifetime.watch();
    // GCC 12 mishandles temporaries of co_await in a conditional: one named awaitable each. The
    // forms below are built before their co_await: it cannot keep brace-initialised literals
    // alive across a suspension either.
    std::optional<bridge::CommandResult> read;
    if (bounded) {
        BoundedCall call(
            [this](bridge::Answer answer) {
                bridge::commands::secretGet(m_host, kRefreshTokenKey, std::move(answer));
            },
            kSecretReadWaitMs);
        read = co_await call;
    } else {
        read = co_await bridge::commands::secretGetCall(m_host, kRefreshTokenKey);
    }
    ensureAlive(alive);
    const bridge::CommandResult stored = std::move(*read);
    noteSecretAnswer(stored);
    if (!stored.ok || !stored.value.is_string() || stored.value.get<std::string>().empty())
        co_return std::nullopt;

    FormFields refreshForm = {{"client_id", m_config.googleClientId},
                              {"client_secret", m_config.googleClientSecret},
                              {"refresh_token", stored.value.get<std::string>()},
                              {"grant_type", "refresh_token"}};
    const json answer = co_await tokenRequest(std::move(refreshForm));
    ensureAlive(alive);
    const auto idToken = textField(answer, "id_token");
    if (hasErrorField(answer, "error") || !idToken) {
        // Google no longer honours the stored token: forget it so the next need opens the browser.
        bridge::commands::secretDelete(m_host, kRefreshTokenKey, secretAnswer());
        co_return std::nullopt;
    }
    if (auto refresh = textField(answer, "refresh_token")) offerRefreshToken(*refresh);
    co_return co_await exchangeIdToken(*idToken);
}

QCoro::Task<std::string> AuthService::interactiveSignIn() {
    const auto alive = m_lifetime.watch();
    const std::uint64_t cancels = m_cancels;
    const std::string verifier = pkce::newCodeVerifier();
    const std::string challenge = pkce::codeChallenge(verifier);
    const std::string state = pkce::newState();

    const bridge::CommandResult listened = co_await bridge::commands::oauthListen(m_host);
    ensureAlive(alive);
    if (!listened.ok) throw HostCommandError(SignInStep::OpenReceiver, listened.error);
    const auto port = listened.value.get<std::uint16_t>();
    if (m_cancels != cancels) {
        // Given up while the receiver was being opened: it closes again, no browser opens.
        bridge::commands::oauthCancel(m_host, port);
        throw HostCommandError(SignInStep::BrowserReturn, "canceled");
    }
    m_port = port;
    const std::string redirectUri = "http://127.0.0.1:" + std::to_string(port) + "/callback";

    const std::string query = encodeForm({{"client_id", m_config.googleClientId},
                                          {"redirect_uri", redirectUri},
                                          {"response_type", "code"},
                                          {"scope", kScopes},
                                          {"code_challenge", challenge},
                                          {"code_challenge_method", "S256"},
                                          {"state", state},
                                          {"access_type", "offline"},
                                          {"prompt", "select_account consent"},
                                          {"hd", m_config.googleHostedDomain}});

    StartedCall redirect([this, port](bridge::Answer answer) {
        bridge::commands::oauthRedirect(m_host, port, std::move(answer));
    });
    const bridge::CommandResult opened =
        co_await bridge::commands::openExternalCall(m_host, m_config.googleAuthUrl + "?" + query);
    ensureAlive(alive);
    if (!opened.ok) {
        // No browser will come: release the receiver instead of leaving it to its deadline.
        bridge::commands::oauthCancel(m_host, port);
        throw HostCommandError(SignInStep::OpenBrowser, opened.error);
    }
    const bridge::CommandResult visit = co_await redirect;
    ensureAlive(alive);
    if (!visit.ok) throw HostCommandError(SignInStep::BrowserReturn, visit.error);

    const std::string target = visit.value.is_string() ? visit.value.get<std::string>() : "";
    const std::size_t mark = target.find('?');
    const FormFields params = parseForm(
        mark == std::string::npos ? std::string_view() : std::string_view(target).substr(mark + 1));

    // The state comes first: any local program can reach the redirect address, and only a visit
    // that carries our state is Google's, its error text included.
    if (formValue(params, "state") != state) throw AuthError("Neplatný state v OAuth odpovědi.");
    if (auto error = formValue(params, "error"); error && !error->empty())
        throw AuthError("Google odmítl přihlášení: " + *error);
    const auto code = formValue(params, "code");
    if (!code || code->empty()) throw AuthError("Google nevrátil autorizační kód.");

    FormFields codeForm = {{"client_id", m_config.googleClientId},
                           {"client_secret", m_config.googleClientSecret},
                           {"code", *code},
                           {"code_verifier", verifier},
                           {"grant_type", "authorization_code"},
                           {"redirect_uri", redirectUri}};
    const json answer = co_await tokenRequest(std::move(codeForm));
    ensureAlive(alive);
    if (hasErrorField(answer, "error")) {
        // An error that is not text still refuses the sign-in, with a message of our own.
        const auto description = textField(answer, "error_description");
        const auto error = textField(answer, "error");
        throw AuthError("Google token: " +
                        description.value_or(error.value_or(kTokenErrorWithoutText)));
    }
    if (auto refresh = textField(answer, "refresh_token")) offerRefreshToken(*refresh);
    const auto idToken = textField(answer, "id_token");
    if (!idToken) throw AuthError("Google nevrátil id_token.");
    co_return co_await exchangeIdToken(*idToken);
}

QCoro::Task<json> AuthService::tokenRequest(FormFields form) {
    json record = json::object();
    for (auto& [name, value] : form) record[name] = std::move(value);
    const bridge::CommandResult r = co_await bridge::commands::oauthTokenRequest(
        m_host, m_config.googleTokenUrl, std::move(record));
    if (!r.ok) throw HostCommandError(SignInStep::TokenRequest, r.error);
    const std::string body = r.value.is_string() ? r.value.get<std::string>() : "";
    // The answer carries tokens: the message of a broken one quotes nothing of it.
    json answer = parseBoundedJson(body);
    if (answer.is_discarded()) throw AuthError(kUnreadableGoogleAnswer);
    co_return answer;
}

QCoro::Task<std::string> AuthService::exchangeIdToken(std::string idToken) {
    const auto alive = m_lifetime.watch();
    QNetworkRequest request(
        QUrl(QString::fromStdString(m_config.apiBaseUrl + "/api/v1/auth/google")));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    // Google's ID token goes to the configured server only, and only its session token counts:
    // a redirect to another origin is not followed.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::SameOriginRedirectPolicy);
    QPointer<QNetworkReply> reply =
        m_network.post(request, QByteArray::fromStdString(json{{"idToken", idToken}}.dump()));
    const auto answerBody = BoundedBody::collect(reply.data());
    co_await reply.get();
    ensureAlive(alive);
    if (!reply) throw std::runtime_error("sign-in ended");
    reply->deleteLater();

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid() && answerBody->tooLarge()) throw AuthError(kAnswerTooLargeMessage);
    if (!status.isValid()) throw std::runtime_error(networkFailureMessage(reply->error()));
    const int code = status.toInt();
    // A refusal's body past the bound counts as none; a success's cannot hold a session.
    const QByteArray body = answerBody->take(reply);
    if (answerBody->tooLarge() && code >= 200 && code <= 299)
        throw AuthError(kAnswerTooLargeMessage);
    if (code == 403) {
        const json parsed = parseBoundedJson(std::string_view(body.constData(), body.size()));
        auto detail = textField(parsed, "detail");
        throw AuthError(detail.value_or(kNoAccess), std::string("not_in_kartex"));
    }
    if (code < 200 || code > 299)
        throw AuthError("Přihlášení selhalo (HTTP " + std::to_string(code) + ").");

    // An answer without a session token as text has a message of our own, which quotes nothing
    // of the body.
    const json session = parseBoundedJson(std::string_view(body.constData(), body.size()));
    const auto sessionToken = textField(session, "token");
    if (!sessionToken) throw AuthError(kUnreadableSession);
    std::string token = *sessionToken;
    std::int64_t expiry = 0;
    if (session.contains("expiresAt") && session["expiresAt"].is_string())
        expiry = parseDateTimeMs(session["expiresAt"].get<std::string>()).value_or(0);
    m_token = token;
    m_expiryMs = expiry;
    m_user = session.contains("user") && session["user"].is_object()
                 ? std::optional<SessionUser>(SessionUser::fromJson(session["user"]))
                 : std::nullopt;
    co_return token;
}

void AuthService::offerRefreshToken(const std::string& refreshToken) {
    bridge::commands::secretSet(m_host, kRefreshTokenKey, refreshToken, secretAnswer());
}

bridge::Answer AuthService::secretAnswer() {
    return m_lifetime.guard([this](bridge::CommandResult r) { noteSecretAnswer(r); });
}

void AuthService::noteSecretAnswer(const bridge::CommandResult& answer) {
    std::optional<SecretStoreProblem> problem;
    if (!answer.ok) problem = secretStoreProblemOf(answer.error);
    if (problem == m_secretProblem) return;
    m_secretProblem = problem;
    emit secretStoreChanged();
}

QCoro::Task<> AuthService::probeSecretStore() {
    if (!isConfigured()) co_return;
    const auto alive = m_lifetime.watch();
    const bridge::CommandResult answer =
        co_await bridge::commands::secretGetCall(m_host, kRefreshTokenKey);
    if (alive) noteSecretAnswer(answer);
}

void AuthService::cancel() {
    ++m_cancels;
    if (m_port) bridge::commands::oauthCancel(m_host, *m_port);
    m_signIn.reset();
}

void AuthService::logout() {
    m_token.reset();
    m_expiryMs = 0;
    m_user.reset();
    bridge::commands::secretDelete(m_host, kRefreshTokenKey, secretAnswer());
}

}  // namespace stintbar::server
