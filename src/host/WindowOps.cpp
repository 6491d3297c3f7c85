// Window operations addressed by label, applied on the event-loop thread in the order issued.
#include "host/WindowOps.h"

#include <QThread>

#include "host/Shell.h"
#include "host/WindowSet.h"

namespace stintbar::host {

namespace {

void applyNow(Shell& shell, const std::string& label, const std::vector<WindowOp>& ops) {
    HostWindow* w = shell.window(label);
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
                w->focusWindow();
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

void applyWindowOps(Shell& shell, const std::string& label, std::vector<WindowOp> ops) {
    if (QThread::currentThread() == shell.thread()) {
        applyNow(shell, label, ops);
        return;
    }
    // Queued calls to one receiver run in the order posted, which keeps the order issued.
    QMetaObject::invokeMethod(
        &shell, [&shell, label, ops = std::move(ops)] { applyNow(shell, label, ops); },
        Qt::QueuedConnection);
}

void reassertTopmost(Shell& shell) {
    for (std::string_view label : kOverlayLabels) {
        applyWindowOps(shell, std::string(label), {WindowOp::NotOnTop, WindowOp::OnTop});
    }
}

}  // namespace stintbar::host
