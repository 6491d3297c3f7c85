// Which sources of input idleness a Linux session may offer, in the order they are tried.
#pragma once

#include <string>
#include <vector>

#include <QDBusConnection>

#include "host/IdleSourceChain.h"

namespace stintbar::host {

struct IdleSession {
    bool wayland = false;  // WAYLAND_DISPLAY or XDG_SESSION_TYPE=wayland
    std::string waylandDisplay;
    std::string desktop;  // XDG_CURRENT_DESKTOP, for the log

    static IdleSession fromEnvironment();
    // For the log: "a Wayland session (GNOME)".
    std::string describe() const;
};

// The compositors' idle monitors on the session bus first (they see every input), then the
// freedesktop screen saver, then the Wayland protocol; the X server's counter only outside
// Wayland, where Xwayland's would see only the input of X windows.
std::vector<IdleSourceChain::Candidate> idleCandidates(const IdleSession& session,
                                                       QDBusConnection sessionBus);

}  // namespace stintbar::host
