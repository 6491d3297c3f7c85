// The user interface of every host window: one bridge and one instance per window, started
// together, with the views that can wait built after the strip's first paint.
#pragma once

#include <memory>
#include <vector>

#include "app/HostBridgeAdapter.h"
#include "host/Shell.h"
#include "ui/UiInstance.h"

namespace stintbar::app {

// The host's facilities every window's bridge hands to its user interface.
struct WindowFacilities {
    bridge::UpdaterFacility* updater = nullptr;
    bridge::DeepLinkFacility* deepLinks = nullptr;
    bridge::AutostartFacility* autostart = nullptr;
    bridge::IdleReportFacility* idleReport = nullptr;
    bridge::TrayFacility* tray = nullptr;
};

class UiWindows {
public:
    UiWindows() = default;
    UiWindows(const UiWindows&) = delete;
    UiWindows& operator=(const UiWindows&) = delete;
    // The instances go before the bridges they talk through.
    ~UiWindows() { clear(); }

    // Makes and starts the user interface of each of the shell's windows, the views it builds at
    // once among them; the other views follow the strip's first paint, one per turn of the event
    // loop, so that input and the first tick are never held up for long.
    void load(host::Shell& shell, bridge::KeyValueStorage& storage, const core::Clock& clock,
              const WindowFacilities& facilities);
    void clear();

private:
    void buildTheRest();

    std::vector<std::unique_ptr<HostBridgeAdapter>> m_bridges;
    std::vector<std::unique_ptr<ui::UiInstance>> m_instances;
};

}  // namespace stintbar::app
