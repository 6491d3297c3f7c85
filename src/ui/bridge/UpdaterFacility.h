// The host's updater as a window's user interface reaches it: check, download and install,
// restart.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <qcoro/qcorotask.h>

namespace stintbar::bridge {

// An update found by a check. `handle` lets the host find the check's own record again (its
// package address, signature, headers and time-out); the views only read `version`.
struct FoundUpdate {
    std::string version;
    std::string currentVersion;
    std::string notes;
    std::string pubDate;
    std::shared_ptr<const void> handle;
    // Set when the system's package manager installed the program: it installs the update
    // (this package), and the host's updater downloads nothing.
    std::optional<std::string> systemPackage = std::nullopt;
};

using RequestHeaders = std::vector<std::pair<std::string, std::string>>;

// The failure of a check, a download, an install or a restart; the message is Czech.
class UpdaterError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class UpdaterFacility {
public:
    virtual ~UpdaterFacility() = default;
    // The newer update the server offers, or nothing. Throws UpdaterError.
    virtual QCoro::Task<std::optional<FoundUpdate>> check(RequestHeaders headers,
                                                          std::chrono::milliseconds timeout) = 0;
    // Downloads, verifies the signature and installs. Throws UpdaterError.
    virtual QCoro::Task<> downloadAndInstall(FoundUpdate update) = 0;
    // Ends the program and starts the installed one. Throws UpdaterError.
    virtual void restart() = 0;
};

}  // namespace stintbar::bridge
