// Reading, merging and writing the settings record, and the texts that a field list shows.
#include "ui/settings/AppSettings.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "common/BoundedJson.h"
#include "ui/core/Text.h"
#include "ui/settings/SettingsTable.h"

namespace stintbar::settings {

namespace {

using nlohmann::json;

// Converts the settings between JSON and the record, with a table row deciding how each known key
// is reset, read and written. Loading starts from the defaults and a change from the current
// record; both then pass each key through the same helper. Keys without a row are set aside in
// otherKeys, from where toJson writes them back. Field lists are repaired on their own, so that
// each known name occurs once.
constexpr std::array<const char*, 4> kFields = {"project", "requirement", "task", "tno"};

bool isKnownField(const std::string& f) {
    for (const char* k : kFields) {
        if (f == k) return true;
    }
    return false;
}

// Callers that do not want the descriptions pass null, and the text is then dropped.
void note(std::vector<std::string>* problems, std::string text) {
    if (problems) problems->push_back(std::move(text));
}

// Applies one known key; false when the key is not ours, so that the caller keeps it aside.
bool applyKey(AppSettings& s, const std::string& key, const json& v, bool isUpdate,
              std::vector<std::string>* problems) {
    const Setting* setting = findSetting(key);
    if (!setting) return false;
    readSetting(s, *setting, v, isUpdate, problems);
    // True even when the value was unusable: the key is still ours, and must not end up in
    // otherKeys as well.
    return true;
}

}  // namespace

std::vector<FieldChoice> defaultFieldChoices() {
    // normalizeFieldChoices fills gaps from this list, so each name in kFields needs an entry
    // here; otherwise a stored list lacking it would stay incomplete.
    return {{"project", true}, {"requirement", true}, {"task", true}, {"tno", false}};
}

AppSettings::AppSettings() {
    // The member initialisers only give blanks such as 0 and false. The real defaults come from
    // the rows, so a field without a row would keep its blank.
    for (const Setting& setting : settingsTable()) resetToDefault(*this, setting);
}

AppSettings defaultSettings() {
    return AppSettings{};
}

// The first entry for a name wins. A list with "tno" shown and then "tno" hidden keeps the shown
// one, followed by "project", "requirement" and "task" from the defaults.
std::vector<FieldChoice> normalizeFieldChoices(const json& value) {
    if (!value.is_array()) return defaultFieldChoices();
    std::vector<FieldChoice> out;
    for (const json& item : value) {
        if (!item.is_object()) continue;
        auto f = item.find("field");
        if (f == item.end() || !f->is_string()) continue;
        const std::string field = f->get<std::string>();
        if (!isKnownField(field)) continue;
        bool taken = false;
        for (const auto& c : out) taken = taken || c.field == field;
        if (taken) continue;
        // Shown unless the entry says exactly false.
        auto show = item.find("show");
        const bool hidden = show != item.end() && show->is_boolean() && !show->get<bool>();
        out.push_back({field, !hidden});
    }
    for (const auto& d : defaultFieldChoices()) {
        bool taken = false;
        for (const auto& c : out) taken = taken || c.field == d.field;
        if (!taken) out.push_back(d);
    }
    return out;
}

AppSettings settingsFromJson(const json& value, std::vector<std::string>* problems) {
    AppSettings s;
    if (!value.is_object()) {
        note(problems, "the stored settings are not a record");
        return s;
    }
    // Unknown keys are kept by copying their values, and a copy recurses once per level.
    if (!jsonDepthWithin(value)) {
        note(problems, "the stored settings nest too deeply");
        return s;
    }
    for (auto it = value.begin(); it != value.end(); ++it) {
        if (!applyKey(s, it.key(), it.value(), false, problems)) s.otherKeys[it.key()] = it.value();
    }
    return s;
}

AppSettings overlaySettings(const AppSettings& current, const json& partial,
                            std::vector<std::string>* problems) {
    // Works on a copy, so the caller can still compare the old record with the result, as
    // updateSettings does.
    AppSettings s = current;
    if (!partial.is_object()) {
        note(problems, "the settings change is not a record");
        return s;
    }
    if (!jsonDepthWithin(partial)) {
        note(problems, "the settings change nests too deeply");
        return s;
    }
    for (auto it = partial.begin(); it != partial.end(); ++it) {
        // An unknown key replaces its earlier value whole: nested objects are not merged, and a
        // null is stored as null rather than removing the key.
        if (!applyKey(s, it.key(), it.value(), true, problems)) s.otherKeys[it.key()] = it.value();
    }
    return s;
}

json toJson(const std::vector<FieldChoice>& fields) {
    json out = json::array();
    for (const auto& f : fields) out.push_back({{"field", f.field}, {"show", f.show}});
    return out;
}

json toJson(const AppSettings& s) {
    // Unknown keys go in first and the table's rows over them, so the record's own field wins if
    // both hold the same key. The check matters because indexing a JSON array or text by key
    // throws.
    json out = s.otherKeys.is_object() ? s.otherKeys : json::object();
    for (const Setting& setting : settingsTable()) out[setting.key] = writeSetting(s, setting);
    return out;
}

std::string anchorForDisplay(const AppSettings& s, const std::optional<std::string>& name) {
    if (!name) return "top";
    auto it = s.anchorByDisplay.find(*name);
    return it == s.anchorByDisplay.end() ? "top" : it->second;
}

// Minutes become whole seconds: 1.51 min is 90.6 s, and floor(91.1) gives 91. A threshold of 0
// gives floor(0.5) = 0, which is raised to 1.
double idleThresholdSeconds(const AppSettings& s) {
    // round(): halves upward.
    return std::max(1.0, std::floor(s.idleThresholdMin * 60.0 + 0.5));
}

std::vector<std::string> displayFields(const FieldTexts& item,
                                       const std::vector<FieldChoice>& choices) {
    std::vector<std::string> out;
    for (const auto& c : choices) {
        if (!c.show) continue;
        // Stays empty when the choice names no known field, so such an entry is dropped below just
        // like a blank text.
        std::string_view text;
        if (c.field == "tno")
            text = item.tno;
        else if (c.field == "project")
            text = item.project;
        else if (c.field == "requirement")
            text = item.desc;
        else if (c.field == "task")
            text = item.task.value_or(std::string_view());
        // Trimmed before the test, so a text of only spaces is left out. The result is also a
        // copy, which no longer depends on the views in the item.
        std::string t = core::trimmed(text);
        if (!t.empty()) out.push_back(std::move(t));
    }
    return out;
}

}  // namespace stintbar::settings
