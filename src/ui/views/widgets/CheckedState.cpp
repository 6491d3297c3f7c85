// Check states set by the program, and toggles from assistive technology turned into clicks.
#include "ui/views/widgets/CheckedState.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QSignalBlocker>

namespace stintbar::views {

void showChecked(QAbstractButton* button, bool checked) {
    const QSignalBlocker quiet(button);
    // A button of an exclusive group refuses to be unchecked; here the program decides.
    const bool exclusive = button->autoExclusive();
    QButtonGroup* group = button->group();
    const bool groupExclusive = group && group->exclusive();
    if (!checked) {
        button->setAutoExclusive(false);
        if (group) group->setExclusive(false);
    }
    button->setChecked(checked);
    button->setAutoExclusive(exclusive);
    if (group) group->setExclusive(groupExclusive);
}

void clickOnToggle(QAbstractButton* button) {
    QObject::connect(button, &QAbstractButton::toggled, button, [button](bool on) {
        showChecked(button, !on);
        button->click();
    });
}

}  // namespace stintbar::views
