// Update check and install as the views use them: only for signed-in users, with the session
// token as authorisation, and a fresh check right before the download.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include <qcoro/qcorotask.h>

#include "ui/bridge/HostBridge.h"

namespace stintbar::update {

// A session token without ever opening the browser (the AuthService's trySilent); nothing
// when the user is signed out.
using TrySilent = std::function<QCoro::Task<std::optional<std::string>>()>;

inline constexpr std::chrono::milliseconds kUpdateCheckInterval{3'600'000};
inline constexpr std::chrono::milliseconds kUpdateCheckTimeout{15'000};

// An available update as the views see it: its version (shown as "v" + version), the operation
// that installs it and restarts the program, and the release's notes. A program installed by the
// system's package manager gets no operation: the offer names the package to update instead.
struct UpdateOffer {
    std::string version;
    std::function<QCoro::Task<>()> apply;
    std::string notes = {};
    std::optional<std::string> systemPackage = std::nullopt;
};

// The offer of a newer version, or nothing: no update, no session, no updater, or a failed
// check (logged as a warning). Never throws.
QCoro::Task<std::optional<UpdateOffer>> checkForUpdate(
    bridge::HostBridge& host, TrySilent trySilent,
    std::chrono::milliseconds timeout = kUpdateCheckTimeout);

// Checks again for a fresh authorisation (falling back to `update` when that fails or finds
// nothing), then downloads, verifies and installs through the host's updater and restarts.
// Completes only by restarting; throws bridge::UpdaterError otherwise.
QCoro::Task<> installUpdate(bridge::HostBridge& host, TrySilent trySilent,
                            bridge::FoundUpdate update,
                            std::chrono::milliseconds timeout = kUpdateCheckTimeout);

}  // namespace stintbar::update
