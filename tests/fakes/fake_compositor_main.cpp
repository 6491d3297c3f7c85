// A Wayland compositor of the tests' own, without any screen: it offers a seat, ext-idle-notify-v1
// unless started with --without-idle-notify, and KDE's org_kde_kwin_idle with --kde-idle (as
// sway 1.7 does, or both as KWin does). It prints its socket's name once it listens and reads
// commands from standard input: "idle" and "resume" send idled and resumed to every idle
// notification and timeout, "quit" (or the end of input) ends it. It prints "notification <ms>"
// for every idle notification and "kde timeout <ms>" for every idle timeout a client asks for.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <wayland-server.h>

#include "ext-idle-notify-v1-server-protocol.h"
#include "kde-idle-server-protocol.h"

namespace {

// Keeps the live idle notifications and KDE timeouts in two lists and turns lines of standard
// input into events on them. A client binds a global, the bind function gives the new resource its
// table of request handlers, and a request for a notification or timeout adds an object to its
// list. libwayland calls the forget functions when such an object is destroyed, on request or
// because its client left, so the lists hold no dead pointers. Everything runs in the display's
// single event loop, which is why the lists need no lock.
std::vector<wl_resource*> notifications;
std::vector<wl_resource*> kdeTimeouts;

// Serves the destroy and release requests of several interfaces. Destroying the resource also runs
// the destructor it was registered with, which takes it off its list.
void destroyResource(wl_client*, wl_resource* resource) {
    wl_resource_destroy(resource);
}

// Creates no device: bindSeat announces no capabilities, so a client has no reason to ask for a
// pointer, keyboard or touch. The seat is there because idle requests name one.
void getDevice(wl_client*, wl_resource*, std::uint32_t) {}

// Entries must stand in the protocol's order of requests: pointer, keyboard, touch, release.
const struct wl_seat_interface kSeat = {getDevice, getDevice, getDevice, destroyResource};

void bindSeat(wl_client* client, void*, std::uint32_t version, std::uint32_t id) {
    wl_resource* seat = wl_resource_create(client, &wl_seat_interface, int(version), id);
    wl_resource_set_implementation(seat, &kSeat, nullptr, nullptr);
}

const struct ext_idle_notification_v1_interface kNotification = {destroyResource};

void forgetNotification(wl_resource* resource) {
    std::erase(notifications, resource);
}

// No timer is started: the timeout is only printed, and idled or resumed go out when a command
// says so. The seat is ignored.
void getIdleNotification(wl_client* client, wl_resource* notifier, std::uint32_t id,
                         std::uint32_t timeout, wl_resource*) {
    wl_resource* n = wl_resource_create(client, &ext_idle_notification_v1_interface,
                                        wl_resource_get_version(notifier), id);
    // The destructor must be registered, or onInput would send events to a freed resource after
    // the client leaves.
    wl_resource_set_implementation(n, &kNotification, nullptr, forgetNotification);
    notifications.push_back(n);
    std::printf("notification %u\n", timeout);
    // Standard output to a pipe is buffered in blocks, so without the flush a waiting test would
    // not see the line.
    std::fflush(stdout);
}

const struct ext_idle_notifier_v1_interface kNotifier = {destroyResource, getIdleNotification};

void bindNotifier(wl_client* client, void*, std::uint32_t version, std::uint32_t id) {
    wl_resource* notifier =
        wl_resource_create(client, &ext_idle_notifier_v1_interface, int(version), id);
    wl_resource_set_implementation(notifier, &kNotifier, nullptr, nullptr);
}

// The second entry is the client's request to simulate user activity, accepted without effect: it
// sends no resumed.
const struct org_kde_kwin_idle_timeout_interface kTimeout = {destroyResource,
                                                             [](wl_client*, wl_resource*) {}};

void forgetTimeout(wl_resource* resource) {
    std::erase(kdeTimeouts, resource);
}

// The seat comes before the timeout here, the other way round than in getIdleNotification.
void getIdleTimeout(wl_client* client, wl_resource* idle, std::uint32_t id, wl_resource*,
                    std::uint32_t timeout) {
    wl_resource* t = wl_resource_create(client, &org_kde_kwin_idle_timeout_interface,
                                        wl_resource_get_version(idle), id);
    wl_resource_set_implementation(t, &kTimeout, nullptr, forgetTimeout);
    kdeTimeouts.push_back(t);
    std::printf("kde timeout %u\n", timeout);
    std::fflush(stdout);
}

const struct org_kde_kwin_idle_interface kKdeIdle = {getIdleTimeout};

void bindKdeIdle(wl_client* client, void*, std::uint32_t version, std::uint32_t id) {
    wl_resource* idle = wl_resource_create(client, &org_kde_kwin_idle_interface, int(version), id);
    wl_resource_set_implementation(idle, &kKdeIdle, nullptr, nullptr);
}

int onInput(int fd, std::uint32_t, void* data) {
    auto* display = static_cast<wl_display*>(data);
    char buffer[256];
    // One byte stays free for the terminator, so a read takes at most 255.
    const ssize_t n = ::read(fd, buffer, sizeof buffer - 1);
    // End of input or a read error stops the loop, so the compositor does not outlive a test that
    // closes the pipe.
    if (n <= 0) {
        wl_display_terminate(display);
        return 0;
    }
    buffer[n] = '\0';
    // One read may bring several commands; "idle\nresume\n" sends idled to every object, then
    // resumed.
    for (char* line = std::strtok(buffer, "\n"); line; line = std::strtok(nullptr, "\n")) {
        const std::string command(line);
        if (command == "quit") wl_display_terminate(display);
        for (wl_resource* r : notifications) {
            if (command == "idle") ext_idle_notification_v1_send_idled(r);
            if (command == "resume") ext_idle_notification_v1_send_resumed(r);
        }
        for (wl_resource* r : kdeTimeouts) {
            if (command == "idle") org_kde_kwin_idle_timeout_send_idle(r);
            if (command == "resume") org_kde_kwin_idle_timeout_send_resumed(r);
        }
    }
    // Events are only queued until here. The flush lets those from the same read as a "quit" leave
    // before the display is destroyed.
    wl_display_flush_clients(display);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    bool idleNotify = true;
    bool kdeIdle = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--without-idle-notify") == 0) idleNotify = false;
        if (std::strcmp(argv[i], "--kde-idle") == 0) kdeIdle = true;
    }
    wl_display* display = wl_display_create();
    // Takes the first free name of the form wayland-N in XDG_RUNTIME_DIR, so several compositors
    // can run side by side.
    const char* socket = display ? wl_display_add_socket_auto(display) : nullptr;
    if (!socket) {
        std::fprintf(stderr, "no Wayland socket (is XDG_RUNTIME_DIR set?)\n");
        return 1;
    }
    wl_global_create(display, &wl_seat_interface, 1, nullptr, bindSeat);
    if (idleNotify)
        wl_global_create(display, &ext_idle_notifier_v1_interface, 1, nullptr, bindNotifier);
    if (kdeIdle) wl_global_create(display, &org_kde_kwin_idle_interface, 1, nullptr, bindKdeIdle);
    wl_event_loop_add_fd(wl_display_get_event_loop(display), STDIN_FILENO, WL_EVENT_READABLE,
                         onInput, display);
    // Printed only after the globals and the input handler are in place: a test that has read the
    // name can connect and send commands right away.
    std::printf("%s\n", socket);
    std::fflush(stdout);
    wl_display_run(display);
    wl_display_destroy(display);
    return 0;
}
