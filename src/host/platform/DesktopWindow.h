// How a window of the program presents itself to the desktop's window manager.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <Qt>

class QWindow;

namespace stintbar::host {
struct WindowTraits;
}

namespace stintbar::host::desktop {

// The Qt window type of a window kept off the task list and the task switcher.
Qt::WindowType offTaskListType();

// Once the native window exists, before it is first shown: the window type the manager reads.
void prepare(QWindow* window, const WindowTraits& traits);
// Right before every show: a window manager forgets a window's state when it is withdrawn.
void beforeShow(QWindow* window, const WindowTraits& traits);
// Once the window is on screen: the state again, for a manager that took the window over
// before it saw the state of the last show.
void afterMap(QWindow* window, const WindowTraits& traits);
// Whether the window bypasses the window manager: it is kept on top by raising it alone.
bool bypassesManager(const QWindow* window);
// The name of a window manager under which no window stays above the others and a window that
// bypasses the manager is never shown (Weston's): the overlays are then ordinary windows, where
// the manager puts them. Empty elsewhere, and while no manager has come up yet.
std::string managerKeepingNothingOnTop();
// Raises the windows above all others, the last on top, leaving alone what already lies so: an X
// server tells a window of every change of its stacking, and Qt asks the server back for the
// window's position at each such notice.
void raiseTogether(const std::vector<QWindow*>& bottomToTop);

// The native window that has the keyboard now, to hand it back to later; 0 when none does (or
// the platform leaves that to the system).
std::uintptr_t keyboardHolder();
// Whether `window` itself has the keyboard now.
bool holdsKeyboard(const QWindow* window);
// Hands the keyboard to what keyboardHolder() answered, when that window is still on screen.
void returnKeyboard(std::uintptr_t holder);

}  // namespace stintbar::host::desktop
