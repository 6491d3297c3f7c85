// The second start's message: encoded with Qt's JSON, read back strictly.
#include "host/platform/linux/HandoverMessage.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace stintbar::host::platform {

QByteArray encodeHandover(const QStringList& links) {
    QJsonArray list;
    qsizetype size = 16;
    for (const QString& link : links) {
        const qsizetype bytes = link.toUtf8().size();
        // Escapes can make a link up to six times longer in JSON.
        if (bytes > kMaxLinkBytes || list.size() >= kMaxLinks ||
            size + 6 * bytes + 3 > kMaxMessageBytes)
            continue;
        size += 6 * bytes + 3;
        list.append(link);
    }
    QJsonObject message{{QStringLiteral("links"), list}};
    // Compact JSON escapes every control character, so the line break ends the message.
    return QJsonDocument(message).toJson(QJsonDocument::Compact) + '\n';
}

std::optional<QStringList> decodeHandover(const QByteArray& line) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(line, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) return std::nullopt;
    const QJsonObject message = doc.object();
    if (message.size() != 1 || !message.value(QStringLiteral("links")).isArray())
        return std::nullopt;
    const QJsonArray list = message.value(QStringLiteral("links")).toArray();
    if (list.size() > kMaxLinks) return std::nullopt;
    QStringList links;
    for (const QJsonValue& v : list) {
        if (!v.isString()) return std::nullopt;
        links << v.toString();
    }
    return links;
}

}  // namespace stintbar::host::platform
