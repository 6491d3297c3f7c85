// Calls of the company server's API through Qt's network access, awaited as coroutines.
#include "ui/server/ApiClient.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QUrl>
#include <qcoronetworkreply.h>

#include "common/BoundedJson.h"
#include "ui/server/BoundedBody.h"

namespace stintbar::server {

using nlohmann::json;

namespace {

// A call resumed after its client was destroyed stops here instead of touching it.
void ensureAlive(const bridge::Lifetime::Watch& alive) {
    if (!alive) throw std::runtime_error("server call ended");
}

std::string trimTrailingSlashes(std::string url) {
    while (!url.empty() && url.back() == '/') url.pop_back();
    return url;
}

bool isSuccess(int status) {
    return status >= 200 && status <= 299;
}

// The body of an at-most-once write: read once, never rewound. When a connection closes before
// the answer, Qt's network layer would send the request again on its own; without a way back to
// the start of the body it gives up with ContentReSendError instead.
class OneShotBody : public QIODevice {
public:
    OneShotBody(QByteArray data, QObject* parent) : QIODevice(parent), m_data(std::move(data)) {
        open(QIODevice::ReadOnly);
    }
    bool isSequential() const override { return true; }
    bool reset() override { return false; }
    qint64 bytesAvailable() const override {
        return (m_data.size() - m_read) + QIODevice::bytesAvailable();
    }

protected:
    qint64 readData(char* out, qint64 max) override {
        const qint64 n = std::min<qint64>(max, m_data.size() - m_read);
        if (n <= 0) return m_read >= m_data.size() ? -1 : 0;
        std::memcpy(out, m_data.constData() + m_read, static_cast<std::size_t>(n));
        m_read += n;
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray m_data;
    qint64 m_read = 0;
};

bool sameOrigin(const QUrl& a, const QUrl& b) {
    return a.scheme() == b.scheme() && a.host() == b.host() &&
           a.port(a.scheme() == QLatin1String("https") ? 443 : 80) ==
               b.port(b.scheme() == QLatin1String("https") ? 443 : 80);
}

constexpr int kMaxRedirects = 5;

}  // namespace

std::string encodeUriComponent(const std::string& text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    for (unsigned char c : text) {
        const bool unreserved =
            (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
            std::string_view("-_.!~*'()").find(static_cast<char>(c)) != std::string_view::npos;
        if (unreserved) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        }
    }
    return out;
}

ApiClient::ApiClient(std::string apiBaseUrl, AuthService* auth)
    : m_baseUrl(trimTrailingSlashes(std::move(apiBaseUrl))), m_auth(auth) {}

ApiClient::~ApiClient() = default;

QCoro::Task<std::optional<json>> ApiClient::requestJson(std::string path, ApiOptions options) {
    const ApiAnswer answer = co_await sendWithRetry(std::move(path), std::move(options));
    if (answer.status == 204) co_return std::nullopt;
    if (answer.bodyTooLarge) throw ApiError(answer.status, kAnswerTooLargeMessage);
    // An answer nested deeper than any the server sends is as unreadable as one that is not JSON.
    json parsed = parseBoundedJson(answer.body);
    if (parsed.is_discarded()) throw ApiError::invalidAnswer(answer.status);
    co_return parsed;
}

QCoro::Task<ApiAnswer> ApiClient::sendWithRetry(std::string path, ApiOptions options) {
    const auto alive = m_lifetime.watch();
    if (options.authenticated && !m_auth)
        throw std::logic_error("an authenticated call needs the sign-in");
    std::optional<std::string> token;
    const bool silent = options.signIn == SignIn::SilentOnly;
    if (options.authenticated && silent) {
        std::optional<std::string> session = co_await m_auth->trySilent();
        ensureAlive(alive);
        if (!session) throw AuthError("Nejsi přihlášen(a).");
        token = std::move(*session);
    } else if (options.authenticated) {
        std::string first = co_await m_auth->ensureToken();
        ensureAlive(alive);
        token = std::move(first);
    }
    ApiAnswer answer = co_await attempt(path, options, token);
    ensureAlive(alive);
    // The server no longer honours a token that still looked valid here: renew it once. A silent
    // call cannot renew without the browser, so the refusal is its answer.
    if (answer.status == 401 && options.authenticated && !silent) {
        std::string renewed = co_await m_auth->forceRefresh();
        ensureAlive(alive);
        token = std::move(renewed);
        answer = co_await attempt(path, options, token);
        ensureAlive(alive);
    }
    if (!isSuccess(answer.status)) throw ApiError::fromAnswer(answer.status, answer.body);
    co_return answer;
}

QCoro::Task<ApiAnswer> ApiClient::attempt(std::string path, ApiOptions options,
                                          std::optional<std::string> token) {
    const auto alive = m_lifetime.watch();
    if (options.atMostOnce) {
        // Redirects are followed here, each hop over a connection of its own: a 307 or 308 keeps
        // the write, any other turns it into a GET that never reaches the server.
        QUrl url(QString::fromStdString(m_baseUrl + path));
        for (int hop = 0;; ++hop) {
            ApiAnswer answer = co_await attemptOnce(url, options, token);
            ensureAlive(alive);
            if (answer.status < 300 || answer.status > 399 || hop == kMaxRedirects)
                co_return answer;
            if (answer.status != 307 && answer.status != 308)
                co_return ApiAnswer{answer.status, {}};
            // A redirect to another origin must not carry the session token there.
            const QUrl next = url.resolved(QUrl(QString::fromStdString(answer.body)));
            if (!next.isValid() || !sameOrigin(url, next)) co_return ApiAnswer{answer.status, {}};
            url = next;
        }
    }
    QNetworkRequest request(QUrl(QString::fromStdString(m_baseUrl + path)));
    // A redirect to another host must not carry the session token there.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::SameOriginRedirectPolicy);
    QByteArray body;
    if (options.body) {
        request.setHeader(QNetworkRequest::ContentTypeHeader,
                          QByteArrayLiteral("application/json"));
        body = QByteArray::fromStdString(options.body->dump());
    }
    if (token) request.setRawHeader("Authorization", QByteArray::fromStdString("Bearer " + *token));
    request.setTransferTimeout(m_inactivityTimeoutMs);

    QPointer<QNetworkReply> reply =
        m_network.sendCustomRequest(request, QByteArray::fromStdString(options.method), body);
    const auto answerBody = BoundedBody::collect(reply.data());
    // A redirect with 301, 302 or 303 turns a write into a GET without its body: the call never
    // reached the server, whatever the new address answers.
    auto bodyDropped = std::make_shared<int>(0);
    if (options.method != "GET" && options.method != "HEAD") {
        QNetworkReply* raw = reply.data();
        QObject::connect(raw, &QNetworkReply::redirected, raw, [raw, bodyDropped](const QUrl&) {
            const int status = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            if (status == 301 || status == 302 || status == 303) *bodyDropped = status;
        });
    }
    co_await reply.get();
    ensureAlive(alive);
    if (!reply) throw std::runtime_error("server call ended");
    reply->deleteLater();
    if (*bodyDropped) co_return ApiAnswer{*bodyDropped, std::string()};

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Cut off past the bound: the status stands (a write the server accepted stays accepted).
    if (answerBody->tooLarge()) {
        if (!status.isValid()) throw std::runtime_error(kAnswerTooLargeMessage);
        co_return ApiAnswer{status.toInt(), std::string(), true};
    }
    // Nothing else cancels a call: a cancelled one ran into the inactivity time-out.
    if (reply->error() == QNetworkReply::OperationCanceledError ||
        reply->error() == QNetworkReply::TimeoutError)
        throw std::runtime_error(kTimeoutMessage);
    if (!status.isValid()) throw std::runtime_error(networkFailureMessage(reply->error()));
    co_return ApiAnswer{status.toInt(), answerBody->take(reply).toStdString()};
}

QCoro::Task<ApiAnswer> ApiClient::attemptOnce(QUrl url, ApiOptions options,
                                              std::optional<std::string> token) {
    const auto alive = m_lifetime.watch();
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
    const QByteArray body =
        options.body ? QByteArray::fromStdString(options.body->dump()) : QByteArray();
    if (options.body)
        request.setHeader(QNetworkRequest::ContentTypeHeader,
                          QByteArrayLiteral("application/json"));
    request.setHeader(QNetworkRequest::ContentLengthHeader, body.size());
    if (token) request.setRawHeader("Authorization", QByteArray::fromStdString("Bearer " + *token));
    if (options.idempotencyKey)
        request.setRawHeader("Idempotency-Key", QByteArray::fromStdString(*options.idempotencyKey));
    request.setTransferTimeout(m_inactivityTimeoutMs);

    // A manager of its own: no connection kept alive from an earlier call can be found closed
    // under this one, and its connection goes when the attempt is over.
    auto network = std::make_unique<QNetworkAccessManager>();
    auto* device = new OneShotBody(body, network.get());
    QPointer<QNetworkReply> reply =
        network->sendCustomRequest(request, QByteArray::fromStdString(options.method), device);
    auto bytesSent = std::make_shared<qint64>(0);
    QObject::connect(reply.data(), &QNetworkReply::uploadProgress, reply.data(),
                     [bytesSent](qint64 sent, qint64) { *bytesSent = std::max(*bytesSent, sent); });
    co_await reply.get();
    ensureAlive(alive);
    if (!reply) throw std::runtime_error("server call ended");

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QNetworkReply::NetworkError error = reply->error();
    if (status.isValid()) {
        const int code = status.toInt();
        if (code >= 300 && code <= 399)
            co_return ApiAnswer{code, reply->rawHeader("Location").toStdString()};
        co_return ApiAnswer{code, reply->readAll().toStdString()};
    }
    const bool timedOut =
        error == QNetworkReply::OperationCanceledError || error == QNetworkReply::TimeoutError;
    // The network layer wanted to send it again: the body had gone out once already.
    const bool wentOut = error == QNetworkReply::ContentReSendError || *bytesSent > 0;
    if (wentOut)
        throw DeliveryUncertain(timedOut ? DeliveryUncertain::kTimeoutMessage
                                         : DeliveryUncertain::kClosedMessage);
    if (timedOut) throw std::runtime_error(kTimeoutMessage);
    throw std::runtime_error(networkFailureMessage(error));
}

}  // namespace stintbar::server
