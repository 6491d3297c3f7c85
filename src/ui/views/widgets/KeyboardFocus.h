// Keyboard focus inside the dialogs and menus that open over a window: Tab that stays inside,
// the first control to take focus, and focus handed back to the control that opened them.
#pragma once

#include <QPointer>
#include <QWidget>

namespace stintbar::views {

// Whether Tab can stop on the widget now: shown, enabled and taking focus by Tab.
bool isTabStop(const QWidget* widget);

// The first widget under `scope`, in the window's Tab order, that Tab can stop on.
QWidget* firstTabStop(QWidget* scope);

// Moves focus to the next (or previous) Tab stop under `scope`, wrapping from the last to the
// first; focus never leaves the scope. False when the scope holds no Tab stop.
bool moveFocusWithin(QWidget* scope, bool next);

// The control that had focus when something opened over it. Once that closes, focus goes back
// to it — only when focus was inside what closed (or nowhere), and only when the control can
// still take it; otherwise to `fallback` when given.
class FocusReturn {
public:
    // Remembers the window's focused control now.
    void capture(const QWidget* within);
    // Call with the widget that is closing, before it is hidden.
    [[nodiscard]] bool heldFocus(const QWidget* closing) const;
    // Call after it was hidden, with what heldFocus said.
    void restore(bool heldFocus, QWidget* fallback = nullptr) const;
    QWidget* opener() const { return m_opener; }

private:
    QPointer<QWidget> m_opener;
};

}  // namespace stintbar::views
