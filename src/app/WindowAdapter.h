// The granted window operations, over a host window.
#pragma once

#include <QPointer>

#include "host/HostWindow.h"
#include "ui/bridge/WindowHandle.h"

namespace stintbar::app {

// Carries out the calls of a bridge::WindowHandle on one host window that it does not own. Logical
// values go to Qt as they are, physical ones are converted with the scale of the display
// concerned, and events come back through subscriptions that end their connection. Once the window
// is gone, operations do nothing and queries answer with empty or default values.
class WindowAdapter final : public bridge::WindowHandle {
public:
    // A null `window` is accepted and behaves like one already destroyed.
    explicit WindowAdapter(host::HostWindow* window) : m_window(window) {}

    std::string label() const override;
    void show() override;
    void hide() override;
    void close() override;
    void setFocus() override;
    void setTitle(const std::string& title) override;
    void setAlwaysOnTop(bool on) override;
    void setIgnoreCursorEvents(bool ignore) override;
    void setPositionLogical(bridge::Point p) override;
    void setPositionPhysical(bridge::Point p) override;
    void setSizeLogical(bridge::Size s) override;
    void setSizePhysical(bridge::Size s) override;
    void startDragging() override;
    void toggleMaximize() override;

    std::string title() const override;
    double scaleFactor() const override;
    bridge::Point outerPosition() const override;
    bridge::Point innerPosition() const override;
    bridge::Size outerSize() const override;
    bridge::Size innerSize() const override;
    bool isVisible() const override;
    bool isFocused() const override;
    bool isMinimized() const override;
    bool isMaximized() const override;
    bool isAlwaysOnTop() const override;
    bool isResizable() const override;
    bool holdsPointer() const override;

    bridge::Subscription onMoved(std::function<void()> handler) override;
    bridge::Subscription onResized(std::function<void()> handler) override;
    bridge::Subscription onShownOrHidden(std::function<void()> handler) override;
    bridge::Subscription onCloseRequested(std::function<bool()> handler) override;

private:
    // Qt sets this to null when the window is destroyed, so every method has to test it before
    // use.
    QPointer<host::HostWindow> m_window;
};

}  // namespace stintbar::app
