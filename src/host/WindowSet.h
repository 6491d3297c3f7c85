// The ten windows of the program, created at start and never destroyed by the host.
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace stintbar::host {

struct WindowSpec {
    std::string_view label;
    std::string_view title;
    int width;  // logical pixels
    int height;
    std::optional<std::pair<int, int>> minSize;
    enum class Place { Origin, Centred, Unset } place;
    bool visibleAtStart;
    bool takesFocus;
    bool alwaysOnTop;
    bool resizable;
    bool taskSwitcher;  // listed among the application's windows
    bool shadow;
};

// In creation order. Columns: label, title, size, minimum size, place, visible at start, takes
// focus, always on top, resizable, on the task switcher, shadow.
// clang-format off
inline constexpr std::array<WindowSpec, 10> kWindowSet = {{
    {"strip", "Stintbar", 760, 24, {}, WindowSpec::Place::Origin, true, false, true, false, false, false},
    {"hotspot", "hotspot", 120, 3, {}, WindowSpec::Place::Origin, true, false, true, false, false, false},
    {"panel", "panel", 580, 340, {}, WindowSpec::Place::Origin, false, false, true, false, false, false},
    {"finish", "Dokončit požadavek", 480, 420, {}, WindowSpec::Place::Centred, false, true, true, false, false, false},
    {"send", "Odeslat čas", 820, 560, {}, WindowSpec::Place::Centred, false, true, true, false, false, false},
    {"add", "Přidat požadavek", 1320, 720, std::pair{720, 480}, WindowSpec::Place::Centred, false, true, false, true, true, false},
    {"settings", "Nastavení", 480, 560, {}, WindowSpec::Place::Centred, false, true, false, false, false, false},
    {"update", "Nová verze", 440, 220, {}, WindowSpec::Place::Centred, false, true, true, false, false, false},
    {"alert", "alert", 100, 100, {}, WindowSpec::Place::Origin, false, false, true, false, false, false},
    {"main", "Stintbar", 900, 640, std::pair{560, 420}, WindowSpec::Place::Centred, false, true, false, true, true, true},
}};
// clang-format on

inline constexpr std::array<std::string_view, 4> kOverlayLabels = {"strip", "hotspot", "panel",
                                                                   "alert"};

}  // namespace stintbar::host
