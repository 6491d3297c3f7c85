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

// What the program's own Qt is started with. Under a display server it runs on X11, under a
// Wayland session on XWayland (placement and always-on-top need X11), whatever platform
// QT_QPA_PLATFORM or -platform asks for, unless that choice already puts xcb first or names a
// platform without a display server (offscreen, vnc, ...): a Wayland client would sit mid-screen
// in the task bar, and Qt aborts where the asked-for plugin is not installed. Its repaints go to
// the X server over the socket: it repaints small pieces often (the clock, the status dot's
// pulse), and through shared memory each repaint of a piece shown a moment before waits for the
// server to have read it (a round trip, and the server's answer wakes the program once more).
// `handBack` gives back what `prepare` changed once Qt has read it, so that programs started
// from here (the browser opening a link, a desktop's own opener, which may be a Qt program
// itself) get the session's environment, not the program's.
class QtEnvironment {
public:
    // Before the application object is made; may change the value of a -platform argument.
    void prepare(int argc, char* argv[]);
    // Right after it, before anything is started from the program.
    void handBack();

private:
    void set(const char* name, const std::string& value);

    // Each variable changed, with the session's value (none: it was unset).
    std::vector<std::pair<std::string, std::optional<std::string>>> m_changed;
};

}  // namespace stintbar::app
