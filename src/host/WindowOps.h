// The window operations that host commands and the tray issue by window.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "wire/WireNames.h"

namespace stintbar::host {

class Shell;

// TakeKeyboard: as Focus, also for a window made to refuse the keyboard (the panel); it hands
// the keyboard back to where it was when it is hidden while still holding it.
enum class WindowOp { Show, Hide, Unminimize, Focus, OnTop, NotOnTop, TakeKeyboard };

// What focus_panel and the tray's "Otevřít panel" do: the panel shown as show_panel shows it,
// then given the keyboard.
inline const std::vector<WindowOp> kPanelWithKeyboard = {WindowOp::Show, WindowOp::NotOnTop,
                                                         WindowOp::OnTop, WindowOp::TakeKeyboard};

// Applies `ops` in order to `window` on the event-loop thread: at once when called
// there, otherwise queued behind the operations issued before. A missing window is skipped.
void applyWindowOps(Shell& shell, wire::Window window, std::vector<WindowOp> ops);

// Turns always-on-top off and on again for the strip, hotspot, panel and alert, in that order,
// so that the window system lifts them above whatever covered them.
void reassertTopmost(Shell& shell);

}  // namespace stintbar::host
