// The per-user data and log folders of the program.
#pragma once

#include <optional>
#include <string>

#include <QString>

namespace stintbar::host {

// Linux: $XDG_DATA_HOME/<id> (~/.local/share/<id>) and $XDG_STATE_HOME/<id> (~/.local/state/<id>).
// macOS: ~/Library/Application Support/<id> and ~/Library/Logs/<id>.
QString appDataFolder();
QString appLogFolder();

// Creates `folder` with any missing parents and makes the folder itself private to the user
// (0700), tightening one that an earlier version left open: it holds what the user tracks.
// Answers the system's error text on failure.
std::optional<std::string> ensurePrivateFolder(const QString& folder);

}  // namespace stintbar::host
