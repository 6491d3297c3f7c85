// Input idleness from a Wayland compositor that offers ext-idle-notify-v1 (wlroots 0.17 and
// later, KWin 5.27) or KDE's older org_kde_kwin_idle (wlroots up to 0.16, as in sway 1.7, and
// older KWin), over a Wayland connection of its own beside Qt's X11 one.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "host/PresenceMonitor.h"

struct wl_display;
struct wl_registry;
struct wl_seat;
struct ext_idle_notifier_v1;
struct ext_idle_notification_v1;
struct org_kde_kwin_idle;
struct org_kde_kwin_idle_timeout;

namespace stintbar::host {

class WaylandIdleProbe final : public IdleProbe {
public:
    // Both say "idle" after a timeout without input and "resumed" at the next input.
    enum class Protocol { ExtIdleNotify, KdeIdle };

    // The compositor says "idle" once nobody has touched anything for this long; below it the
    // figure is 0, which is below every idle threshold (at least a minute).
    static constexpr std::uint32_t kNoticeAfterMs = 5000;
    // How long the compositor may take to list what it offers, as long as three of the rounds
    // that a service on the bus may leave unanswered.
    static constexpr int kAnswerTimeoutMs = 2100;

    // `display` as in WAYLAND_DISPLAY; empty: the session's. Nothing is opened until the first
    // question, which comes on the idle watch's thread.
    explicit WaylandIdleProbe(std::string display = {},
                              std::uint32_t noticeAfterMs = kNoticeAfterMs,
                              std::function<std::int64_t()> monotonicMs = {},
                              Protocol protocol = Protocol::ExtIdleNotify);
    ~WaylandIdleProbe() override;
    WaylandIdleProbe(const WaylandIdleProbe&) = delete;
    WaylandIdleProbe& operator=(const WaylandIdleProbe&) = delete;

    std::optional<std::uint64_t> idleSeconds() override;
    std::string lostReason() const override { return m_lostReason; }
    // The connection's descriptor: "idle" and "resumed" come over it.
    int noticeFd() const override;

    // From the protocol's listeners.
    void onGlobal(wl_registry* registry, std::uint32_t name, const char* interface);
    void onIdled();
    void onResumed();

private:
    bool connect();
    // Waits at most kAnswerTimeoutMs for the compositor to have handled all requests so far;
    // empty when it has, else why not.
    std::string roundtrip();
    // Reads and handles what the compositor has sent, waiting at most `waitMs` for it; false
    // once the connection is broken.
    bool dispatch(int waitMs = 0);
    void lose(std::string reason);
    void disconnect();

    std::string m_displayName;
    Protocol m_protocol;
    std::uint32_t m_noticeAfterMs;
    std::function<std::int64_t()> m_monotonicMs;
    wl_display* m_display = nullptr;
    wl_registry* m_registry = nullptr;
    wl_seat* m_seat = nullptr;
    ext_idle_notifier_v1* m_notifier = nullptr;
    ext_idle_notification_v1* m_notification = nullptr;
    org_kde_kwin_idle* m_kdeIdle = nullptr;
    org_kde_kwin_idle_timeout* m_kdeTimeout = nullptr;
    bool m_idle = false;
    std::int64_t m_idleSinceMs = 0;  // monotonic, when the compositor said "idle"
    std::string m_lostReason;
};

}  // namespace stintbar::host
