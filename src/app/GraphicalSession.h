// The word the program gives, before Qt starts, when there is no graphical session to show it in.
#pragma once

#include <optional>
#include <string>
#include <vector>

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
// The same question without a word: whether the program has a display to show a window on.
bool hasDisplay(int argc, char* argv[]);

// What the program's own Qt is started with. Under a Wayland session it runs on XWayland
// (placement and always-on-top need X11), and its repaints go to the X server over the socket:
// it repaints small pieces often (the clock, the status dot's pulse), and through shared memory
// each repaint of a piece shown a moment before waits for the server to have read it (a round
// trip, and the server's answer wakes the program once more). Each variable is set only where
// the environment leaves it unset, and `handBack` takes away again what `prepare` set once Qt
// has read it, so that programs started from here (the browser opening a link, a desktop's own
// opener, which may be a Qt program itself) get the session's environment, not the program's.
class QtEnvironment {
public:
    // Before the application object is made.
    void prepare();
    // Right after it, before anything is started from the program.
    void handBack();

private:
    void set(const char* name, const char* value);

    std::vector<std::string> m_set;
};

}  // namespace stintbar::app
