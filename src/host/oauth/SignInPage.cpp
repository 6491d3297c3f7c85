// The receiver's start address in front of the consent page.
#include "host/oauth/SignInPage.h"

#include <QRandomGenerator>
#include <QUrl>
#include <QUrlQuery>

#include "host/oauth/LoopbackReceiver.h"

namespace stintbar::host::oauth {

std::optional<std::uint16_t> loopbackRedirectPort(const std::string& url) {
    const QUrl page(QString::fromStdString(url));
    if (!page.isValid() ||
        (page.scheme() != QLatin1String("https") && page.scheme() != QLatin1String("http")))
        return std::nullopt;
    const QString redirect =
        QUrlQuery(page).queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded);
    const QUrl back(redirect);
    if (!back.isValid() || back.scheme() != QLatin1String("http") ||
        back.host() != QLatin1String("127.0.0.1") || back.path() != QLatin1String(kCallbackPath))
        return std::nullopt;
    // QUrl reports -1 when the address names no port, so a redirect without an explicit port is
    // turned down here too.
    const int port = back.port();
    if (port <= 0 || port > 65535) return std::nullopt;
    return static_cast<std::uint16_t>(port);
}

ConsentPage::ConsentPage() {
    static constexpr char kHex[] = "0123456789abcdef";
    m_startPath = "/start/";
    for (int i = 0; i < 2; ++i) {
        // Each 64-bit draw gives 16 digits, highest four bits first, so two draws make 32.
        const quint64 bits = QRandomGenerator::system()->generate64();
        for (int shift = 60; shift >= 0; shift -= 4) m_startPath += kHex[(bits >> shift) & 0xF];
    }
}

bool ConsentPage::setAddress(const std::string& url) {
    if (url.empty()) return false;
    for (const char c : url) {
        // Spaces, CR and LF fall outside this range, so the address cannot end the Location line
        // early; a refusal keeps the earlier address.
        if (c < 0x21 || c > 0x7E) return false;
    }
    std::lock_guard lock(m_lock);
    m_address = url;
    return true;
}

std::optional<std::string> ConsentPage::address() const {
    std::lock_guard lock(m_lock);
    return m_address;
}

std::string startAnswerBytes(const std::string& address) {
    return "HTTP/1.1 303 See Other\r\n"
           "Location: " +
           address +
           "\r\n"
           "Cache-Control: no-store\r\n"
           "Content-Length: 0\r\n"
           "Connection: close\r\n"
           "\r\n";
}

}  // namespace stintbar::host::oauth
