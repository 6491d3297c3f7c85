// The per-user data and log folders of the program.
#pragma once

#include <QString>

namespace stintbar::host {

// Linux: $XDG_DATA_HOME/<id> (~/.local/share/<id>) and $XDG_STATE_HOME/<id> (~/.local/state/<id>).
// macOS: ~/Library/Application Support/<id> and ~/Library/Logs/<id>.
QString appDataFolder();
QString appLogFolder();

}  // namespace stintbar::host
