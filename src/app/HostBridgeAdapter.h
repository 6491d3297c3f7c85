// The bridge of one window's user interface to the host shell.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "app/WindowAdapter.h"
#include "host/Shell.h"
#include "ui/bridge/HostBridge.h"
#include "ui/bridge/Lifetime.h"

namespace stintbar::app {

// Serves one window's user interface by passing its events, commands, window lookups and unload
// handlers on to the shared shell. With a label, the own window, its surface and its current
// display are looked up in the shell under that label; without one, all three come back empty.
// Command answers are queued through the event loop and dropped once this object is gone, except
// for invokeHere, which answers its caller directly. The shell, storage and clock are held by
// reference and must outlive the adapter.
class HostBridgeAdapter final : public bridge::HostBridge {
public:
    HostBridgeAdapter(host::Shell& shell, std::optional<std::string> label,
                      bridge::KeyValueStorage& storage, const core::Clock& clock);

    bool insideHost() const override { return true; }
    std::optional<std::string> windowLabel() const override { return m_label; }

    void emitEvent(const std::string& name, Payload payload) override;
    // Whether events are logged is decided here, at subscription; switching the category on later
    // leaves earlier handlers unlogged. Ending the subscription after the bus is gone does
    // nothing.
    bridge::Subscription listen(const std::string& name,
                                std::function<void(const Payload&)> handler) override;
    void invoke(const std::string& command, nlohmann::json args,
                std::function<void(bridge::CommandResult)> done) override;
    // Does not come back empty: a command that gives no answer inside the call yields a failure
    // result.
    std::optional<bridge::CommandResult> invokeHere(const std::string& command,
                                                    const nlohmann::json& args) override;

    bridge::WindowHandle* ownWindow() override;
    QWidget* surface() override;
    bridge::WindowHandle* findWindow(const std::string& label) override;

    // Sizes are in device pixels: a 1280 by 720 screen at ratio 1.5 is reported as 1920 by 1080.
    std::vector<bridge::DisplayInfo> availableDisplays() override;
    std::optional<bridge::DisplayInfo> primaryDisplay() override;
    std::optional<bridge::DisplayInfo> currentDisplay() override;

    bridge::Subscription onUnload(std::function<void()> handler) override;

    bridge::KeyValueStorage& storage() override { return m_storage; }
    const core::Clock& clock() const override { return m_clock; }
    void log(bridge::LogLevel level, const std::string& message,
             const std::optional<std::string>& location) override;
    bridge::UpdaterFacility* updater() override { return m_updater; }
    // This and the other setters keep a plain pointer without owning it; until one is set, its
    // getter gives null.
    void setUpdater(bridge::UpdaterFacility* updater) { m_updater = updater; }
    bridge::DeepLinkFacility* deepLinks() override { return m_deepLinks; }
    void setDeepLinks(bridge::DeepLinkFacility* deepLinks) { m_deepLinks = deepLinks; }
    bridge::AutostartFacility* autostart() override { return m_autostart; }
    void setAutostart(bridge::AutostartFacility* autostart) { m_autostart = autostart; }
    bridge::IdleReportFacility* idleReport() override { return m_idleReport; }
    bool desktopComposites() override { return m_shell.desktopComposites(); }
    bool desktopKeepsOverlaysOnTop() override { return m_shell.keepsOverlaysOnTop(); }
    void setIdleReport(bridge::IdleReportFacility* idleReport) { m_idleReport = idleReport; }
    bridge::TrayFacility* tray() override { return m_tray; }
    void setTray(bridge::TrayFacility* tray) { m_tray = tray; }

private:
    host::Shell& m_shell;
    std::optional<std::string> m_label;
    bridge::KeyValueStorage& m_storage;
    const core::Clock& m_clock;
    bridge::UpdaterFacility* m_updater = nullptr;
    bridge::DeepLinkFacility* m_deepLinks = nullptr;
    bridge::AutostartFacility* m_autostart = nullptr;
    bridge::IdleReportFacility* m_idleReport = nullptr;
    bridge::TrayFacility* m_tray = nullptr;
    // Filled on the first findWindow for a label and reused afterwards, so repeated lookups give
    // the same handle.
    std::map<std::string, std::unique_ptr<WindowAdapter>> m_handles;
    bridge::Lifetime m_lifetime;
};

}  // namespace stintbar::app
