// macOS: tool windows are panels that stay off the Dock's window list; nothing more to tell.
#include "host/platform/DesktopWindow.h"

#include <QWindow>

namespace stintbar::host::desktop {

Qt::WindowType offTaskListType() {
    return Qt::Tool;
}

void prepare(QWindow*, const WindowTraits&) {}
void beforeShow(QWindow*, const WindowTraits&) {}
void afterMap(QWindow*, const WindowTraits&) {}
bool bypassesManager(const QWindow*) {
    return false;
}
std::string managerKeepingNothingOnTop() {
    return {};
}
// Not handed back here yet: when the panel hides, macOS gives the keyboard to another window of
// the program, or to none.
std::uintptr_t keyboardHolder() {
    return 0;
}
bool holdsKeyboard(const QWindow*) {
    return false;
}
void returnKeyboard(std::uintptr_t) {}

void raiseTogether(const std::vector<QWindow*>& bottomToTop) {
    for (QWindow* window : bottomToTop) window->raise();
}

}  // namespace stintbar::host::desktop
