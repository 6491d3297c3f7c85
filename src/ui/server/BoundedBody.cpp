// Bounded, incremental reading of an answer's body.
#include "ui/server/BoundedBody.h"

#include <QNetworkReply>
#include <QNetworkRequest>

namespace stintbar::server {

std::shared_ptr<BoundedBody> BoundedBody::collect(QNetworkReply* reply, std::int64_t limit) {
    auto body = std::make_shared<BoundedBody>();
    body->m_limit = limit;
    // Bytes wait in the reply no longer than one chunk: each is taken (or, past the bound, dropped)
    // as it comes.
    QObject::connect(reply, &QNetworkReply::readyRead, reply,
                     [reply, body] { body->append(reply, reply->readAll()); });
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, body] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > body->m_limit) body->giveUp(reply);
    });
    return body;
}

void BoundedBody::append(QNetworkReply* reply, const QByteArray& bytes) {
    if (m_tooLarge) return;
    if (m_bytes.size() + bytes.size() > m_limit) return giveUp(reply);
    m_bytes += bytes;
}

void BoundedBody::giveUp(QNetworkReply* reply) {
    if (m_tooLarge) return;
    m_tooLarge = true;
    m_bytes = QByteArray();
    // Not from inside the reply's own signal: whoever awaits its end resumes on the event loop.
    // A reply that already reports an error status cannot be aborted; its bytes are dropped as
    // they come until it ends.
    QMetaObject::invokeMethod(
        reply,
        [reply] {
            if (reply->isRunning() && reply->error() == QNetworkReply::NoError) reply->abort();
        },
        Qt::QueuedConnection);
}

QByteArray BoundedBody::take(QNetworkReply* reply) {
    if (!m_tooLarge && reply->isOpen()) append(reply, reply->readAll());
    return m_tooLarge ? QByteArray() : std::move(m_bytes);
}

}  // namespace stintbar::server
