// Whether the user of a view is signed in, and the sign-in the view offers when not.
#pragma once

#include <memory>
#include <optional>

#include <QObject>
#include <QString>
#include <qcorotask.h>

#include "ui/bridge/HostBridge.h"
#include "ui/bridge/Lifetime.h"
#include "ui/server/AuthService.h"

namespace stintbar::views {

class SignInStatus : public QObject {
    Q_OBJECT
public:
    // `auth` may be null (a view without server access): the user then counts as signed in.
    SignInStatus(bridge::HostBridge& host, server::AuthService* auth, QObject* parent = nullptr);
    ~SignInStatus() override;

    // Undecided until the first recheck ends.
    std::optional<bool> loggedIn() const { return m_loggedIn; }
    bool busy() const { return m_busy; }
    std::optional<QString> error() const { return m_error; }

    // Views run it once when they start, and again whenever they want a fresh answer.
    // Signed in when there is nothing to sign in to (outside the desktop host, no server
    // configured) or a user is known; otherwise tries a silent renewal, never the browser.
    QCoro::Task<> recheck();
    // The interactive sign-in; answers whether a user is known afterwards. A second call while
    // one runs answers false at once and starts nothing.
    QCoro::Task<bool> login();

signals:
    void changed();

private:
    void setLoggedIn(bool value);

    bridge::HostBridge& m_host;
    server::AuthService* m_auth;
    std::optional<bool> m_loggedIn;
    bool m_busy = false;
    std::optional<QString> m_error;
    bridge::Lifetime m_lifetime;
};

}  // namespace stintbar::views
