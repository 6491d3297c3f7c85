// One top-level window of the program: frameless, transparent, flagged as the window set says.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include <QElapsedTimer>
#include <QWidget>

#include "host/WindowSet.h"

namespace stintbar::host {

class HostWindow : public QWidget {
    Q_OBJECT
public:
    explicit HostWindow(const WindowTraits& traits);
    ~HostWindow() override;

    const WindowTraits& windowTraits() const { return m_traits; }
    QString label() const {
        return QString::fromUtf8(m_traits.label.data(), m_traits.label.size());
    }

    // The window operations, applied at once on the event-loop thread.
    void showWindow();  // visible and in front; never activates the program
    void hideWindow();
    void unminimize();
    void focusWindow();  // only when visible and not minimized; activates the program
    // Gives the window the keyboard, also one made to refuse it (the panel, opened by keys),
    // remembering which window had it; when hidden while it still holds the keyboard, the window
    // hands it back there. Only when visible.
    void takeKeyboard();
    // Another window of the program was given the keyboard: nothing is handed back on hiding.
    void forgetKeyboardReturn() { m_keyboardReturn = 0; }
    void setAlwaysOnTop(bool on);
    bool isAlwaysOnTop() const;
    void setIgnoreCursorEvents(bool ignore);
    double scaleFactor() const;

    // A close request from the system; a handler that answers false keeps the window.
    std::function<bool()> closeRequestHandler;

signals:
    void moved();
    void resized();
    // Shown, hidden, minimised or brought back: whether it is on screen may have changed.
    void shownOrHidden();

protected:
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setWindowFlagLive(Qt::WindowType flag, bool on);
    // Raises this window, which bypasses the manager, at the end of the turn with every other one
    // that asks in the same turn.
    void raiseWithOthers();
    const WindowTraits& m_traits;
    // Whether the window has not been exposed since it was last shown.
    bool m_awaitingExpose = false;
    QElapsedTimer m_sinceShow;    // from a show to its first paint
    std::optional<bool> m_onTop;  // the level asked for a window that bypasses the manager
    // The window refuses the keyboard by its traits but was given it (takeKeyboard).
    bool m_keyboardLent = false;
    // Where the keyboard was before (a native window id, 0: nowhere to hand it back).
    std::uintptr_t m_keyboardReturn = 0;
};

}  // namespace stintbar::host
