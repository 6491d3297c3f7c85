// The main window's duties while its view is not built yet.
#include "ui/views/main/MainStandIn.h"

#include "BuildConfig.h"
#include "ui/bridge/Messages.h"
#include "ui/placement/WindowPlacement.h"
#include "ui/views/main/MainWindowView.h"

namespace stintbar::views {

MainStandIn::MainStandIn(ViewContext context) : m_context(context) {
    bridge::HostBridge& host = context.host;
    if (!host.insideHost()) return;
    // Showing the window builds the view, which answers the reset itself from then on.
    m_reset = bridge::events::onResetPositions(
        host, [&host](const Payload&) { placement::resetMainWindow(host); });
    setTitle({});
    // As the view would at start: once signed in, the view finds the session at hand and shows
    // the user's name from its first paint.
    signInSilently();
}

MainStandIn::~MainStandIn() = default;

QCoro::Task<> MainStandIn::signInSilently() {
    const auto alive = m_lifetime.watch();
    server::AuthService* auth = m_context.auth;
    if (!auth) co_return;
    try {
        co_await auth->trySilent();
    } catch (...) {
        // Without a session the title keeps the program's name and version.
    }
    if (!alive) co_return;
    setTitle(MainWindowView::userName(auth->currentUser()));
}

void MainStandIn::setTitle(const QString& user) {
    std::optional<QString> version;
    if (const QString v = QString::fromLatin1(build::kVersion); !v.isEmpty()) version = v;
    if (bridge::WindowHandle* w = m_context.host.ownWindow())
        w->setTitle(MainWindowView::windowTitle(version, user).toStdString());
}

}  // namespace stintbar::views
