// The word the program gives, before Qt starts, when there is no graphical session to show it in.
#pragma once

#include <optional>

namespace stintbar::app {

// The one line printed to standard error when there is no display.
inline constexpr const char* kNoDisplayMessage =
    "Stintbar potřebuje grafické sezení: není nastavena proměnná DISPLAY ani WAYLAND_DISPLAY.";

// Exit status of a start without a display (1 stays for a start that failed for other reasons).
inline constexpr int kNoDisplayExitCode = 2;

// Prints kNoDisplayMessage and gives kNoDisplayExitCode when the program would need a display
// server and neither DISPLAY nor WAYLAND_DISPLAY names one (a start from an SSH shell or a
// service); nothing otherwise. Qt itself would abort there with its platform plugin message and
// a core dump. A Qt platform that needs no display server, chosen with QT_QPA_PLATFORM or
// -platform (offscreen, vnc, ...), is the caller's deliberate choice and passes.
std::optional<int> refuseWithoutDisplay(int argc, char* argv[]);

}  // namespace stintbar::app
