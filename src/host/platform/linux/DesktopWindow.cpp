// X11: the window types and states that keep the overlays and dialogs off task lists and mapped.
//
// Qt gives a Qt::Tool window a WM_TRANSIENT_FOR pointing at its hidden client leader, and KWin
// keeps such a window minimised once another one of the program is mapped. Under xcb the windows
// off the task list are therefore plain windows with their window type set here, and they say
// that they skip the task bar and the pager themselves: Qt sets neither for any window.
//
// The four overlays (strip, hotspot, panel, alert) bypass the window manager altogether
// (override-redirect): managers that tile or float every window (sway, i3) would centre them,
// grow them to a minimum size and stack a focused window over them, and xfwm4 holds small
// windows below the top edge. Unmanaged, they sit exactly where they are put, above the managed
// windows, in no task list, and the manager never gives them the keyboard; the program gives the
// panel the keyboard itself when it is opened by keys (Qt sets the input focus directly for such
// a window) and hands it back to the window that had it when the panel closes.
//
// Weston's X11 window manager never shows a window that bypasses it and keeps no window above
// the others (its _NET_SUPPORTED has no _NET_WM_STATE_ABOVE): there the overlays stay managed,
// so that they are at least seen, wherever Weston puts them.
#include "host/platform/DesktopWindow.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QWindow>
#include <xcb/xcb.h>

#include "host/WindowSet.h"
#include "host/log/Log.h"

namespace stintbar::host::desktop {

namespace {

Q_LOGGING_CATEGORY(lcPlacement, log::kAppTarget)

// Qt's xcb plugin reads this property of a QWindow whenever it writes _NET_WM_WINDOW_TYPE; the
// values are its window-type bits.
constexpr const char* kQtWindowTypeProperty = "_q_xcb_wm_window_type";
constexpr int kQtTypeDock = 0x4;
constexpr int kQtTypeUtility = 0x20;
constexpr int kQtTypeNotification = 0x800;

bool unmanaged(const WindowTraits& traits) {
    const std::string_view label = traits.label;
    return label == wire::label(wire::Window::Strip) ||
           label == wire::label(wire::Window::Hotspot) ||
           label == wire::label(wire::Window::Panel) || label == wire::label(wire::Window::Alert);
}

// Window managers known to show no override-redirect window and to keep nothing above, by the
// _NET_WM_NAME of their check window.
constexpr const char* kManagersKeepingNothingOnTop[] = {"Weston WM"};

bool onX11() {
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

xcb_connection_t* connection() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(c, 0, static_cast<std::uint16_t>(qstrlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, cookie, nullptr);
    if (!reply) return XCB_ATOM_NONE;
    const xcb_atom_t a = reply->atom;
    free(reply);
    return a;
}

struct States {
    xcb_atom_t state = XCB_ATOM_NONE;
    xcb_atom_t skipTaskbar = XCB_ATOM_NONE;
    xcb_atom_t skipPager = XCB_ATOM_NONE;
};

const States& states(xcb_connection_t* c) {
    static const States s{atom(c, "_NET_WM_STATE"), atom(c, "_NET_WM_STATE_SKIP_TASKBAR"),
                          atom(c, "_NET_WM_STATE_SKIP_PAGER")};
    return s;
}

// The strip and the hotspot are docks and the panel and the alert notifications: window
// managers map such windows where they ask to be, keep them above ordinary windows and never
// flag them as demanding attention when they come up without taking the keyboard (KWin does so
// for every other window shown without activation). The dialogs are utility windows.
int windowTypeFor(const WindowTraits& traits) {
    const std::string_view label = traits.label;
    if (label == wire::label(wire::Window::Strip) || label == wire::label(wire::Window::Hotspot))
        return kQtTypeDock;
    if (label == wire::label(wire::Window::Panel) || label == wire::label(wire::Window::Alert))
        return kQtTypeNotification;
    return kQtTypeUtility;
}

}  // namespace

Qt::WindowType offTaskListType() {
    return onX11() ? Qt::Window : Qt::Tool;
}

std::string managerKeepingNothingOnTop() {
    // Once a manager is found its answer holds: a session keeps its manager.
    static std::optional<std::string> found;
    if (found || !onX11()) return found.value_or(std::string());
    xcb_connection_t* c = connection();
    if (!c) return {};
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    if (!screen) return {};
    auto windowProperty = [c](xcb_window_t w, xcb_atom_t property,
                              xcb_atom_t type) -> std::optional<std::string> {
        if (property == XCB_ATOM_NONE) return std::nullopt;
        const xcb_get_property_cookie_t cookie = xcb_get_property(c, 0, w, property, type, 0, 256);
        xcb_get_property_reply_t* reply = xcb_get_property_reply(c, cookie, nullptr);
        if (!reply) return std::nullopt;
        std::optional<std::string> value;
        if (reply->type == type && xcb_get_property_value_length(reply) > 0)
            value.emplace(static_cast<const char*>(xcb_get_property_value(reply)),
                          static_cast<std::size_t>(xcb_get_property_value_length(reply)));
        free(reply);
        return value;
    };
    const auto check =
        windowProperty(screen->root, atom(c, "_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW);
    if (!check || check->size() != sizeof(xcb_window_t)) return {};
    xcb_window_t wm = XCB_WINDOW_NONE;
    std::memcpy(&wm, check->data(), sizeof wm);
    const auto name = windowProperty(wm, atom(c, "_NET_WM_NAME"), atom(c, "UTF8_STRING"));
    if (!name) return {};
    found.emplace();
    for (const char* known : kManagersKeepingNothingOnTop)
        if (*name == known) *found = known;
    return *found;
}

void prepare(QWindow* window, const WindowTraits& traits) {
    if (!window || traits.taskSwitcher || !onX11()) return;
    window->setProperty(kQtWindowTypeProperty, windowTypeFor(traits));
    if (unmanaged(traits)) window->setFlag(Qt::BypassWindowManagerHint, true);
    // Qt writes the type whenever the flags change: one change there and back writes it now.
    const bool noFocus = window->flags().testFlag(Qt::WindowDoesNotAcceptFocus);
    window->setFlag(Qt::WindowDoesNotAcceptFocus, !noFocus);
    window->setFlag(Qt::WindowDoesNotAcceptFocus, noFocus);
}

void beforeShow(QWindow* window, const WindowTraits& traits) {
    if (!window || traits.taskSwitcher || !onX11() || window->isVisible()) return;
    if (bypassesManager(window)) {
        const std::string manager = managerKeepingNothingOnTop();
        if (!manager.empty()) {
            window->setFlag(Qt::BypassWindowManagerHint, false);
            static bool said = false;
            if (!std::exchange(said, true))
                qCWarning(lcPlacement,
                          "placement: the window manager (%s) keeps no window above the others "
                          "and shows none that bypasses it; the strip, the panel and the alert "
                          "are ordinary windows here, where it puts them",
                          manager.c_str());
        }
    }
    xcb_connection_t* c = connection();
    if (!c) return;
    const States& s = states(c);
    if (s.state == XCB_ATOM_NONE) return;
    // Qt merges its own states (above, modal) into what the unmapped window holds at its show.
    const auto id = static_cast<xcb_window_t>(window->winId());
    std::vector<xcb_atom_t> held;
    const xcb_get_property_cookie_t cookie =
        xcb_get_property(c, 0, id, s.state, XCB_ATOM_ATOM, 0, 64);
    if (xcb_get_property_reply_t* reply = xcb_get_property_reply(c, cookie, nullptr)) {
        if (reply->format == 32 && reply->type == XCB_ATOM_ATOM) {
            const auto* data = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
            held.assign(data, data + xcb_get_property_value_length(reply) / 4);
        }
        free(reply);
    }
    for (xcb_atom_t wanted : {s.skipTaskbar, s.skipPager})
        if (std::find(held.begin(), held.end(), wanted) == held.end()) held.push_back(wanted);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, s.state, XCB_ATOM_ATOM, 32,
                        static_cast<std::uint32_t>(held.size()), held.data());
    xcb_flush(c);
}

bool bypassesManager(const QWindow* window) {
    return window && onX11() && window->flags().testFlag(Qt::BypassWindowManagerHint);
}

void raiseTogether(const std::vector<QWindow*>& bottomToTop) {
    xcb_connection_t* c = onX11() ? connection() : nullptr;
    if (!c) {
        for (QWindow* window : bottomToTop) window->raise();
        return;
    }
    // The top one above everything, then each directly below the one after it: a window that is
    // already there is not restacked, and the server sends nothing.
    for (std::size_t i = bottomToTop.size(); i-- > 0;) {
        const auto id = static_cast<xcb_window_t>(bottomToTop[i]->winId());
        if (i + 1 == bottomToTop.size()) {
            const std::uint32_t above = XCB_STACK_MODE_ABOVE;
            xcb_configure_window(c, id, XCB_CONFIG_WINDOW_STACK_MODE, &above);
        } else {
            const std::uint32_t below[] = {static_cast<std::uint32_t>(bottomToTop[i + 1]->winId()),
                                           XCB_STACK_MODE_BELOW};
            xcb_configure_window(c, id, XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE,
                                 below);
        }
    }
    xcb_flush(c);
}

namespace {

// The X window with the input focus (None when it cannot be read); errors are read here, not left
// to Qt's error log.
xcb_window_t inputFocus(xcb_connection_t* c) {
    xcb_generic_error_t* error = nullptr;
    xcb_get_input_focus_reply_t* reply =
        xcb_get_input_focus_reply(c, xcb_get_input_focus(c), &error);
    free(error);
    if (!reply) return XCB_NONE;
    const xcb_window_t focus = reply->focus;
    free(reply);
    return focus;
}

}  // namespace

std::uintptr_t keyboardHolder() {
    if (!onX11()) return 0;
    xcb_connection_t* c = connection();
    if (!c) return 0;
    const xcb_window_t focus = inputFocus(c);
    // None and PointerRoot name no window, and the root has no keyboard to be given back.
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    if (focus == XCB_NONE || focus == XCB_INPUT_FOCUS_POINTER_ROOT ||
        (screen && focus == screen->root))
        return 0;
    return focus;
}

bool holdsKeyboard(const QWindow* window) {
    if (!window || !onX11()) return false;
    xcb_connection_t* c = connection();
    return c && inputFocus(c) == static_cast<xcb_window_t>(window->winId());
}

void returnKeyboard(std::uintptr_t holder) {
    if (!holder || !onX11()) return;
    xcb_connection_t* c = connection();
    if (!c) return;
    const auto id = static_cast<xcb_window_t>(holder);
    // A window that was closed or unmapped meanwhile cannot take it: the keyboard then falls to
    // the desktop as it would without us.
    xcb_generic_error_t* error = nullptr;
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, id), &error);
    free(error);
    if (!attributes) return;
    const bool viewable = attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    free(attributes);
    if (!viewable) return;
    // The current time: the user's key press that closes the panel is the latest focus change.
    const xcb_void_cookie_t done =
        xcb_set_input_focus_checked(c, XCB_INPUT_FOCUS_PARENT, id, XCB_CURRENT_TIME);
    free(xcb_request_check(c, done));
}

void afterMap(QWindow* window, const WindowTraits& traits) {
    if (!window || traits.taskSwitcher || !onX11() || bypassesManager(window)) return;
    xcb_connection_t* c = connection();
    if (!c) return;
    const States& s = states(c);
    if (s.state == XCB_ATOM_NONE) return;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    if (!screen) return;
    // A mapped window's state changes only through the manager: _NET_WM_STATE_ADD (1) from an
    // application (source 1).
    xcb_client_message_event_t m{};
    m.response_type = XCB_CLIENT_MESSAGE;
    m.format = 32;
    m.window = static_cast<xcb_window_t>(window->winId());
    m.type = s.state;
    m.data.data32[0] = 1;
    m.data.data32[1] = s.skipTaskbar;
    m.data.data32[2] = s.skipPager;
    m.data.data32[3] = 1;
    xcb_send_event(c, 0, screen->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&m));
    xcb_flush(c);
}

}  // namespace stintbar::host::desktop
