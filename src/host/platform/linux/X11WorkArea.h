// What an X11 desktop says about the space its panels reserve: the root window's work area
// properties and the struts of its windows.
#pragma once

#include <optional>
#include <vector>

#include <QRect>
#include <QSize>

#include "host/StrutWorkArea.h"

namespace stintbar::host::platform {

struct X11Reservations {
    bool netWorkArea = false;       // _NET_WORKAREA is published
    std::vector<QRect> perDisplay;  // _GTK_WORKAREAS_D<current desktop>, where published
    std::vector<Strut> struts;      // of every mapped window that reserves space
    QSize screen;                   // the whole X screen, physical pixels
};

// None when the program does not run on X11.
std::optional<X11Reservations> readX11Reservations();

}  // namespace stintbar::host::platform
