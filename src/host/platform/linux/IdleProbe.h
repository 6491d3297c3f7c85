// Input idleness on X11: the SYNC extension's IDLETIME counter (the time since the last user
// input, the same figure that the desktop's screen saver goes by), told by the X server through
// two alarms rather than asked for every second.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "host/PresenceMonitor.h"

struct xcb_connection_t;

namespace stintbar::host {

class X11IdleProbe final : public IdleProbe {
public:
    // The server gives notice once nobody has touched anything for this long, and at the first
    // input after that; below it the figure is 0, which is below every idle threshold (at least a
    // minute), as with the Wayland compositors' notice.
    static constexpr std::uint32_t kNoticeAfterMs = 5000;

    // `display` as in DISPLAY (":1"); empty: the session's display. Nothing is opened until the
    // first question, which comes on the idle watch's thread: the event loop never waits on it.
    // `monotonicMs` never goes back.
    explicit X11IdleProbe(std::string display = {}, std::uint32_t noticeAfterMs = kNoticeAfterMs,
                          std::function<std::int64_t()> monotonicMs = {});
    ~X11IdleProbe() override;
    X11IdleProbe(const X11IdleProbe&) = delete;
    X11IdleProbe& operator=(const X11IdleProbe&) = delete;

    // Reads the notices that have come, without waiting; only the first question after a
    // connection waits, for the counter's value.
    std::optional<std::uint64_t> idleSeconds() override;
    std::string lostReason() const override { return m_lostReason; }
    // The connection's descriptor: readable when a notice (or the end of the display) has come.
    int noticeFd() const override;

private:
    bool connect();
    // Finds IDLETIME, sets the two alarms and reads the counter once; empty when done, else why
    // not.
    std::string watchIdleCounter(xcb_connection_t* c);
    void disconnect();

    std::string m_display;
    std::uint32_t m_noticeAfterMs;
    std::function<std::int64_t()> m_monotonicMs;
    xcb_connection_t* m_connection = nullptr;
    std::uint8_t m_alarmNotify = 0;  // the response type of the extension's AlarmNotify
    std::uint32_t m_idleAlarm = 0;   // idleness reached the notice
    std::uint32_t m_backAlarm = 0;   // input after it
    bool m_idle = false;
    std::int64_t m_lastInputMs = 0;  // monotonic, while idle
    bool m_everConnected = false;
    int m_attempts = 0;
    std::string m_lostReason;
};

}  // namespace stintbar::host
