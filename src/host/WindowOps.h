// The window operations that host commands and the tray issue by window label.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

namespace stintbar::host {

class Shell;

enum class WindowOp { Show, Hide, Unminimize, Focus, OnTop, NotOnTop };

// Applies `ops` in order to the window `label` on the event-loop thread: at once when called
// there, otherwise queued behind the operations issued before. A missing window is skipped.
void applyWindowOps(Shell& shell, const std::string& label, std::vector<WindowOp> ops);

// Turns always-on-top off and on again for the strip, hotspot, panel and alert, in that order,
// so that the window system lifts them above whatever covered them.
void reassertTopmost(Shell& shell);

}  // namespace stintbar::host
