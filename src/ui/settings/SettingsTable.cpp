// The settings' rows and how each type of setting is read, written and compared.
#include "ui/settings/SettingsTable.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "ui/core/Bounds.h"

namespace stintbar::settings {

namespace {

using nlohmann::json;

// Defines the rows of the settings table and the operations that work on one row at a time. Each
// row holds a pointer to a field of AppSettings inside a variant, and visiting that variant
// recovers the field's type, so resetting, reading, writing and comparing need no branch on the
// key. Incoming JSON enters a record through readSetting, and outgoing values leave through
// valueJson, which writes the shapes that readSetting accepts. The table is built on first use and
// is constant from then on, so the other functions can hand out pointers into it.
template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
// Deduces the base types from the lambdas, so that Overloaded{...} can be written without naming
// them.
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

void note(std::vector<std::string>* problems, std::string text) {
    if (problems) problems->push_back(std::move(text));
}

// Whole numbers are written without a fraction, as the settings window gives them.
json numberJson(double v) {
    // 20.0 becomes 20, while 0.5 stays a fraction. The size limit keeps the cast within
    // std::int64_t and inside the range where a double holds whole numbers exactly; infinity fails
    // it and NaN fails the first test, so neither is cast.
    if (std::floor(v) == v && std::fabs(v) < 9.0e15) return static_cast<std::int64_t>(v);
    return v;
}

// A row's fallback must hold the same type as the field its member points to, because
// resetToDefault takes it out by that type. The order of rows matters too: settingsIn keeps it
// within a section.
std::vector<Setting> makeTable() {
    return {
        {.key = "preferredDisplay",
         .member = &AppSettings::preferredDisplay,
         .fallback = std::optional<std::string>(),  // null: the primary display
         .shown = {.section = Section::Displays},
         .movesOverlays = true},
        {.key = "anchorByDisplay",
         .member = &AppSettings::anchorByDisplay,
         .fallback = Anchors{},  // display name -> "top" / "bottom"; no entry: "top"
         .shown = {.section = Section::Displays},
         .movesOverlays = true},
        {.key = "idleThresholdMin",
         .member = &AppSettings::idleThresholdMin,
         .fallback = 20.0,
         .shown = {.section = Section::Behaviour,
                   .name = "Práh nečinnosti",
                   .explanation = "Po jaké době bez myši a klávesnice nabídnout odečtení času."},
         .number = NumberRange{kMinutes, 1, 240, 1}},
        {.key = "hotspotFullWidth",
         .member = &AppSettings::hotspotFullWidth,
         .fallback = false,
         .shown = {.section = Section::Behaviour,
                   .name = "Panel otevřít i najetím na celý strip",
                   .explanation = "Zapnuto: panel se otevře najetím kamkoli na horní hranu "
                                  "stripu. Vypnuto: jen nad časem."},
         .movesOverlays = true},
        {.key = "hotspotShowDelayMs",
         .member = &AppSettings::hotspotShowDelayMs,
         .fallback = 0.0,
         .shown = {.section = Section::Behaviour,
                   .name = "Zpoždění zobrazení panelu",
                   .explanation = "Jak dlouho podržet myš na horní hraně, než se panel otevře. "
                                  "Brání otevření při náhodném přejetí. 0 = ihned."},
         .number = NumberRange{kMilliseconds, 0, 3000, 50}},
        {.key = "panelHideDelayMs",
         .member = &AppSettings::panelHideDelayMs,
         .fallback = 50.0,
         .shown = {.section = Section::Behaviour,
                   .name = "Zpoždění skrytí panelu",
                   .explanation = "Jak dlouho zůstane panel otevřený po sjetí myší. Návrat na "
                                  "panel skrytí zruší."},
         .number = NumberRange{kMilliseconds, 0, 10000, 100}},
        {.key = "theme",
         .member = &AppSettings::theme,
         .fallback = std::string("dark"),  // anything but "light" shows the dark theme
         .shown = {.section = Section::Look, .name = "Motiv"},
         .choices = {{"dark", "Tmavý"}, {"light", "Světlý"}}},
        {.key = "stripFields",
         .member = &AppSettings::stripFields,
         .fallback = defaultFieldChoices(),
         .shown = {.section = Section::Fields, .name = "Co zobrazit ve stripu (miniaturní okno)"}},
        {.key = "appFields",
         .member = &AppSettings::appFields,
         .fallback = defaultFieldChoices(),
         .shown = {.section = Section::Fields,
                   .name = "Co zobrazit v aplikaci (panel, hlavní okno, přidávání)",
                   .highlightFirst = true}},
    };
}

// The top of a stored number: 10^9 s in the setting's unit.
double storedTop(const Setting& setting) {
    // In minutes the top is 10^9 / 60, about 16.7 million; in milliseconds it is 10^9 / 0.001 =
    // 10^12. A number without a unit counts as seconds.
    const double seconds = setting.number ? setting.number->unit.seconds : 1;
    return core::kMaxSeconds / seconds;
}

}  // namespace

const std::vector<Setting>& settingsTable() {
    // Initialised once, on the first call, and kept until the program ends, so the row pointers
    // given out by findSetting and settingsIn stay valid.
    static const std::vector<Setting> table = makeTable();
    return table;
}

const Setting* findSetting(std::string_view key) {
    for (const Setting& s : settingsTable()) {
        if (s.key == key) return &s;
    }
    // An unknown key is an ordinary result here, unlike in settingOf, which throws; callers have
    // to test for null.
    return nullptr;
}

std::vector<const Setting*> settingsIn(Section section) {
    std::vector<const Setting*> out;
    for (const Setting& s : settingsTable()) {
        if (s.shown.section == section) out.push_back(&s);
    }
    return out;
}

void resetToDefault(AppSettings& settings, const Setting& setting) {
    std::visit(
        [&](auto member) {
            using T = std::remove_reference_t<decltype(settings.*member)>;
            // std::get throws std::bad_variant_access when the fallback holds another type than
            // the field, so a mismatched row shows up at its first reset.
            settings.*member = std::get<T>(setting.fallback);
        },
        setting.member);
}

void readSetting(AppSettings& settings, const Setting& setting, const json& v, bool isUpdate,
                 std::vector<std::string>* problems) {
    auto wrongType = [&] { note(problems, setting.key + " has a value of the wrong type"); };
    // There is one lambda for each alternative of Member. A type added to that variant does not
    // compile here until it has its own reading rule.
    std::visit(Overloaded{
                   [&](bool AppSettings::*m) {
                       if (v.is_boolean())
                           settings.*m = v.get<bool>();
                       else
                           wrongType();
                   },
                   [&](double AppSettings::*m) {
                       // NaN has to be stopped here: both range comparisons below are false for
                       // it, and std::clamp would hand it back unchanged.
                       if (!v.is_number() || !std::isfinite(v.get<double>())) return wrongType();
                       // Like every amount of time, 0 … 10^9 s; the views turn these into timer
                       // intervals.
                       const double top = storedTop(setting);
                       const double value = v.get<double>();
                       // An out-of-range number is noted but still stored at the nearest bound: -5
                       // minutes becomes 0. The narrower range in the row's NumberRange is not
                       // applied, so 500 minutes is kept although the window offers at most 240.
                       if (value < 0 || value > top)
                           note(problems, setting.key + " " + v.dump() + " is out of range");
                       settings.*m = std::clamp(value, 0.0, top);
                   },
                   [&](std::string AppSettings::*m) {
                       // Taken as it is: a text this version does not offer is kept, and shown as
                       // the default.
                       if (v.is_string())
                           settings.*m = v.get<std::string>();
                       else
                           wrongType();
                   },
                   [&](std::optional<std::string> AppSettings::*m) {
                       // Null is a real value for this type and empties the field; for the other
                       // types it counts as a wrong type and leaves the field alone.
                       if (v.is_string())
                           settings.*m = v.get<std::string>();
                       else if (v.is_null())
                           (settings.*m).reset();
                       else
                           wrongType();
                   },
                   [&](Anchors AppSettings::*m) {
                       if (!v.is_object()) return wrongType();
                       // Cleared only after the type check, so a value that is no object leaves
                       // the old anchors in place. With A stored and B received, an update ends
                       // with A and B, a load with B alone.
                       if (!isUpdate) (settings.*m).clear();
                       // Entries are judged one by one: one that is not text is noted and skipped,
                       // and the rest are still taken.
                       for (auto it = v.begin(); it != v.end(); ++it) {
                           if (it.value().is_string())
                               (settings.*m)[it.key()] = it.value().get<std::string>();
                           else
                               note(problems, setting.key + " entry " + it.key() + " is not text");
                       }
                   },
                   [&](FieldList AppSettings::*m) {
                       if (v.is_array())
                           settings.*m = normalizeFieldChoices(v);
                       else
                           wrongType();
                   },
               },
               setting.member);
}

json valueJson(const Value& value) {
    return std::visit(
        Overloaded{
            [](bool b) { return json(b); },
            [](double d) { return numberJson(d); },
            [](const std::string& s) { return json(s); },
            [](const std::optional<std::string>& s) { return s ? json(*s) : json(nullptr); },
            [](const Anchors& anchors) {
                // Starting from an object makes an empty map come out as {}. A default json would
                // be null, which readSetting rejects for anchors.
                json out = json::object();
                for (const auto& [name, edge] : anchors) out[name] = edge;
                return out;
            },
            [](const FieldList& fields) { return toJson(fields); },
        },
        value);
}

json writeSetting(const AppSettings& settings, const Setting& setting) {
    // Value has the same types as Member, each once, so the copied field lands in the alternative
    // of its own type.
    return std::visit([&](auto member) { return valueJson(Value(settings.*member)); },
                      setting.member);
}

bool sameSetting(const AppSettings& a, const AppSettings& b, const Setting& setting) {
    // Compares by content and exactly: numbers with ==, anchors and field lists element by
    // element.
    return std::visit([&](auto member) { return a.*member == b.*member; }, setting.member);
}

}  // namespace stintbar::settings
