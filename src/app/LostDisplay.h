// The display going away under the running program (a logout that ends the X server first):
// the state is saved before the program ends.
#pragma once

namespace stintbar::host {
class Shell;
}

namespace stintbar::app {

// Qt's X11 connection, once broken, ends the process with exit(1) right after a warning, from
// inside the event loop and without unwinding: no quit, no unload handlers. This watches the
// warnings that reach the log; the first one on the main thread while the X connection has
// failed runs the shell's unload handlers (the owner saves there) before Qt goes on to end the
// program. Call after the log is installed and the application object exists; nothing is done
// on platforms other than X11. The `shell` must outlive the program's event loop.
void saveWhenDisplayIsLost(host::Shell& shell);

// Whether the program's X connection has failed (false without one).
bool displayConnectionLost();

}  // namespace stintbar::app
