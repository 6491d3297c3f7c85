// The process facility: restarting the program after an update.
#pragma once

#include <functional>

#include <QString>

#include "host/Shell.h"

namespace stintbar::host::updater {

// Ends the program in order (the unload handlers run, so the state is saved first) and then
// starts `executable` as a new, independent process.
std::function<void(const QString& executable)> orderlyRestart(Shell& shell);

}  // namespace stintbar::host::updater
