// Keyboard focus inside the dialogs and menus that open over a window: Tab that stays inside,
// the first control to take focus, and focus handed back to the control that opened them.
#pragma once

#include <QPointer>
#include <QWidget>

class QScrollArea;

namespace stintbar::views {

// Whether Tab can stop on the widget now: shown, enabled and taking focus by Tab.
bool isTabStop(const QWidget* widget);

// The first widget under `scope`, in the window's Tab order, that Tab can stop on.
QWidget* firstTabStop(QWidget* scope);

// Moves focus to the next (or previous) Tab stop under `scope`, wrapping from the last to the
// first; focus never leaves the scope. False when the scope holds no Tab stop.
bool moveFocusWithin(QWidget* scope, bool next);

// A scroll area that is no Tab stop of its own and scrolls a control that takes focus inside
// it into view, however focus came there (Tab wrapping round, a dialog giving it back).
void followFocus(QScrollArea* area);

// Whether focus is on `widget` or inside it.
bool holdsFocus(const QWidget* widget);

// Before `from` is hidden or deleted for `to`, which takes its place (a pause button that
// becomes a start button): when `from` holds focus, `to` (its first Tab stop) takes it, so that
// focus stays where the user acted instead of jumping on to the next control.
void handOverFocus(const QWidget* from, QWidget* to);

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
