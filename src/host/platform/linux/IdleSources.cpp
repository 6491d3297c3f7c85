// The Linux session's idle sources and the probe that the presence monitor asks.
#include "host/platform/linux/IdleSources.h"

#include <QtGlobal>

#include "host/platform/linux/DBusIdleProbe.h"
#include "host/platform/linux/IdleProbe.h"
#include "host/platform/linux/WaylandIdleProbe.h"

namespace stintbar::host {

// Reads the session's environment and turns it into an ordered list of factories, one for each way
// to learn how long the user has been idle. fromEnvironment() fills an IdleSession,
// idleCandidates() picks the factories by its wayland flag, and makeIdleProbe() hands the list and
// the session's description to an IdleSourceChain. Building the list creates no probe: each comes
// into being when its factory is called.
IdleSession IdleSession::fromEnvironment() {
    IdleSession s;
    s.waylandDisplay = qEnvironmentVariable("WAYLAND_DISPLAY").toStdString();
    // Either variable is enough: with XDG_SESSION_TYPE=Wayland and no WAYLAND_DISPLAY, wayland is
    // true while waylandDisplay stays empty.
    s.wayland = !s.waylandDisplay.empty() ||
                qEnvironmentVariable("XDG_SESSION_TYPE")
                        .compare(QLatin1String("wayland"), Qt::CaseInsensitive) == 0;
    s.desktop = qEnvironmentVariable("XDG_CURRENT_DESKTOP").toStdString();
    return s;
}

std::string IdleSession::describe() const {
    std::string text = wayland ? "a Wayland session" : "an X11 session";
    if (!desktop.empty()) text += " (" + desktop + ")";
    return text;
}

std::vector<IdleSourceChain::Candidate> idleCandidates(const IdleSession& session,
                                                       QDBusConnection sessionBus) {
    // The bus and the function pointer are captured by value, since the factories outlive this
    // call; service() itself runs only when its factory does.
    auto onBus = [sessionBus](DBusIdleService (*service)()) {
        return [sessionBus, service]() -> std::unique_ptr<IdleProbe> {
            return std::make_unique<DBusIdleProbe>(service(), sessionBus);
        };
    };
    std::vector<IdleSourceChain::Candidate> candidates{
        {"GNOME's idle monitor (org.gnome.Mutter.IdleMonitor)", onBus(&DBusIdleService::mutter)},
        {"Cinnamon's idle monitor (org.cinnamon.Muffin.IdleMonitor)",
         onBus(&DBusIdleService::muffin)},
        {"the screen saver's session idle time (org.freedesktop.ScreenSaver)",
         onBus(&DBusIdleService::screenSaver)},
    };
    // Only one branch adds its sources, so the list has five entries under Wayland and four
    // otherwise.
    if (session.wayland) {
        // A copy for the lambdas to hold: makeIdleProbe() passes a local session, which is gone
        // once it returns.
        const std::string display = session.waylandDisplay;
        candidates.push_back({"the compositor's ext-idle-notify-v1",
                              [display] { return std::make_unique<WaylandIdleProbe>(display); }});
        // wlroots up to 0.16 (sway 1.7) and older KWin offer only KDE's older protocol.
        candidates.push_back({"the compositor's org_kde_kwin_idle", [display] {
                                  return std::make_unique<WaylandIdleProbe>(
                                      display, WaylandIdleProbe::kNoticeAfterMs,
                                      std::function<std::int64_t()>{},
                                      WaylandIdleProbe::Protocol::KdeIdle);
                              }});
    } else {
        candidates.push_back({"the X server's idle counter (SYNC IDLETIME)",
                              [] { return std::make_unique<X11IdleProbe>(); }});
    }
    return candidates;
}

std::unique_ptr<IdleProbe> makeIdleProbe(IdleSourceListener listener) {
    const IdleSession session = IdleSession::fromEnvironment();
    // The bus connection is made here, on the event-loop thread; the calls come from the
    // idle watch's thread, which QDBusConnection allows.
    return std::make_unique<IdleSourceChain>(idleCandidates(session, QDBusConnection::sessionBus()),
                                             session.describe(), std::move(listener));
}

}  // namespace stintbar::host
