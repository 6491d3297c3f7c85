// The idle protocols' client: one idle notification (ext-idle-notify-v1) or idle timeout
// (org_kde_kwin_idle) on the first seat, read without waiting once a round.
#include "host/platform/linux/WaylandIdleProbe.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#include <wayland-client.h>

#include "ext-idle-notify-v1-client-protocol.h"
#include "kde-idle-client-protocol.h"

namespace stintbar::host {

namespace {

// Keeps a private Wayland connection and turns the compositor's idle and resumed events into a
// number of seconds without input. The first idleSeconds() connects, binds the seat and the chosen
// protocol's manager through onGlobal(), and asks for a notice after m_noticeAfterMs; later calls
// just dispatch what has arrived. The idle listeners run inside that dispatch, on the caller's
// thread, and set m_idle and m_idleSinceMs. A failure goes through lose(), which keeps the reason
// and closes the connection, and connect() then refuses to try again.
std::int64_t steadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void globalAdded(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                 std::uint32_t) {
    static_cast<WaylandIdleProbe*>(data)->onGlobal(registry, name, interface);
}

void globalRemoved(void*, wl_registry*, std::uint32_t) {}

const wl_registry_listener kRegistryListener = {globalAdded, globalRemoved};

void idled(void* data, ext_idle_notification_v1*) {
    static_cast<WaylandIdleProbe*>(data)->onIdled();
}

void resumed(void* data, ext_idle_notification_v1*) {
    static_cast<WaylandIdleProbe*>(data)->onResumed();
}

const ext_idle_notification_v1_listener kNotificationListener = {idled, resumed};

void kdeIdled(void* data, org_kde_kwin_idle_timeout*) {
    static_cast<WaylandIdleProbe*>(data)->onIdled();
}

void kdeResumed(void* data, org_kde_kwin_idle_timeout*) {
    static_cast<WaylandIdleProbe*>(data)->onResumed();
}

const org_kde_kwin_idle_timeout_listener kTimeoutListener = {kdeIdled, kdeResumed};

const char* protocolName(WaylandIdleProbe::Protocol protocol) {
    return protocol == WaylandIdleProbe::Protocol::KdeIdle ? "org_kde_kwin_idle"
                                                           : "ext-idle-notify-v1";
}

void synced(void* data, wl_callback*, std::uint32_t) {
    *static_cast<bool*>(data) = true;
}

const wl_callback_listener kSyncListener = {synced};

}  // namespace

// An empty clock falls back to steadyMs(). The clock given here only dates and measures idle
// periods; the wait in roundtrip() is timed by steadyMs() whatever is passed.
WaylandIdleProbe::WaylandIdleProbe(std::string display, std::uint32_t noticeAfterMs,
                                   std::function<std::int64_t()> monotonicMs, Protocol protocol)
    : m_displayName(std::move(display)),
      m_protocol(protocol),
      m_noticeAfterMs(noticeAfterMs),
      m_monotonicMs(monotonicMs ? std::move(monotonicMs) : &steadyMs) {}

WaylandIdleProbe::~WaylandIdleProbe() {
    disconnect();
}

void WaylandIdleProbe::onGlobal(wl_registry* registry, std::uint32_t name, const char* interface) {
    // Version 1 of both is all that is used; the first seat is the user's.
    if (!m_seat && std::strcmp(interface, wl_seat_interface.name) == 0)
        m_seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    else if (m_protocol == Protocol::ExtIdleNotify && !m_notifier &&
             std::strcmp(interface, ext_idle_notifier_v1_interface.name) == 0)
        m_notifier = static_cast<ext_idle_notifier_v1*>(
            wl_registry_bind(registry, name, &ext_idle_notifier_v1_interface, 1));
    else if (m_protocol == Protocol::KdeIdle && !m_kdeIdle &&
             std::strcmp(interface, org_kde_kwin_idle_interface.name) == 0)
        m_kdeIdle = static_cast<org_kde_kwin_idle*>(
            wl_registry_bind(registry, name, &org_kde_kwin_idle_interface, 1));
}

// The stamp is when the event is handled, not when input stopped; idleSeconds() adds the notice
// time to make up for that.
void WaylandIdleProbe::onIdled() {
    m_idle = true;
    m_idleSinceMs = m_monotonicMs();
}

void WaylandIdleProbe::onResumed() {
    m_idle = false;
}

// The reason must not be empty: connect() tells a lost source from a fresh one by it.
void WaylandIdleProbe::lose(std::string reason) {
    m_lostReason = std::move(reason);
    disconnect();
}

void WaylandIdleProbe::disconnect() {
    if (m_notification) ext_idle_notification_v1_destroy(m_notification);
    if (m_notifier) ext_idle_notifier_v1_destroy(m_notifier);
    if (m_kdeTimeout) org_kde_kwin_idle_timeout_release(m_kdeTimeout);
    // The protocol gives the manager no destructor request: only the proxy goes.
    if (m_kdeIdle) org_kde_kwin_idle_destroy(m_kdeIdle);
    if (m_seat) wl_seat_destroy(m_seat);
    if (m_registry) wl_registry_destroy(m_registry);
    if (m_display) wl_display_disconnect(m_display);
    // With the pointers cleared a second call does nothing, as when the destructor runs after
    // lose(), and noticeFd() answers -1.
    m_notification = nullptr;
    m_notifier = nullptr;
    m_kdeTimeout = nullptr;
    m_kdeIdle = nullptr;
    m_seat = nullptr;
    m_registry = nullptr;
    m_display = nullptr;
}

bool WaylandIdleProbe::connect() {
    // A set m_display means the whole setup succeeded, since each failure below ends in lose(),
    // which clears it.
    if (m_display) return true;
    if (!m_lostReason.empty()) return false;
    m_display = wl_display_connect(m_displayName.empty() ? nullptr : m_displayName.c_str());
    if (!m_display) {
        lose(std::string("no Wayland display to connect to (") + std::strerror(errno) + ")");
        return false;
    }
    m_registry = wl_display_get_registry(m_display);
    wl_registry_add_listener(m_registry, &kRegistryListener, this);
    // The one wait: the compositor lists what it offers.
    if (const std::string failure = roundtrip(); !failure.empty()) {
        lose(failure);
        return false;
    }
    if (!m_notifier && !m_kdeIdle) {
        lose(std::string("the compositor does not offer ") + protocolName(m_protocol));
        return false;
    }
    if (!m_seat) {
        lose("the compositor has no seat");
        return false;
    }
    if (m_notifier) {
        m_notification =
            ext_idle_notifier_v1_get_idle_notification(m_notifier, m_noticeAfterMs, m_seat);
        ext_idle_notification_v1_add_listener(m_notification, &kNotificationListener, this);
    } else {
        m_kdeTimeout = org_kde_kwin_idle_get_idle_timeout(m_kdeIdle, m_seat, m_noticeAfterMs);
        org_kde_kwin_idle_timeout_add_listener(m_kdeTimeout, &kTimeoutListener, this);
    }
    // Requests are only buffered until a flush. EAGAIN means the socket is full for now: the rest
    // stays buffered and the next dispatch() flushes again.
    if (wl_display_flush(m_display) < 0 && errno != EAGAIN) {
        lose("the compositor closed the connection");
        return false;
    }
    return true;
}

std::string WaylandIdleProbe::roundtrip() {
    // wl_display_roundtrip would wait for ever on a compositor that accepted the connection but
    // does not answer, and with it the idle watch's thread: no idle figure any more, and an end of
    // the program that waits for that thread.
    bool done = false;
    // The compositor handles requests in order, so this callback's event comes after the globals
    // asked for before it.
    wl_callback* sync = wl_display_sync(m_display);
    wl_callback_add_listener(sync, &kSyncListener, &done);
    const std::int64_t deadline = steadyMs() + kAnswerTimeoutMs;
    bool broken = false;
    // A dispatch can end early with other events or a signal, so the time left is worked out anew:
    // when 600 ms have gone, the next wait is at most 1500 of the 2100 ms.
    for (std::int64_t left = kAnswerTimeoutMs; !done && !broken && left > 0;
         left = deadline - steadyMs())
        broken = !dispatch(static_cast<int>(left));
    // The callback holds the address of the local `done`, so it must go before any return; a late
    // answer would otherwise write to a dead variable.
    wl_callback_destroy(sync);
    if (broken) return "the compositor closed the connection";
    if (!done)
        return "no answer from the compositor in " + std::to_string(kAnswerTimeoutMs) + " ms";
    return {};
}

bool WaylandIdleProbe::dispatch(int waitMs) {
    // A read may be prepared only on an empty queue, so events already queued are handled first.
    // Once prepared, each path must read or cancel.
    while (wl_display_prepare_read(m_display) != 0)
        if (wl_display_dispatch_pending(m_display) < 0) return false;
    if (wl_display_flush(m_display) < 0 && errno != EAGAIN) {
        wl_display_cancel_read(m_display);
        return false;
    }
    pollfd fd{wl_display_get_fd(m_display), POLLIN, 0};
    if (::poll(&fd, 1, waitMs) > 0) {
        if (wl_display_read_events(m_display) < 0) return false;
    } else {
        wl_display_cancel_read(m_display);
    }
    return wl_display_dispatch_pending(m_display) >= 0;
}

// The descriptor belongs to the connection: there is none before the first idleSeconds() or after
// lose(), and disconnect() closes it, so callers must not close it themselves.
int WaylandIdleProbe::noticeFd() const {
    return m_display ? wl_display_get_fd(m_display) : -1;
}

std::optional<std::uint64_t> WaylandIdleProbe::idleSeconds() {
    if (!connect()) return std::nullopt;
    // A compositor that went away or broke the protocol ends this source, never the program.
    if (!dispatch() || wl_display_get_error(m_display) != 0) {
        lose("the compositor closed the connection");
        return std::nullopt;
    }
    if (!m_idle) return 0;
    // The notice came after the compositor's timeout of no input.
    const std::int64_t ms = m_monotonicMs() - m_idleSinceMs + m_noticeAfterMs;
    // Held at 0 or more before the cast, as a negative sum would become a huge unsigned number.
    // With the notice at 100000, the clock at 103500 and a 5000 ms timeout, 8500 ms gives 8
    // seconds.
    return static_cast<std::uint64_t>(std::max<std::int64_t>(ms, 0)) / 1000;
}

}  // namespace stintbar::host
