// The opener of consent pages: the browser gets the receiver's start address, never the page's.
#include "host/oauth/SignInPage.h"

#include "host/oauth/OauthCommands.h"

namespace stintbar::host::oauth {

SignInPageOpener::SignInPageOpener(SystemOpener& inner, OauthHost* oauth)
    : m_inner(inner), m_oauth(oauth) {}

std::optional<std::string> SignInPageOpener::open(const QString& target) {
    const std::string url = target.toStdString();
    const auto port = loopbackRedirectPort(url);
    if (!port || !m_oauth) return m_inner.open(target);
    const std::shared_ptr<ConsentPage> page = m_oauth->consentPage(*port);
    if (!page) return std::string("no sign-in waits for this consent page");
    // Without its start address the consent page stays here: on a command line every local user
    // could read it.
    if (!page->setAddress(url)) return std::string("refused a consent page address");
    return m_inner.open(QStringLiteral("http://127.0.0.1:%1").arg(*port) +
                        QString::fromStdString(page->startPath()));
}

}  // namespace stintbar::host::oauth
