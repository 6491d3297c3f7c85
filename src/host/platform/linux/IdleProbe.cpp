// The X11 idle probe over its own xcb connection.
#include "host/platform/linux/IdleProbe.h"

#include <cstdlib>

#include <xcb/screensaver.h>
#include <xcb/xcb.h>

namespace stintbar::host {

namespace {
// A lost display is tried again a few times (the X server may be restarting), then given up.
constexpr int kMaxAttempts = 3;
}  // namespace

X11IdleProbe::X11IdleProbe(std::string display) : m_display(std::move(display)) {}

X11IdleProbe::~X11IdleProbe() {
    disconnect();
}

void X11IdleProbe::disconnect() {
    if (m_connection) xcb_disconnect(m_connection);
    m_connection = nullptr;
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
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_screensaver_id);
    if (!ext || !ext->present) {
        xcb_disconnect(c);
        m_lostReason = "the X server has no MIT-SCREEN-SAVER extension";
        return false;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber && it.rem > 0; ++i) xcb_screen_next(&it);
    if (it.rem == 0) {
        xcb_disconnect(c);
        m_lostReason = "no such X screen";
        return false;
    }
    m_root = it.data->root;
    m_connection = c;
    m_everConnected = true;
    return true;
}

std::optional<std::uint64_t> X11IdleProbe::idleSeconds() {
    if (!connect()) return std::nullopt;
    xcb_generic_error_t* error = nullptr;
    xcb_screensaver_query_info_reply_t* info = xcb_screensaver_query_info_reply(
        m_connection, xcb_screensaver_query_info(m_connection, m_root), &error);
    if (!info) {
        std::free(error);
        // The server went away: the next round connects anew.
        if (xcb_connection_has_error(m_connection)) disconnect();
        return std::nullopt;
    }
    const std::uint64_t ms = info->ms_since_user_input;
    std::free(info);
    m_attempts = 0;
    return ms / 1000;
}

}  // namespace stintbar::host
