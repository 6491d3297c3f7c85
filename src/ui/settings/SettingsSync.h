// One window's copy of the settings, kept in step with every other window.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "ui/bridge/HostBridge.h"
#include "ui/bridge/Lifetime.h"
#include "ui/settings/AppSettings.h"

namespace stintbar::settings {

// Settings have no owner: every window holds a copy, the window that changes them saves them to
// the shared storage and broadcasts the whole record, and the last broadcast received wins.
class SettingsSync {
public:
    explicit SettingsSync(bridge::HostBridge& host);
    ~SettingsSync();
    SettingsSync(const SettingsSync&) = delete;
    SettingsSync& operator=(const SettingsSync&) = delete;

    // Reads "cs:settings" from the shared storage; anything unreadable gives the defaults.
    void load();
    // Applies the theme and, inside the host, starts listening for "cs:settings" (once).
    void start();

    const AppSettings& currentSettings() const { return m_settings; }
    bridge::Subscription subscribeSettings(std::function<void(const AppSettings&)> listener);

    // Merges a partial record (JSON with keys of the settings record), saves, applies the
    // theme, notifies, broadcasts "cs:settings", and "cs:overlay-reapply" after it when a
    // setting that places the overlays changed (the display, the hotspot width, an edge).
    void updateSettings(const nlohmann::json& partial);
    // Tells the overlay windows to place themselves again.
    void requestOverlayReapply();

    // The theme that this window's views show ("dark" unless "light").
    void applyTheme();
    void applyTheme(const std::string& theme);
    const std::string& appliedTheme() const { return m_appliedTheme; }
    bridge::Subscription subscribeTheme(std::function<void(const std::string&)> listener);

    std::string anchorForDisplay(const std::optional<std::string>& displayName) const;
    double idleThresholdSeconds() const;

private:
    void replace(AppSettings settings);
    void onSettingsEvent(const Payload& payload);
    void warn(const std::string& message);

    bridge::HostBridge& m_host;
    AppSettings m_settings;
    std::string m_appliedTheme = "dark";
    std::map<int, std::function<void(const AppSettings&)>> m_listeners;
    std::map<int, std::function<void(const std::string&)>> m_themeListeners;
    int m_nextListener = 0;
    bridge::Subscription m_eventSubscription;
    bool m_listening = false;
    bridge::Lifetime m_lifetime;
};

}  // namespace stintbar::settings
