// Input idleness on X11: the MIT-SCREEN-SAVER extension's time since the last user input, the
// same figure that the desktop's screen saver goes by.
#pragma once

#include <optional>
#include <string>

#include "host/PresenceMonitor.h"

struct xcb_connection_t;

namespace stintbar::host {

class X11IdleProbe final : public IdleProbe {
public:
    // `display` as in DISPLAY (":1"); empty: the session's display. Nothing is opened until the
    // first question, which comes on the monitor's thread: the event loop never waits on it.
    explicit X11IdleProbe(std::string display = {});
    ~X11IdleProbe() override;
    X11IdleProbe(const X11IdleProbe&) = delete;
    X11IdleProbe& operator=(const X11IdleProbe&) = delete;

    std::optional<std::uint64_t> idleSeconds() override;
    std::string lostReason() const override { return m_lostReason; }

private:
    bool connect();
    void disconnect();

    std::string m_display;
    xcb_connection_t* m_connection = nullptr;
    unsigned m_root = 0;
    bool m_everConnected = false;
    int m_attempts = 0;
    std::string m_lostReason;
};

}  // namespace stintbar::host
