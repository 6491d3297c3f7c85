// The host commands of the Google sign-in: oauth_listen, oauth_redirect, oauth_cancel and
// oauth_token_request, with the receiver registry they share.
#pragma once

#include <map>
#include <memory>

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
    // The start address and consent page of a port whose receiver is open (listening or waiting),
    // or null. Called on the thread that serves command calls.
    std::shared_ptr<ConsentPage> consentPage(std::uint16_t port) const;

    void listen(const Reply& reply);
    void redirect(std::uint16_t port, const Reply& reply);
    void cancel(std::uint16_t port, const Reply& reply);
    void tokenRequest(const std::string& tokenUrl, const FormFields& form, const Reply& reply);

private:
    OauthLimits m_limits;
    OauthState m_state;
    // Touched only on the thread that serves command calls; a running receiver holds its own
    // reference to its page.
    std::map<std::uint16_t, std::shared_ptr<ConsentPage>> m_pages;
    void dropPage(std::uint16_t port, const std::shared_ptr<ConsentPage>& owned);
    // Receivers sleep here for up to two minutes each; a pool of their own keeps them from
    // starving the shared one.
    QThreadPool m_workers;
    TokenRequester m_tokens;
};

// Creates the sign-in commands' host (owned by `parent`) and registers its four commands.
OauthHost* registerOauthCommands(HostCommands& commands, QObject* parent, OauthLimits limits = {});

}  // namespace stintbar::host::oauth
