// The header menu's items.
#include "ui/views/main/MainMenuActions.h"

#include "ui/bridge/Messages.h"
#include "ui/placement/WindowPlacement.h"
#include "ui/views/main/Toast.h"

namespace stintbar::views {

MainMenuActions::MainMenuActions(ViewContext context, Toast* toast,
                                 std::function<void()> refreshNames,
                                 std::function<void()> schemeChanged)
    : m_context(context),
      m_toast(toast),
      m_refreshNames(std::move(refreshNames)),
      m_schemeChanged(std::move(schemeChanged)) {}

MainMenuActions::~MainMenuActions() = default;

void MainMenuActions::checkScheme() {
    if (!m_context.host.insideHost()) return;
    const int check = ++m_schemeCheck;
    bridge::commands::isUrlSchemeRegistered(
        m_context.host, m_lifetime.guard([this, check](bridge::CommandResult r) {
            if (check != m_schemeCheck) return;
            const bool needed = r.ok && r.value.is_boolean() && !r.value.get<bool>();
            if (needed == m_schemeNeeded) return;
            m_schemeNeeded = needed;
            if (m_schemeChanged) m_schemeChanged();
        }));
}

void MainMenuActions::choose(HeaderMenu::Item item) {
    bridge::HostBridge& host = m_context.host;
    switch (item) {
        case HeaderMenu::Item::RefreshNames:
            if (m_refreshNames) m_refreshNames();
            break;
        case HeaderMenu::Item::Settings:
            bridge::commands::showSettings(host);
            break;
        case HeaderMenu::Item::OpenPanel:
            // The panel takes the keyboard and hands it back to this window on Escape.
            bridge::commands::focusPanel(host);
            break;
        case HeaderMenu::Item::ResetPositions:
            bridge::events::resetPositions(host);
            break;
        case HeaderMenu::Item::ReassertTopmost:
            placement::reassertOverlaysOnTop(host);
            break;
        case HeaderMenu::Item::RegisterScheme: {
            bridge::commands::registerUrlScheme(
                host, toastAnswer(QStringLiteral("Registrace se nezdařila."), true));
            // Asked after the registration: the host answers commands in order.
            checkScheme();
            break;
        }
        case HeaderMenu::Item::OpenLog:
            bridge::commands::openLog(
                host, toastAnswer(QStringLiteral("Log se nepodařilo otevřít."), false));
            break;
        case HeaderMenu::Item::SignOut:
            // The name in the header stays until the window starts again.
            if (m_context.auth) m_context.auth->logout();
            break;
        case HeaderMenu::Item::Quit:
            bridge::commands::quitApp(host);
            break;
    }
}

bridge::Answer MainMenuActions::toastAnswer(const QString& fallback, bool answerToToast) {
    QPointer<Toast> toast = m_toast;
    return [toast, fallback, answerToToast](bridge::CommandResult result) {
        if (!toast) return;
        // Host commands fail with bare texts, never with a message meant
        // for the user: a failure shows the fixed text.
        if (!result.ok) {
            toast->show(fallback);
        } else if (answerToToast && result.value.is_string()) {
            toast->show(QString::fromStdString(result.value.get<std::string>()));
        }
    };
}

}  // namespace stintbar::views
