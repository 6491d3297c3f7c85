// Whether the desktop shows the program's tray icon, as a window's user interface reaches it:
// without one, the windows offer the tray menu's actions themselves.
#pragma once

#include <functional>

#include "ui/bridge/Subscription.h"

namespace stintbar::bridge {

class TrayFacility {
public:
    virtual ~TrayFacility() = default;
    // False while the desktop has no tray to show the icon in.
    virtual bool shown() const = 0;
    // `handler` runs on the window's thread whenever the answer may have changed.
    virtual Subscription onChange(std::function<void()> handler) = 0;
};

}  // namespace stintbar::bridge
