// Check states set by the program, and toggles from assistive technology turned into clicks.
#include "ui/views/widgets/CheckedState.h"

#include <QAbstractButton>
#include <QSignalBlocker>

namespace stintbar::views {

void showChecked(QAbstractButton* button, bool checked) {
    const QSignalBlocker quiet(button);
    // A button of an exclusive group refuses to be unchecked; here the program decides.
    const bool exclusive = button->autoExclusive();
    if (!checked) button->setAutoExclusive(false);
    button->setChecked(checked);
    button->setAutoExclusive(exclusive);
}

void clickOnToggle(QAbstractButton* button) {
    QObject::connect(button, &QAbstractButton::toggled, button, [button](bool on) {
        showChecked(button, !on);
        button->click();
    });
}

}  // namespace stintbar::views
