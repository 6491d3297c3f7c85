// The window operations that views are granted. What is not granted has no method here.
#pragma once

#include <functional>
#include <string>

#include "ui/bridge/Subscription.h"

namespace stintbar::bridge {

struct Point {
    int x = 0;
    int y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};
struct Size {
    int width = 0;
    int height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

// Operations are fire-and-forget and applied in the order issued; a failure leaves the window as
// it was. "Physical" is in device pixels, "logical" in device-independent pixels.
class WindowHandle {
public:
    virtual ~WindowHandle() = default;
    virtual std::string label() const = 0;

    virtual void show() = 0;
    virtual void hide() = 0;
    virtual void close() = 0;
    virtual void setFocus() = 0;
    virtual void setTitle(const std::string& title) = 0;
    virtual void setAlwaysOnTop(bool on) = 0;
    virtual void setIgnoreCursorEvents(bool ignore) = 0;
    virtual void setPositionLogical(Point p) = 0;
    virtual void setPositionPhysical(Point p) = 0;
    virtual void setSizeLogical(Size s) = 0;
    virtual void setSizePhysical(Size s) = 0;
    virtual void startDragging() = 0;
    virtual void toggleMaximize() = 0;  // what a double click on a drag region does

    virtual std::string title() const = 0;
    virtual double scaleFactor() const = 0;
    virtual Point outerPosition() const = 0;  // physical
    virtual Point innerPosition() const = 0;  // physical
    virtual Size outerSize() const = 0;       // physical
    virtual Size innerSize() const = 0;       // physical
    virtual bool isVisible() const = 0;
    virtual bool isFocused() const = 0;
    virtual bool isMinimized() const = 0;
    virtual bool isMaximized() const = 0;
    virtual bool isAlwaysOnTop() const = 0;
    virtual bool isResizable() const = 0;
    // Whether the pointer is on the window as the window system tells it (it entered and has not
    // left). Under Xwayland the pointer's coordinates stay where it left the last X window when
    // it goes over a Wayland window; the window system still says that it left.
    virtual bool holdsPointer() const = 0;

    virtual Subscription onMoved(std::function<void()> handler) = 0;
    virtual Subscription onResized(std::function<void()> handler) = 0;
    // Shown, hidden, minimised or restored.
    virtual Subscription onShownOrHidden(std::function<void()> handler) = 0;
    // A close request from the system; returning false keeps the window open.
    virtual Subscription onCloseRequested(std::function<bool()> handler) = 0;
};

}  // namespace stintbar::bridge
