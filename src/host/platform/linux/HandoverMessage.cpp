// The second start's message: one line of JSON, read back strictly with Qt's parser.
#include "host/platform/linux/HandoverMessage.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace stintbar::host::platform {

namespace {

// A JSON string of UTF-8 text: quote and backslash escaped, and every control character, so no
// line break of a link can end the message early. At most six bytes for one of the text.
void appendJsonString(QByteArray& out, const QByteArray& utf8) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    for (const char ch : utf8) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += ch;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c < 0x20) {
            out += "\\u00";
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        } else {
            out += ch;
        }
    }
    out += '"';
}

}  // namespace

QByteArray encodeHandover(const QStringList& links) {
    // Written directly rather than through QJsonArray, which builds a value of its own for every
    // string: a message of a thousand links took thousands of allocations. Read back by Qt's
    // parser alone.
    QByteArray message = "{\"links\":[";
    qsizetype size = 16;
    qsizetype count = 0;
    for (const QString& link : links) {
        const QByteArray utf8 = link.toUtf8();
        const qsizetype bytes = utf8.size();
        // Escapes can make a link up to six times longer in JSON.
        if (bytes > kMaxLinkBytes || count >= kMaxLinks || size + 6 * bytes + 3 > kMaxMessageBytes)
            continue;
        size += 6 * bytes + 3;
        if (count++ > 0) message += ',';
        appendJsonString(message, utf8);
    }
    message += "]}\n";
    return message;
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
    links.reserve(list.size());
    // References into the array: a QJsonValue of each would copy every string once more.
    for (const QJsonValueConstRef v : list) {
        if (!v.isString()) return std::nullopt;
        links << v.toString();
    }
    return links;
}

}  // namespace stintbar::host::platform
