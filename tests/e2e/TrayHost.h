// A minimal system tray for end-to-end tests (the freedesktop tray protocol over XEmbed): run as
// a child process, it docks the program's icon, whose menu the test then opens with the pointer
// and walks with the keyboard.
#pragma once

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <QProcess>
#include <QTest>

#include "E2e.h"

namespace stintbar::e2e::tray {

inline constexpr const char* kTrayHost = "--tray-host";
// Where the tray lies on a 1920 x 1080 screen; on a larger one (the screenshots at scale 2) at the
// same share of it, clear of the centred windows.
inline constexpr int kTrayX = 1600;
inline constexpr int kTrayY = 1000;
inline int trayScale(int screenWidth) {
    return std::max(1, screenWidth / 1920);
}

inline xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    auto* reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::strlen(name), name), nullptr);
    xcb_atom_t a = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return a;
}

// Owns the tray selection, announces itself and docks every icon that asks; prints "docked".
inline int runTrayHost() {
    int screenNumber = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(c)) return 1;
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber; ++i) xcb_screen_next(&it);
    xcb_screen_t* screen = it.data;
    const std::string selectionName = "_NET_SYSTEM_TRAY_S" + std::to_string(screenNumber);
    const xcb_atom_t selection = atom(c, selectionName.c_str());
    const xcb_atom_t opcode = atom(c, "_NET_SYSTEM_TRAY_OPCODE");
    const xcb_atom_t manager = atom(c, "MANAGER");
    const xcb_window_t tray = xcb_generate_id(c);
    const uint32_t values[] = {screen->white_pixel, 1,
                               XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_EXPOSURE};
    const int s = trayScale(screen->width_in_pixels);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, tray, screen->root, kTrayX * s, kTrayY * s, 200, 48,
                      0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
    xcb_map_window(c, tray);
    xcb_set_selection_owner(c, tray, selection, XCB_CURRENT_TIME);
    xcb_client_message_event_t announce{};
    announce.response_type = XCB_CLIENT_MESSAGE;
    announce.format = 32;
    announce.window = screen->root;
    announce.type = manager;
    announce.data.data32[0] = XCB_CURRENT_TIME;
    announce.data.data32[1] = selection;
    announce.data.data32[2] = tray;
    xcb_send_event(c, 0, screen->root, XCB_EVENT_MASK_STRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&announce));
    xcb_flush(c);
    while (xcb_generic_event_t* event = xcb_wait_for_event(c)) {
        if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
            auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
            if (message->type == opcode && message->data.data32[1] == 0) {
                const xcb_window_t icon = message->data.data32[2];
                xcb_reparent_window(c, icon, tray, 0, 0);
                const uint32_t size[] = {48, 48};
                xcb_configure_window(c, icon, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                                     size);
                xcb_map_window(c, icon);
                xcb_flush(c);
                std::printf("docked %u\n", icon);
                std::fflush(stdout);
            }
        }
        std::free(event);
    }
    return 0;
}

// Starts the tray host (this test program with kTrayHost) and waits until the icon docked.
inline bool startTray(QProcess& tray, const QString& testProgram) {
    tray.start(testProgram, {kTrayHost});
    QByteArray output;
    return waitFor(
        [&] {
            tray.waitForReadyRead(50);
            output += tray.readAllStandardOutput();
            return output.contains("docked");
        },
        10000);
}

// Opens the icon's menu and chooses the entry `downPresses` down from the top.
inline void choose(int downPresses) {
    const int s = trayScale(screenSize().width());
    run("xdotool",
        {"mousemove", QString::number(kTrayX * s + 24), QString::number(kTrayY * s + 24)});
    run("xdotool", {"click", "1"});
    QTest::qWait(600);  // the menu opens and grabs the keyboard
    QStringList keys;
    for (int i = 0; i < downPresses; ++i) keys << "Down";
    keys << "Return";
    run("xdotool", QStringList{"key", "--delay", "80"} + keys);
}

// The tray menu's entries, counted from the top.
inline constexpr int kOpenEntry = 1;
inline constexpr int kPanelEntry = 2;
inline constexpr int kPauseEntry = 3;
inline constexpr int kSettingsEntry = 6;
inline constexpr int kQuitEntry = 7;  // after the separator

}  // namespace stintbar::e2e::tray
