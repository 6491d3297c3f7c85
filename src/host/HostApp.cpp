// Host start-up in its fixed order.
#include "host/HostApp.h"

#include <algorithm>
#include <cmath>
#include <system_error>

#include <QGuiApplication>
#include <QScreen>

#include "host/CommandSet.h"
#include "host/FileCommands.h"
#include "host/oauth/OauthCommands.h"
#include "host/oauth/SignInPage.h"

namespace stintbar::host {

int HostApp::centredX(int logicalWidth, int windowWidth) {
    return std::max((logicalWidth - windowWidth) / 2, 0);
}

HostApp::HostApp(Shell& shell, std::unique_ptr<SystemOpener> opener)
    : m_shell(shell), m_opener(std::move(opener)) {}

HostApp::~HostApp() = default;

std::optional<std::string> HostApp::start(const std::function<void()>& loadWindows) {
    m_shell.installSignalHandlers();
    m_shell.watchDisplays();
    // The host commands, before any window or view exists.
    // The consent page of a sign-in reaches the browser through its receiver.
    oauth::OauthHost* oauth = oauth::registerOauthCommands(m_shell.commands(), &m_shell);
    m_signInOpener = std::make_unique<oauth::SignInPageOpener>(*m_opener, oauth);
    registerHostCommands(m_shell, *m_signInOpener);
    registerFileCommands(m_shell.commands(), m_presentNotice);
    m_shell.createWindows();
    if (loadWindows) loadWindows();
    return setupStep();
}

std::optional<std::string> HostApp::setupStep() {
    HostWindow* strip = m_shell.window(wire::Window::Strip);
    if (!strip) return std::string("strip window");

    if (QScreen* primary = QGuiApplication::primaryScreen()) {
        // Logical width W = physical width / scale factor.
        const double scale = primary->devicePixelRatio();
        const int physicalWidth =
            static_cast<int>(std::lround(primary->geometry().width() * scale));
        const int W = static_cast<int>(physicalWidth / scale);
        // From the primary display's corner: it need not be the desktop's origin.
        const QPoint o = primary->geometry().topLeft();
        strip->move(o.x() + centredX(W, 760), o.y());
        if (HostWindow* hotspot = m_shell.window(wire::Window::Hotspot))
            hotspot->move(o.x() + centredX(W, 120), o.y());
        if (HostWindow* panel = m_shell.window(wire::Window::Panel))
            panel->move(o.x() + centredX(W, 580), o.y());
    }
    // Clicks on the strip reach the windows behind it from now on; the host never undoes this.
    strip->setIgnoreCursorEvents(true);

    m_tray = std::make_unique<Tray>(m_shell);
    if (auto error = m_tray->create()) return error;

    EventBus* bus = &m_shell.bus();
    IdleSourceNotice* idleSource = &m_idleSource;
    try {
        m_monitor = std::make_unique<PresenceMonitor>(
            [bus](const std::string& event, Payload payload) {
                bus->emitEvent(event, std::move(payload));
            },
            PresenceMonitor::platformProbe(
                [idleSource](const std::string& source) { idleSource->post(source); }));
    } catch (const std::system_error& e) {
        return std::string("idle watch thread: ") + e.what();
    }
    m_monitor->start();
    return std::nullopt;
}

}  // namespace stintbar::host
