// The token POST: 30 s to connect, no read time-out, five redirects, the body of every status.
#include "host/oauth/TokenRequest.h"

#include <memory>

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace stintbar::host::oauth {

namespace {

// Once a status line arrived, Qt reports error statuses as errors too (400 as an invalid
// operation, 404 as content not found...); those are answers whose body counts. Network-layer
// failures (connection, redirects, time-outs: 1-199) and a broken transfer (ProtocolFailure) leave
// no complete body to read.
bool exchangeFailed(QNetworkReply::NetworkError e) {
    const int code = static_cast<int>(e);
    return (code >= 1 && code <= 199) || e == QNetworkReply::ProtocolFailure;
}

std::string bodyTooLargeText(std::int64_t limit) {
    return "response body exceeds " + std::to_string(limit / (1024 * 1024)) + " MiB";
}

}  // namespace

TokenRequester::TokenRequester(OauthLimits limits, QObject* parent)
    : QObject(parent), m_limits(limits) {}

TokenRequester::~TokenRequester() {
    // Requests still running are dropped unanswered: the program is ending.
    for (QNetworkReply* reply : m_network.findChildren<QNetworkReply*>()) reply->disconnect(this);
}

void TokenRequester::post(const std::string& url, const FormFields& form,
                          std::function<void(TokenAnswer)> done) {
    QNetworkRequest request(QUrl(QString::fromStdString(url)));
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QByteArrayLiteral("application/x-www-form-urlencoded"));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(5);
    request.setTransferTimeout(0);  // no read or overall time-out, only the connect time-out

    QNetworkReply* reply = m_network.post(request, QByteArray::fromStdString(encodeForm(form)));

    struct Progress {
        bool connectTimedOut = false;
        bool tooLarge = false;
    };
    auto progress = std::make_shared<Progress>();
    const std::int64_t limit = m_limits.tokenMaxBodyBytes;

    // The connect time-out covers each hop until its request is on the wire.
    auto* connectTimer = new QTimer(reply);
    connectTimer->setSingleShot(true);
    connectTimer->setInterval(m_limits.tokenConnectTimeout);
    connect(connectTimer, &QTimer::timeout, reply, [reply, progress] {
        progress->connectTimedOut = true;
        reply->abort();
    });
    connectTimer->start();
    connect(reply, &QNetworkReply::redirected, connectTimer,
            [connectTimer] { connectTimer->start(); });
    connect(reply, &QNetworkReply::requestSent, connectTimer, &QTimer::stop);
    connect(reply, &QNetworkReply::metaDataChanged, connectTimer, &QTimer::stop);

    auto checkSize = [reply, progress, limit](qint64 received) {
        if (received > limit && !progress->tooLarge) {
            progress->tooLarge = true;
            reply->abort();
        }
    };
    connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, checkSize] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid()) checkSize(length.toLongLong());
    });
    connect(reply, &QNetworkReply::downloadProgress, reply,
            [checkSize](qint64 received, qint64) { checkSize(received); });

    connect(reply, &QNetworkReply::finished, this,
            [reply, progress, limit, done = std::move(done)] {
                reply->deleteLater();
                if (progress->connectTimedOut) {
                    done({false, "connection timed out"});
                    return;
                }
                if (progress->tooLarge) {
                    done({false, bodyTooLargeText(limit)});
                    return;
                }
                const bool answered =
                    reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
                if (!answered || exchangeFailed(reply->error())) {
                    done({false, reply->errorString().toStdString()});
                    return;
                }
                const QByteArray body = reply->readAll();
                if (body.size() > limit) {
                    done({false, bodyTooLargeText(limit)});
                    return;
                }
                // Invalid UTF-8 sequences become U+FFFD.
                done({true, QString::fromUtf8(body).toStdString()});
            });
}

}  // namespace stintbar::host::oauth
