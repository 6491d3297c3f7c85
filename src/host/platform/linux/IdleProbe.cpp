// The X11 idle probe over its own xcb connection: two alarms on the server's IDLETIME counter.
#include "host/platform/linux/IdleProbe.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include <xcb/sync.h>
#include <xcb/xcb.h>

namespace stintbar::host {

namespace {

// A lost display is tried again a few times (the X server may be restarting), then given up.
constexpr int kMaxAttempts = 3;

std::int64_t steadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::int64_t value(xcb_sync_int64_t v) {
    return static_cast<std::int64_t>(
        (static_cast<std::uint64_t>(static_cast<std::uint32_t>(v.hi)) << 32) | v.lo);
}

// The counter named IDLETIME among the server's system counters, or 0. The entries are read from
// the reply by hand: each is 14 bytes and its name, padded to four bytes, and libxcb's iterator
// steps over them wrongly.
xcb_sync_counter_t idleCounter(const xcb_sync_list_system_counters_reply_t* list) {
    // The reply's length counts the four-byte units after its first 32 bytes.
    const auto* entry = reinterpret_cast<const std::uint8_t*>(list) + 32;
    const auto* end = entry + static_cast<std::size_t>(list->length) * 4;
    constexpr std::size_t kEntryBytes = 14;  // counter (4), resolution (8), name length (2)
    for (std::uint32_t i = 0; i < list->counters_len; ++i) {
        if (entry + kEntryBytes > end) return 0;
        std::uint32_t counter = 0;
        std::uint16_t nameLength = 0;
        std::memcpy(&counter, entry, 4);
        std::memcpy(&nameLength, entry + 12, 2);
        const auto* name = reinterpret_cast<const char*>(entry + kEntryBytes);
        if (entry + kEntryBytes + nameLength > end) return 0;
        if (nameLength == 8 && std::memcmp(name, "IDLETIME", 8) == 0) return counter;
        entry += (kEntryBytes + nameLength + 3) & ~std::size_t(3);
    }
    return 0;
}

// An alarm that sends AlarmNotify each time the counter crosses `at` milliseconds upward
// (positive) or downward; it stays armed after it fired.
xcb_void_cookie_t createAlarm(xcb_connection_t* c, xcb_sync_alarm_t alarm,
                              xcb_sync_counter_t counter, std::uint32_t at, bool upward) {
    const std::uint32_t mask = XCB_SYNC_CA_COUNTER | XCB_SYNC_CA_VALUE_TYPE | XCB_SYNC_CA_VALUE |
                               XCB_SYNC_CA_TEST_TYPE | XCB_SYNC_CA_DELTA | XCB_SYNC_CA_EVENTS;
    const std::uint32_t values[] = {
        counter,
        XCB_SYNC_VALUETYPE_ABSOLUTE,
        0,  // the value's high half, then its low half
        at,
        upward ? XCB_SYNC_TESTTYPE_POSITIVE_TRANSITION : XCB_SYNC_TESTTYPE_NEGATIVE_TRANSITION,
        0,  // delta, high and low: the value stays where it is
        0,
        1};
    return xcb_sync_create_alarm_checked(c, alarm, mask, values);
}

}  // namespace

X11IdleProbe::X11IdleProbe(std::string display, std::uint32_t noticeAfterMs,
                           std::function<std::int64_t()> monotonicMs)
    : m_display(std::move(display)),
      m_noticeAfterMs(std::max<std::uint32_t>(noticeAfterMs, 1)),
      m_monotonicMs(monotonicMs ? std::move(monotonicMs) : &steadyMs) {}

X11IdleProbe::~X11IdleProbe() {
    disconnect();
}

int X11IdleProbe::noticeFd() const {
    return m_connection ? xcb_get_file_descriptor(m_connection) : -1;
}

void X11IdleProbe::disconnect() {
    // The server drops the alarms with the connection.
    if (m_connection) xcb_disconnect(m_connection);
    m_connection = nullptr;
    m_idle = false;
}

std::string X11IdleProbe::watchIdleCounter(xcb_connection_t* c) {
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_sync_id);
    if (!ext || !ext->present) return "the X server has no SYNC extension";
    m_alarmNotify = static_cast<std::uint8_t>(ext->first_event + XCB_SYNC_ALARM_NOTIFY);
    // Version 3.1 has the system counters and the alarms.
    std::free(xcb_sync_initialize_reply(c, xcb_sync_initialize(c, 3, 1), nullptr));
    xcb_sync_list_system_counters_reply_t* list =
        xcb_sync_list_system_counters_reply(c, xcb_sync_list_system_counters(c), nullptr);
    const xcb_sync_counter_t counter = list ? idleCounter(list) : 0;
    std::free(list);
    if (counter == 0) return "the X server has no IDLETIME counter";
    m_idleAlarm = xcb_generate_id(c);
    m_backAlarm = xcb_generate_id(c);
    const xcb_void_cookie_t idle = createAlarm(c, m_idleAlarm, counter, m_noticeAfterMs, true);
    const xcb_void_cookie_t back = createAlarm(c, m_backAlarm, counter, m_noticeAfterMs, false);
    for (xcb_void_cookie_t cookie : {idle, back}) {
        if (xcb_generic_error_t* error = xcb_request_check(c, cookie)) {
            std::free(error);
            return "the X server refused an alarm on its IDLETIME counter";
        }
    }
    // The alarms tell crossings from now on; where the counter stands now is read once.
    xcb_sync_query_counter_reply_t* now =
        xcb_sync_query_counter_reply(c, xcb_sync_query_counter(c, counter), nullptr);
    if (!now) return "the X server did not read its IDLETIME counter";
    const std::int64_t ms = value(now->counter_value);
    std::free(now);
    m_idle = ms >= m_noticeAfterMs;
    m_lastInputMs = m_monotonicMs() - ms;
    return {};
}

bool X11IdleProbe::connect() {
    if (m_connection) return true;
    if (!m_lostReason.empty()) return false;
    if (m_attempts >= kMaxAttempts) {
        m_lostReason = "the X display went away";
        return false;
    }
    ++m_attempts;
    int screenNumber = 0;
    // A separate connection: Qt's own belongs to the event-loop thread.
    xcb_connection_t* c =
        xcb_connect(m_display.empty() ? nullptr : m_display.c_str(), &screenNumber);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        // A display that was never there will not come; one that went away may be restarting.
        if (!m_everConnected) m_lostReason = "no X display";
        return false;
    }
    if (std::string failure = watchIdleCounter(c); !failure.empty()) {
        // A server that went away in the middle is tried again; one that lacks the counter lacks
        // it for good.
        const bool broken = xcb_connection_has_error(c) != 0;
        xcb_disconnect(c);
        if (!m_everConnected || !broken) m_lostReason = std::move(failure);
        return false;
    }
    m_connection = c;
    m_everConnected = true;
    return true;
}

std::optional<std::uint64_t> X11IdleProbe::idleSeconds() {
    if (!connect()) return std::nullopt;
    while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
        if ((event->response_type & 0x7f) == m_alarmNotify) {
            const auto* notice = reinterpret_cast<const xcb_sync_alarm_notify_event_t*>(event);
            if (notice->alarm == m_idleAlarm) {
                m_idle = true;
                // The counter's value when the alarm fired: the notice is read as it comes.
                m_lastInputMs = m_monotonicMs() - value(notice->counter_value);
            } else if (notice->alarm == m_backAlarm) {
                m_idle = false;
            }
        }
        std::free(event);
    }
    if (xcb_connection_has_error(m_connection)) {
        // The server went away: the next round connects anew.
        disconnect();
        return std::nullopt;
    }
    m_attempts = 0;
    if (!m_idle) return 0;
    return static_cast<std::uint64_t>(std::max<std::int64_t>(m_monotonicMs() - m_lastInputMs, 0)) /
           1000;
}

}  // namespace stintbar::host
