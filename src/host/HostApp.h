// The host's start-up: facilities, commands, the window set, the setup step, the event loop.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "host/Shell.h"

namespace stintbar::host {

class HostApp {
public:
    explicit HostApp(Shell& shell) : m_shell(shell) {}

    // Runs the start-up in its order. `loadWindows` starts the user interface in every window
    // once the windows exist, before the setup step. Answers an error text when start-up fails.
    std::optional<std::string> start(const std::function<void()>& loadWindows);

    // Places the overlays at the top of the primary display, makes the strip click-through.
    std::optional<std::string> setupStep();

    // The first positions of the overlays: centred at the top of a display `logicalWidth` wide.
    static int centredX(int logicalWidth, int windowWidth);

private:
    Shell& m_shell;
};

}  // namespace stintbar::host
