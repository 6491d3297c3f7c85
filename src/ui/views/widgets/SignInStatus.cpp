// The sign-in status of a view over its window's AuthService.
#include "ui/views/widgets/SignInStatus.h"

namespace stintbar::views {

namespace {
// Keeps a view's signed-in, busy and error state and announces changes through changed(). The
// recheck path only tries a silent renewal and leaves busy and error alone, while login runs the
// interactive flow, updates all three and admits one run at a time. Both wait on the AuthService
// and consult a lifetime watch before touching members again.
const QString kLoginFailed = QStringLiteral("Přihlášení selhalo.");
}

SignInStatus::SignInStatus(bridge::HostBridge& host, server::AuthService* auth, QObject* parent)
    : QObject(parent), m_host(host), m_auth(auth) {}

SignInStatus::~SignInStatus() = default;

void SignInStatus::setLoggedIn(bool value) {
    m_loggedIn = value;
    emit changed();
}

QCoro::Task<> SignInStatus::recheck() {
    if (!m_host.insideHost() || !m_auth || !m_auth->isConfigured() || m_auth->currentUser()) {
        setLoggedIn(true);
        co_return;
    }
    // The watch and the auth pointer are locals of the coroutine, so they stay readable if this
    // object is destroyed during the await.
    const auto alive = m_lifetime.watch();
    server::AuthService* auth = m_auth;
    bool known = false;
    try {
        co_await auth->trySilent();
        if (!alive) co_return;
        known = auth->currentUser().has_value();
    } catch (...) {
        // An exception skips the check after the await, so it is made again here.
        if (!alive) co_return;
        known = false;
    }
    setLoggedIn(known);
}

QCoro::Task<bool> SignInStatus::login() {
    if (m_busy) co_return false;
    if (!m_auth) {
        setLoggedIn(true);
        co_return true;
    }
    const auto alive = m_lifetime.watch();
    server::AuthService* auth = m_auth;
    m_busy = true;
    m_error.reset();
    emit changed();
    std::optional<QString> failure;
    try {
        co_await auth->ensureToken();
    } catch (const server::AuthError& e) {
        failure = e.message().empty() ? kLoginFailed : QString::fromStdString(e.message());
    } catch (const server::HostCommandError&) {
        // A host's bare error text is not written for the user.
        failure = kLoginFailed;
    } catch (const std::exception& e) {
        failure = *e.what() ? QString::fromStdString(e.what()) : kLoginFailed;
    } catch (...) {
        failure = kLoginFailed;
    }
    if (!alive) co_return false;
    m_error = failure;
    m_busy = false;
    // The answer comes from the known user, not from the lack of an error: both can be set after a
    // failed attempt.
    m_loggedIn = auth->currentUser().has_value();
    emit changed();
    co_return *m_loggedIn;
}

}  // namespace stintbar::views
