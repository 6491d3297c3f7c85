// The preview: one ordinary window on a state of its own in a temporary folder, without the host,
// the log or the user's data, so it can run beside the real program.
#pragma once

namespace stintbar::app {

// Whether the program was started as `stintbar --preview`.
bool wantsPreview(int argc, char* argv[]);
// Runs the preview until its window is closed; answers the exit code.
int runPreview(int& argc, char* argv[]);

}  // namespace stintbar::app
