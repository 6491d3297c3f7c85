// How a window of the set announces itself to assistive technology: the main window as a frame,
// the windows that take focus (the dialogs) as dialogs, the overlays as plain windows; each by
// its title.
#pragma once

#include <QAccessible>

#include "host/WindowSet.h"

namespace stintbar::host {

QAccessible::Role windowRole(const WindowTraits& traits);

// Makes every HostWindow answer with its role; once per process, before any window is asked.
void installWindowRoles();

}  // namespace stintbar::host
