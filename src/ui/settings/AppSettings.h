// The user's settings record: display and edge, idle threshold, hotspot and panel timing, theme
// and the request texts shown. Plain values; SettingsSync keeps a window's copy in step.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace stintbar::settings {

inline constexpr const char* kSettingsKey = "cs:settings";

// `field` is one of "project", "requirement", "task", "tno".
struct FieldChoice {
    std::string field;
    bool show = true;
    friend bool operator==(const FieldChoice&, const FieldChoice&) = default;
};

// "project", "requirement", "task" shown; "tno" hidden.
std::vector<FieldChoice> defaultFieldChoices();

// The record's fields; their keys, defaults and ranges are in the table of SettingsTable.h, and
// every field has its row there.
struct AppSettings {
    // Every field at its default.
    AppSettings();

    std::optional<std::string> preferredDisplay;         // null: the primary display
    std::map<std::string, std::string> anchorByDisplay;  // display name -> "top" / "bottom"
    double idleThresholdMin{};                           // minutes
    bool hotspotFullWidth{};
    double hotspotShowDelayMs{};
    double panelHideDelayMs{};
    std::string theme;  // "dark" or "light"
    std::vector<FieldChoice> stripFields;
    std::vector<FieldChoice> appFields;
    // Stored keys that this version does not know; written back unchanged.
    nlohmann::json otherKeys = nlohmann::json::object();
    friend bool operator==(const AppSettings&, const AppSettings&) = default;
};

AppSettings defaultSettings();

// Any value to a valid field list: each known field once, in the stored order, the missing
// ones appended in the default order. Not a list: the default list.
std::vector<FieldChoice> normalizeFieldChoices(const nlohmann::json& value);

// A stored or received record over the defaults. A value of the wrong type for its key falls
// back to that key's default (and is described in `problems`); unknown keys are kept. Times
// outside 0 … 10^9 s are held to that range; a record nested deeper than kMaxJsonDepth is
// unreadable and gives the defaults.
AppSettings settingsFromJson(const nlohmann::json& value,
                             std::vector<std::string>* problems = nullptr);
// The current record overlaid with a partial one; `anchorByDisplay` entries are added or
// replaced, never removed. Keys with a value of the wrong type are left out.
AppSettings overlaySettings(const AppSettings& current, const nlohmann::json& partial,
                            std::vector<std::string>* problems = nullptr);
nlohmann::json toJson(const AppSettings& settings);
nlohmann::json toJson(const std::vector<FieldChoice>& fields);

// The edge for a display: its entry, "top" when there is none or no name.
std::string anchorForDisplay(const AppSettings& settings,
                             const std::optional<std::string>& displayName);
// At least 1 s, so that a tiny threshold still needs one idle second.
double idleThresholdSeconds(const AppSettings& settings);

// The texts of an item that a field list shows.
struct FieldTexts {
    std::string_view tno;
    std::string_view project;
    std::string_view desc;  // shown as "requirement"
    std::optional<std::string_view> task;
};
// For each shown field in order: the item's text, trimmed; empty texts are left out.
std::vector<std::string> displayFields(const FieldTexts& item,
                                       const std::vector<FieldChoice>& choices);

// Requests, history entries and assignable items alike (task as text or optional text).
template <class Item>
requires requires(const Item& i) {
    i.tno;
    i.project;
    i.desc;
    i.task;
}
std::vector<std::string> displayFields(const Item& item, const std::vector<FieldChoice>& choices) {
    FieldTexts texts{item.tno, item.project, item.desc, std::nullopt};
    if constexpr (requires { item.task.has_value(); }) {
        if (item.task) texts.task = std::string_view(*item.task);
    } else {
        texts.task = std::string_view(item.task);
    }
    return displayFields(texts, choices);
}

}  // namespace stintbar::settings
