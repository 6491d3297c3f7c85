// The host commands of the state file, the error notice and the secret store.
#pragma once

#include "host/HostCommands.h"

namespace stintbar::host {

inline constexpr const char* kNoSecureStorage = "secure storage not supported on this platform";

// Registers state_file_read, state_file_write, show_error_dialog, secret_set, secret_get and
// secret_delete. The data folder is resolved on every call.
void registerFileCommands(HostCommands& commands);

}  // namespace stintbar::host
