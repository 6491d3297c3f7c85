// The table of every setting: its key, type, default, the range it keeps and where the settings
// window shows it. Loading, checking, saving, the sync between windows and the settings window's
// rows all walk this table, so that a new setting is one row here plus the code that reads it.
#pragma once

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "ui/settings/AppSettings.h"

namespace stintbar::settings {

using Anchors = std::map<std::string, std::string>;
using FieldList = std::vector<FieldChoice>;

// The setting's field of the record; its type is the setting's type:
//   bool      a flag (true/false)
//   double    a number in a unit (below)
//   string    a text, from `choices` where the window offers it
//   optional  a text or null
//   Anchors   an object of texts, to which a change adds entries (never removes any)
//   FieldList a field list, normalised on reading
using Member = std::variant<bool AppSettings::*, double AppSettings::*, std::string AppSettings::*,
                            std::optional<std::string> AppSettings::*, Anchors AppSettings::*,
                            FieldList AppSettings::*>;
// A value of one of those types, in the same order.
using Value =
    std::variant<bool, double, std::string, std::optional<std::string>, Anchors, FieldList>;

// Where the settings window shows a setting.
enum class Section {
    None,       // nowhere
    Displays,   // in the display list, which its section makes itself
    Behaviour,  // a row of "Chování": a switch, a number field or a segmented choice
    Look,       // a row of "Vzhled", the same kinds of control
    Fields,     // a section of its own: a field list editor, its name as the section's head
};

// A number's unit: what the window's field shows after the value, how the range is read out
// ("od 1 do 240 minut") and its length in seconds. Like every amount of time, a stored value is
// held to 0 … 10^9 s.
struct Unit {
    const char* suffix;  // " min"
    const char* ofMany;  // "minut"
    double seconds;      // 60
};
inline constexpr Unit kMinutes{" min", "minut", 60};
inline constexpr Unit kMilliseconds{" ms", "milisekund", 0.001};

// What the settings window lets the user choose for a number: whole values from `min` to `max`,
// arrow keys stepping by `step`.
struct NumberRange {
    Unit unit;
    double min;
    double max;
    double step;
};

struct Choice {
    std::string value;
    std::string label;
};

struct Shown {
    Section section = Section::None;
    std::string name{};           // the row's name, or the head of a Fields section
    std::string explanation{};    // under the name (the switch's tooltip too)
    bool highlightFirst = false;  // a field list whose first shown field is tagged "hlavní"
};

struct Setting {
    std::string key;  // in the stored record and in "cs:settings"; never renamed
    Member member;
    Value fallback;  // the default
    Shown shown{};
    std::optional<NumberRange> number{};  // numbers only
    std::vector<Choice> choices{};        // a text the window offers from these
    bool movesOverlays = false;           // a change places the overlays again
};

// Every setting, in the order the settings window shows them within a section.
const std::vector<Setting>& settingsTable();
const Setting* findSetting(std::string_view key);
std::vector<const Setting*> settingsIn(Section section);

// The row of a field of the record; a field without a row is a programming error (throws).
template <class T>
const Setting& settingOf(T AppSettings::*member) {
    for (const Setting& s : settingsTable()) {
        if (const auto* m = std::get_if<T AppSettings::*>(&s.member); m && *m == member) return s;
    }
    throw std::logic_error("a field of the settings record without a row in the table");
}

void resetToDefault(AppSettings& settings, const Setting& setting);
// Takes a stored or received value into the record. A value of the wrong type changes nothing
// (and is noted); numbers are held to their unit's range; an update (`isUpdate`) adds anchors to
// the current ones instead of replacing them.
void readSetting(AppSettings& settings, const Setting& setting, const nlohmann::json& value,
                 bool isUpdate, std::vector<std::string>* problems);
nlohmann::json writeSetting(const AppSettings& settings, const Setting& setting);
bool sameSetting(const AppSettings& a, const AppSettings& b, const Setting& setting);

// A value as the record stores it.
nlohmann::json valueJson(const Value& value);

// The partial record that changes one setting, for SettingsSync::updateSettings:
// change(&AppSettings::theme, std::string("light")).
template <class T>
nlohmann::json change(T AppSettings::*member, const T& value) {
    return nlohmann::json{{settingOf(member).key, valueJson(Value(value))}};
}

}  // namespace stintbar::settings
