// Window operations addressed by window, applied on the event-loop thread in the order issued.
#include "host/WindowOps.h"

#include <QThread>

#include "host/Shell.h"
#include "host/WindowSet.h"

namespace stintbar::host {

namespace {

void applyNow(Shell& shell, wire::Window window, const std::vector<WindowOp>& ops) {
    HostWindow* w = shell.window(window);
    if (!w) return;
    for (WindowOp op : ops) {
        switch (op) {
            case WindowOp::Show:
                w->showWindow();
                break;
            case WindowOp::Hide:
                w->hideWindow();
                break;
            case WindowOp::Unminimize:
                w->unminimize();
                break;
            case WindowOp::Focus:
                // The keyboard goes to this window: a panel that lent it must not take it back
                // from here when it hides.
                for (HostWindow* other : shell.windows())
                    if (other != w) other->forgetKeyboardReturn();
                w->focusWindow();
                break;
            case WindowOp::TakeKeyboard:
                w->takeKeyboard();
                break;
            case WindowOp::OnTop:
                w->setAlwaysOnTop(true);
                break;
            case WindowOp::NotOnTop:
                w->setAlwaysOnTop(false);
                break;
        }
    }
}

}  // namespace

void applyWindowOps(Shell& shell, wire::Window window, std::vector<WindowOp> ops) {
    if (QThread::currentThread() == shell.thread()) {
        applyNow(shell, window, ops);
        return;
    }
    // Queued calls to one receiver run in the order posted, which keeps the order issued.
    QMetaObject::invokeMethod(
        &shell, [&shell, window, ops = std::move(ops)] { applyNow(shell, window, ops); },
        Qt::QueuedConnection);
}

void reassertTopmost(Shell& shell) {
    for (wire::Window overlay : wire::kOverlayWindows) {
        applyWindowOps(shell, overlay, {WindowOp::NotOnTop, WindowOp::OnTop});
    }
}

}  // namespace stintbar::host
