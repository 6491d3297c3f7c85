// The check for a graphical session before Qt starts.
#include "app/GraphicalSession.h"

#include <QByteArray>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace stintbar::app {

namespace {

bool isSet(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

// The Qt platform chosen for this start: the last -platform argument wins over QT_QPA_PLATFORM,
// as in Qt. Empty when none was chosen.
std::string_view chosenPlatform(int argc, char* argv[]) {
    std::string_view chosen;
    if (const char* env = std::getenv("QT_QPA_PLATFORM")) chosen = env;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            chosen = argv[i + 1];
    }
    // "offscreen:configfile=…": the plugin's name comes before its options.
    return chosen.substr(0, chosen.find(':'));
}

bool needsDisplayServer(std::string_view platform) {
    return platform.empty() || platform == "xcb" || platform.starts_with("wayland");
}

}  // namespace

bool hasDisplay(int argc, char* argv[]) {
#if defined(__unix__) && !defined(__APPLE__)
    if (isSet("DISPLAY") || isSet("WAYLAND_DISPLAY")) return true;
    return !needsDisplayServer(chosenPlatform(argc, argv));
#else
    // macOS and Windows have their window server without any variable naming it.
    (void)argc;
    (void)argv;
    return true;
#endif
}

std::optional<int> refuseWithoutDisplay(int argc, char* argv[]) {
    if (hasDisplay(argc, argv)) return std::nullopt;
    std::fprintf(stderr, "%s\n", kNoDisplayMessage);
    return kNoDisplayExitCode;
}

namespace {

// Whether Qt, asked for this platform list ("wayland;xcb"), starts on X11 first or on a platform
// that needs no display server; the choice is then the user's to keep.
bool keepsChoice(std::string_view platforms) {
    const std::string_view first = platforms.substr(0, platforms.find(';'));
    const std::string_view name = first.substr(0, first.find(':'));
    return name == "xcb" || (!name.empty() && !needsDisplayServer(name));
}

}  // namespace

void QtEnvironment::set(const char* name, const std::string& value) {
    const char* before = std::getenv(name);
    std::optional<std::string> saved;
    if (before) saved = before;
    // Qt's own setter: it holds the lock under which Qt's threads read the environment.
    if (qputenv(name, QByteArray(value.c_str()))) m_changed.emplace_back(name, std::move(saved));
}

void QtEnvironment::prepare(int argc, char* argv[]) {
#if defined(__unix__) && !defined(__APPLE__)
    if (isSet("DISPLAY") || isSet("WAYLAND_DISPLAY")) {
        const char* env = std::getenv("QT_QPA_PLATFORM");
        const std::string_view asked = env ? env : "";
        // Qt's own default is X11 where no Wayland display is named. Without an X server named
        // only Qt's fallback to the asked-for platform can start.
        if (!keepsChoice(asked) && (!asked.empty() || isSet("WAYLAND_DISPLAY")))
            set("QT_QPA_PLATFORM", isSet("DISPLAY")
                                       ? std::string("xcb")
                                       : "xcb;" + std::string(asked.empty() ? "wayland" : asked));
        // A -platform argument wins over the variable in Qt.
        static char xcb[] = "xcb";
        for (int i = 1; i + 1 < argc; ++i) {
            if ((std::strcmp(argv[i], "-platform") == 0 ||
                 std::strcmp(argv[i], "--platform") == 0) &&
                !keepsChoice(argv[i + 1]) && isSet("DISPLAY"))
                argv[i + 1] = xcb;
        }
    }
    if (std::getenv("QT_XCB_NO_MITSHM") == nullptr) set("QT_XCB_NO_MITSHM", "1");
#else
    (void)argc;
    (void)argv;
#endif
}

void QtEnvironment::handBack() {
    for (const auto& [name, before] : m_changed) {
        // An empty value comes back unset, which Qt and every program read alike.
        if (before && !before->empty())
            qputenv(name.c_str(), QByteArray(before->c_str()));
        else
            qunsetenv(name.c_str());
    }
    m_changed.clear();
}

}  // namespace stintbar::app
