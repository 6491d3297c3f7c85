// Reads the reservations of panels and docks from the X server, all questions sent before the
// first answer is awaited.
#include "host/platform/linux/X11WorkArea.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include <QGuiApplication>
#include <xcb/xcb.h>

namespace stintbar::host::platform {

namespace {

// Collects from the X server, over Qt's own xcb connection, the space that panels reserve. Root
// properties come first, because the desktop number is part of the name of the next property to
// ask for. Then the window tree is walked two levels deep and three questions per window are sent
// in one batch, their cookies kept in lists that run parallel to the windows. A missing answer
// becomes an empty list, so a window that vanishes midway is just passed over.
xcb_atom_t atom(xcb_connection_t* c, const std::string& name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(name.size()), name.c_str()), nullptr);
    if (!reply) return XCB_ATOM_NONE;
    const xcb_atom_t a = reply->atom;
    std::free(reply);
    return a;
}

// The 32-bit values of a property; empty when it is missing or of another kind.
std::vector<std::uint32_t> values(xcb_connection_t* c, xcb_get_property_cookie_t cookie) {
    std::vector<std::uint32_t> out;
    if (xcb_get_property_reply_t* reply = xcb_get_property_reply(c, cookie, nullptr)) {
        // A missing property answers with format 0. The length is in bytes, so 48 bytes give 12
        // values.
        if (reply->format == 32) {
            const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
            out.assign(data, data + xcb_get_property_value_length(reply) / 4);
        }
        std::free(reply);
    }
    return out;
}

// Only sends; the answer is awaited when values() takes the cookie. `length` counts 32-bit units.
xcb_get_property_cookie_t ask(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property,
                              xcb_atom_t type, std::uint32_t length) {
    return xcb_get_property(c, 0, w, property, type, 0, length);
}

}  // namespace

std::optional<X11Reservations> readX11Reservations() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return std::nullopt;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c) return std::nullopt;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    if (!screen) return std::nullopt;
    const xcb_window_t root = screen->root;
    X11Reservations r;
    r.screen = QSize(screen->width_in_pixels, screen->height_in_pixels);

    const xcb_atom_t workArea = atom(c, "_NET_WORKAREA");
    const xcb_atom_t desktop = atom(c, "_NET_CURRENT_DESKTOP");
    const xcb_atom_t strutPartial = atom(c, "_NET_WM_STRUT_PARTIAL");
    const xcb_atom_t strut = atom(c, "_NET_WM_STRUT");
    r.netWorkArea = !values(c, ask(c, root, workArea, XCB_ATOM_CARDINAL, 4)).empty();
    const std::vector<std::uint32_t> current =
        values(c, ask(c, root, desktop, XCB_ATOM_CARDINAL, 1));
    // Desktop 2 gives "_GTK_WORKAREAS_D2"; with no desktop published the name ends in 0.
    const xcb_atom_t perDisplay =
        atom(c, "_GTK_WORKAREAS_D" + std::to_string(current.empty() ? 0 : current[0]));
    const std::vector<std::uint32_t> published =
        values(c, ask(c, root, perDisplay, XCB_ATOM_CARDINAL, 4 * 64));
    // Four numbers make one rectangle, and an incomplete tail is dropped: ten values give two.
    // Adding 3 to `i` rather than subtracting it from the size keeps an empty list from wrapping
    // round.
    for (std::size_t i = 0; i + 3 < published.size(); i += 4)
        r.perDisplay.emplace_back(int(published[i]), int(published[i + 1]), int(published[i + 2]),
                                  int(published[i + 3]));

    // Panels are the root's children, or their frames' children where the manager reparents.
    std::vector<xcb_window_t> windows;
    auto children = [&](xcb_window_t parent) {
        std::vector<xcb_window_t> out;
        if (xcb_query_tree_reply_t* tree =
                xcb_query_tree_reply(c, xcb_query_tree(c, parent), nullptr)) {
            const xcb_window_t* w = xcb_query_tree_children(tree);
            out.assign(w, w + xcb_query_tree_children_length(tree));
            std::free(tree);
        }
        return out;
    };
    for (xcb_window_t top : children(root)) {
        windows.push_back(top);
        for (xcb_window_t inner : children(top)) windows.push_back(inner);
    }
    std::vector<xcb_get_window_attributes_cookie_t> mapped;
    std::vector<xcb_get_property_cookie_t> partial;
    std::vector<xcb_get_property_cookie_t> whole;
    for (xcb_window_t w : windows) {
        mapped.push_back(xcb_get_window_attributes(c, w));
        partial.push_back(ask(c, w, strutPartial, XCB_ATOM_CARDINAL, 12));
        whole.push_back(ask(c, w, strut, XCB_ATOM_CARDINAL, 4));
    }
    for (std::size_t i = 0; i < windows.size(); ++i) {
        bool viewable = false;
        // No reply, as when the window went away since the tree was read, counts as not viewable.
        // Viewable also requires that the window's ancestors are mapped.
        if (xcb_get_window_attributes_reply_t* a =
                xcb_get_window_attributes_reply(c, mapped[i], nullptr)) {
            viewable = a->map_state == XCB_MAP_STATE_VIEWABLE;
            std::free(a);
        }
        const std::vector<std::uint32_t> p = values(c, partial[i]);
        const std::vector<std::uint32_t> s = values(c, whole[i]);
        // Skipped only after both property replies are fetched, since an unclaimed reply stays
        // held by xcb.
        if (!viewable) continue;
        // The twelve-value form wins when a window has both; the four-value one does not say where
        // along the edge the panel lies.
        if (p.size() == 12) {
            Strut strut12;
            std::copy(p.begin(), p.end(), strut12.begin());
            r.struts.push_back(strut12);
        } else if (s.size() == 4) {
            r.struts.push_back(strutAlongWholeEdges(s[0], s[1], s[2], s[3]));
        }
    }
    return r;
}

}  // namespace stintbar::host::platform
