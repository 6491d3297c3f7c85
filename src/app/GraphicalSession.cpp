// The check for a graphical session before Qt starts.
#include "app/GraphicalSession.h"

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

void QtEnvironment::set(const char* name, const char* value) {
    if (setenv(name, value, 1) == 0) m_set.emplace_back(name);
}

void QtEnvironment::prepare() {
#if defined(__unix__) && !defined(__APPLE__)
    // An empty platform counts as unset, as it does for Qt.
    if (!isSet("QT_QPA_PLATFORM") && isSet("WAYLAND_DISPLAY")) set("QT_QPA_PLATFORM", "xcb");
    if (std::getenv("QT_XCB_NO_MITSHM") == nullptr) set("QT_XCB_NO_MITSHM", "1");
#endif
}

void QtEnvironment::handBack() {
    for (const std::string& name : m_set) unsetenv(name.c_str());
    m_set.clear();
}

}  // namespace stintbar::app
