// The ten windows of the program, created at start and never destroyed by the host.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "wire/WireNames.h"

namespace stintbar::host {

// How the host creates one window: its label, title, size, place and window flags.
struct WindowTraits {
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
inline constexpr std::array<WindowTraits, 10> kWindowSet = {{
    {wire::label(wire::Window::Strip), "Stintbar", 760, 24, {}, WindowTraits::Place::Origin, true, false, true, false, false, false},
    {wire::label(wire::Window::Hotspot), "hotspot", 120, 3, {}, WindowTraits::Place::Origin, true, false, true, false, false, false},
    {wire::label(wire::Window::Panel), "panel", 580, 340, {}, WindowTraits::Place::Origin, false, false, true, false, false, false},
    {wire::label(wire::Window::Finish), "Dokončit požadavek", 480, 420, {}, WindowTraits::Place::Centred, false, true, true, false, false, false},
    {wire::label(wire::Window::Send), "Odeslat čas", 820, 560, {}, WindowTraits::Place::Centred, false, true, true, false, false, false},
    {wire::label(wire::Window::Add), "Přidat požadavek", 1320, 720, std::pair{720, 480}, WindowTraits::Place::Centred, false, true, false, true, true, false},
    {wire::label(wire::Window::Settings), "Nastavení", 480, 560, {}, WindowTraits::Place::Centred, false, true, false, false, false, false},
    {wire::label(wire::Window::Update), "Nová verze", 440, 220, {}, WindowTraits::Place::Centred, false, true, true, false, false, false},
    {wire::label(wire::Window::Alert), "alert", 100, 100, {}, WindowTraits::Place::Origin, false, false, true, false, false, false},
    {wire::label(wire::Window::Main), "Stintbar", 900, 640, std::pair{560, 420}, WindowTraits::Place::Centred, false, true, false, true, true, true},
}};
// clang-format on

}  // namespace stintbar::host
