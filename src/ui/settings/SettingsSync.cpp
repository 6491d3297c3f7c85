// Loading, changing and receiving the settings of one window.
#include "ui/settings/SettingsSync.h"

#include "common/BoundedJson.h"
#include "ui/bridge/Messages.h"
#include "ui/settings/SettingsTable.h"

namespace stintbar::settings {

using nlohmann::json;

// Holds one window's settings and keeps them in step with the storage and the other windows. load
// only sets the record and notifies nobody; start then applies the theme and, inside the host,
// listens for changes. A local change is merged, stored, applied here and announced, while a
// received record is only applied, so windows do not echo each other's changes. Both ways end in
// replace, which tells the theme listeners first and the settings listeners after them.
SettingsSync::SettingsSync(bridge::HostBridge& host) : m_host(host) {}

SettingsSync::~SettingsSync() = default;

void SettingsSync::load() {
    std::optional<std::string> stored;
    try {
        stored = m_host.storage().get(kSettingsKey);
    } catch (const std::exception& e) {
        warn(std::string("settings unreadable, using the defaults: ") + e.what());
        m_settings = defaultSettings();
        return;
    }
    // Nothing stored yet is not a failure, so the defaults are taken without a warning.
    if (!stored || stored->empty()) {
        m_settings = defaultSettings();
        return;
    }
    json parsed = parseBoundedJson(*stored);
    if (parsed.is_discarded()) {
        warn("stored settings are not JSON or nest too deeply, using the defaults");
        m_settings = defaultSettings();
        return;
    }
    std::vector<std::string> problems;
    m_settings = settingsFromJson(parsed, &problems);
    for (const auto& p : problems) warn("stored settings: " + p);
}

void SettingsSync::start() {
    applyTheme();
    // The flag makes a repeated start apply the theme again without subscribing a second time,
    // which would handle each event twice.
    if (!m_host.insideHost() || m_listening) return;
    m_listening = true;
    m_eventSubscription =
        bridge::events::onSettings(m_host, [this](const Payload& p) { onSettingsEvent(p); });
}

bridge::Subscription SettingsSync::subscribeSettings(
    std::function<void(const AppSettings&)> listener) {
    // Both listener maps draw from one counter and no id is reused, so ending an old subscription
    // cannot remove a newer listener.
    const int id = m_nextListener++;
    m_listeners.emplace(id, std::move(listener));
    return bridge::Subscription(m_lifetime.guard([this, id] { m_listeners.erase(id); }));
}

bridge::Subscription SettingsSync::subscribeTheme(
    std::function<void(const std::string&)> listener) {
    const int id = m_nextListener++;
    m_themeListeners.emplace(id, std::move(listener));
    return bridge::Subscription(m_lifetime.guard([this, id] { m_themeListeners.erase(id); }));
}

void SettingsSync::replace(AppSettings settings) {
    m_settings = std::move(settings);
    // Must follow the assignment, because the theme is read from m_settings.
    applyTheme();
    // A listener may unsubscribe itself (or others) while being notified.
    auto listeners = m_listeners;
    for (auto& [id, listener] : listeners) {
        // The copy keeps the loop valid while the map changes, and this check skips a listener
        // that an earlier one has just removed. One added meanwhile waits for the next change. If
        // a listener changes the settings itself, the remaining ones get the newest record.
        if (m_listeners.count(id)) listener(m_settings);
    }
}

void SettingsSync::updateSettings(const json& partial) {
    if (!partial.is_object()) {
        warn("settings change ignored: not a record");
        return;
    }
    std::vector<std::string> problems;
    AppSettings next = overlaySettings(m_settings, partial, &problems);
    for (const auto& p : problems) warn("settings change: " + p);

    bool placementChanged = false;
    for (const Setting& setting : settingsTable()) {
        // Compared before replace overwrites m_settings. Setting a placement value to what it
        // already was therefore asks for no reapply.
        if (setting.movesOverlays && !sameSetting(next, m_settings, setting))
            placementChanged = true;
    }
    const json record = toJson(next);
    try {
        m_host.storage().set(kSettingsKey, record.dump());
    } catch (const std::exception& e) {
        // A failed write does not stop the change: it still takes effect here and is announced to
        // the other windows.
        warn(std::string("settings not saved: ") + e.what());
    }
    // next is moved away here, so the record to announce had to be built beforehand.
    replace(std::move(next));
    if (!m_host.insideHost()) return;
    bridge::events::settings(m_host, record);
    // Sent after the settings, so that the request follows the values it depends on.
    if (placementChanged) bridge::events::overlayReapply(m_host);
}

void SettingsSync::requestOverlayReapply() {
    if (m_host.insideHost()) bridge::events::overlayReapply(m_host);
}

void SettingsSync::onSettingsEvent(const Payload& payload) {
    const json& record = payload.json();
    if (!record.is_object()) {
        warn(std::string(wire::event::kSettings) +
             " ignored: the payload is not a settings record");
        return;
    }
    std::vector<std::string> problems;
    // Read over the defaults, not over the current record: the event carries a whole record, so a
    // key missing from it returns to its default instead of keeping this window's value.
    AppSettings received = settingsFromJson(record, &problems);
    for (const auto& p : problems) warn("received settings: " + p);
    replace(std::move(received));
}

void SettingsSync::applyTheme() {
    applyTheme(m_settings.theme);
}

void SettingsSync::applyTheme(const std::string& theme) {
    // The stylesheet knows two themes; anything but "light" shows the dark one.
    m_appliedTheme = theme == "light" ? "light" : "dark";
    auto listeners = m_themeListeners;
    for (auto& [id, listener] : listeners) {
        // Listeners are called even when the theme is unchanged, so one may receive "dark" twice
        // in a row.
        if (m_themeListeners.count(id)) listener(m_appliedTheme);
    }
}

std::string SettingsSync::anchorForDisplay(const std::optional<std::string>& displayName) const {
    // The qualifier is needed: without it the name would find this member, not the free function
    // that takes the settings.
    return settings::anchorForDisplay(m_settings, displayName);
}

double SettingsSync::idleThresholdSeconds() const {
    return settings::idleThresholdSeconds(m_settings);
}

void SettingsSync::warn(const std::string& message) {
    m_host.log(bridge::LogLevel::Warn, message, std::string("settings"));
}

}  // namespace stintbar::settings
