// The small line icons of the main window: menu items, the user, the calendar and the bin.
#pragma once

#include <QColor>
#include <QIcon>

namespace stintbar::views {

enum class MainIcon { Refresh, Gear, Link, Document, SignOut, Power, Bin, Person, Calendar, Panel };

// The icon drawn in `color`, `px` logical pixels square, sharp on displays up to scale 2.
QIcon mainIcon(MainIcon icon, const QColor& color, int px);

}  // namespace stintbar::views
