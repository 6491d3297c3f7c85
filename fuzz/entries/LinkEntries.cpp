// Fuzz entries of the links into the program: the link text itself (percent decoding included)
// and the message with which a second start hands its links to the running program.
#include <string>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "FuzzEntries.h"
#include "ui/core/Text.h"
#include "ui/links/DeepLinkText.h"
#ifdef __linux__
#include "host/platform/linux/HandoverMessage.h"
#endif

namespace stintbar::fuzz {

namespace {

bool isUtf8(const std::string& text) {
    const QByteArray bytes = QByteArray::fromStdString(text);
    return QString::fromUtf8(bytes).toUtf8() == bytes;
}

// Every byte but the unreserved characters as %XX, as a page builds a link from any text.
std::string percentEncoded(const std::string& text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if ((b >= '0' && b <= '9') || (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') ||
            b == '-' || b == '_' || b == '.' || b == '~') {
            out += c;
        } else {
            out += '%';
            out += kHex[b >> 4];
            out += kHex[b & 0xF];
        }
    }
    return out;
}

}  // namespace

int deepLink(const std::uint8_t* data, std::size_t size) {
    const std::string link(reinterpret_cast<const char*>(data), size);
    const auto text = links::parseDeepLink(link);
    if (!text) return 0;
    require(!text->empty() && core::trimmed(*text) == *text, "a link text that is not trimmed");
    if (isUtf8(link)) require(isUtf8(*text), "a link of UTF-8 gives text that is not");
    // Whatever text a link carries, a page can carry it encoded, in any letter case of the scheme.
    if (isUtf8(*text)) {
        for (const char* scheme : {"stintbar://", "StintBar:"}) {
            require(links::parseDeepLink(scheme + percentEncoded(*text)) == text,
                    "an encoded link reads back different");
        }
    }
    if (const auto number = core::parseRequestNumber(*text)) {
        require(number->size() > 1 && number->front() == 'T', "a request number without digits");
        for (std::size_t i = 1; i < number->size(); ++i)
            require((*number)[i] >= '0' && (*number)[i] <= '9', "a request number not digits");
    }
    return 0;
}

#ifdef __linux__
int handover(const std::uint8_t* data, std::size_t size) {
    using namespace host::platform;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    // As the running program reads it: a line from a client.
    if (const auto links = decodeHandover(bytes)) {
        const QByteArray again = encodeHandover(*links);
        require(again.count('\n') == 1 && again.endsWith('\n'), "a message of more than a line");
        require(decodeHandover(again.chopped(1)) == links, "a message reads back different");
    }
    // As a second start writes it: any links (split at NUL), one line, read back the same.
    const QByteArrayList parts = bytes.split('\0');
    QStringList links;
    links.reserve(parts.size());
    for (const QByteArray& part : parts) links << QString::fromUtf8(part);
    const QByteArray message = encodeHandover(links);
    require(message.count('\n') == 1 && message.endsWith('\n'), "a message of more than a line");
    // Within the bounds (a fuzz input is far smaller than a message may be) nothing is left out
    // but the links beyond the most one message carries.
    require(decodeHandover(message.chopped(1)) == links.mid(0, kMaxLinks),
            "links change on the way over");
    return 0;
}
#endif

}  // namespace stintbar::fuzz
