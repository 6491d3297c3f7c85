// Checkable buttons whose check state shows something the program owns (a setting, the pin, a
// request's days): the state changes only when the program says so, and a click only asks.
// Qt's accessibility "toggle" action calls toggle(), which flips the state and emits toggled
// but never clicked; for these buttons such a flip is undone and becomes the click it stands
// for, so assistive technology does what a click does.
#pragma once

class QAbstractButton;

namespace stintbar::views {

// Shows `checked` on the button; it does not count as a toggle.
void showChecked(QAbstractButton* button, bool checked);

// From now on a flip that showChecked did not make is undone and clicks the button. The button
// must not flip on a click itself (its nextCheckState does nothing), or the two would chase
// each other.
void clickOnToggle(QAbstractButton* button);

}  // namespace stintbar::views
