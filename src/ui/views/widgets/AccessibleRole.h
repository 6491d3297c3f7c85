// Roles for the program's own containers as assistive technology should see them: a dialog, a
// panel that groups controls, a list and its items — never the "frame" of a plain QFrame, which
// screen readers take for an inactive window and skip.
#pragma once

#include <QAccessible>

class QWidget;

namespace stintbar::views {

// Gives `widget` this role from now on. Call it before anything asks for the widget's
// accessible interface (in its constructor): the interface, once made, is kept.
void setAccessibleRole(QWidget* widget, QAccessible::Role role);

}  // namespace stintbar::views
