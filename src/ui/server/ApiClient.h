// The JSON client of the company server's API: the base URL, the session token as bearer, one
// retry with a renewed token after a 401, and ApiError for every refusal.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include <QNetworkAccessManager>
#include <QUrl>
#include <nlohmann/json.hpp>
#include <qcorotask.h>

#include "ui/bridge/Lifetime.h"
#include "ui/server/ApiError.h"
#include "ui/server/AuthService.h"
#include "ui/server/Backend.h"

namespace stintbar::server {

struct ApiOptions {
    std::string method = "GET";
    std::optional<nlohmann::json> body;
    bool authenticated = true;
    SignIn signIn = SignIn::MayAsk;
    // A write the server must get at most once (worklogs): each attempt goes over a connection of
    // its own, the network layer never sends it again by itself, and a failure after the body
    // went out is DeliveryUncertain rather than a plain network failure.
    bool atMostOnce = false;
    // Sent as the Idempotency-Key header, so a server can tell a repeated write from a new one.
    std::optional<std::string> idempotencyKey;
};

// A successful answer before its body is read.
struct ApiAnswer {
    int status = 0;
    std::string body;
    // The body passed kMaxAnswerBytes and was dropped (`body` is empty).
    bool bodyTooLarge = false;
};

// Failures: ApiError for a refused call or an answer that is not JSON; AuthError from the sign-in;
// a network failure as std::runtime_error with a Czech description (networkFailureMessage). Texts
// never carry the token.
class ApiClient {
public:
    // `auth` may be null only for clients that make no authenticated calls.
    ApiClient(std::string apiBaseUrl, AuthService* auth);
    ~ApiClient();
    ApiClient(const ApiClient&) = delete;
    ApiClient& operator=(const ApiClient&) = delete;

    const std::string& baseUrl() const { return m_baseUrl; }

    // A call fails with kTimeoutMessage once this long passes without a byte in either direction,
    // so a server that accepts the connection and never answers cannot hold a caller forever.
    static constexpr int kInactivityTimeoutMs = 30000;
    static constexpr const char* kTimeoutMessage = "Server neodpověděl do 30 sekund.";
    void setInactivityTimeoutMs(int ms) { m_inactivityTimeoutMs = ms; }

    // The parsed JSON body of a success; nothing for 204.
    QCoro::Task<std::optional<nlohmann::json>> apiRequest(std::string path,
                                                          ApiOptions options = {}) {
        return requestJson(std::move(path), std::move(options));
    }
    // The same call without reading the body, for callers that do not use the answer.
    QCoro::Task<ApiAnswer> send(std::string path, ApiOptions options = {}) {
        return sendWithRetry(std::move(path), std::move(options));
    }

private:
    // The coroutines behind the calls above, which take their default arguments outside: GCC 12
    // destroys a coroutine's default argument twice.
    QCoro::Task<std::optional<nlohmann::json>> requestJson(std::string path, ApiOptions options);
    QCoro::Task<ApiAnswer> sendWithRetry(std::string path, ApiOptions options);
    QCoro::Task<ApiAnswer> attempt(std::string path, ApiOptions options,
                                   std::optional<std::string> token);
    QCoro::Task<ApiAnswer> attemptOnce(QUrl url, ApiOptions options,
                                       std::optional<std::string> token);

    std::string m_baseUrl;
    AuthService* m_auth;
    int m_inactivityTimeoutMs = kInactivityTimeoutMs;
    QNetworkAccessManager m_network;
    bridge::Lifetime m_lifetime;
};

// "T1/2 3" -> "T1%2F2%203": every character but A-Z a-z 0-9 - _ . ! ~ * ' ( ) is escaped.
std::string encodeUriComponent(const std::string& text);

}  // namespace stintbar::server
