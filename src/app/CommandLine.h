// The few command-line options the program answers without starting: its version and its help.
#pragma once

#include <optional>

namespace stintbar::app {

// Prints the answer and gives the exit code when the arguments ask only for the version or the
// help; nothing otherwise (links and the rest are the running program's).
std::optional<int> answerInfoOptions(int argc, char* argv[]);

}  // namespace stintbar::app
