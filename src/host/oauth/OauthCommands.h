// The host commands of the Google sign-in: oauth_listen, oauth_redirect, oauth_cancel and
// oauth_token_request, with the receiver registry they share.
#pragma once

#include <QObject>
#include <QThreadPool>

#include "host/HostCommands.h"
#include "host/oauth/OauthLimits.h"
#include "host/oauth/OauthState.h"
#include "host/oauth/SignInPage.h"
#include "host/oauth/TokenRequest.h"

namespace stintbar::host::oauth {

class OauthHost : public QObject {
    Q_OBJECT
public:
    explicit OauthHost(OauthLimits limits = {}, QObject* parent = nullptr);
    // Ends every waiting receiver (within one pass) and waits for the workers.
    ~OauthHost() override;

    void registerCommands(HostCommands& commands);
    OauthState& state() { return m_state; }
    // The private page files of the consent pages; a port's page goes when its sign-in ends.
    SignInPages& pages() { return m_pages; }

    void listen(const Reply& reply);
    void redirect(std::uint16_t port, const Reply& reply);
    void cancel(std::uint16_t port, const Reply& reply);
    void tokenRequest(const std::string& tokenUrl, const FormFields& form, const Reply& reply);

private:
    OauthLimits m_limits;
    OauthState m_state;
    SignInPages m_pages;
    // Receivers sleep here for up to two minutes each; a pool of their own keeps them from
    // starving the shared one.
    QThreadPool m_workers;
    TokenRequester m_tokens;
};

// Creates the sign-in commands' host (owned by `parent`) and registers its four commands.
OauthHost* registerOauthCommands(HostCommands& commands, QObject* parent, OauthLimits limits = {});

}  // namespace stintbar::host::oauth
