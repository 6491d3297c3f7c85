// Whether the desktop reports keyboard and mouse idleness to the program, as a window's user
// interface reaches it.
#pragma once

#include <functional>

#include "ui/bridge/Subscription.h"

namespace stintbar::bridge {

class IdleReportFacility {
public:
    virtual ~IdleReportFacility() = default;
    // False once the host has found that this desktop offers no measure of idleness (idle time
    // then stays 0); true while it measures and while it is still looking.
    virtual bool reportsIdle() const = 0;
    // `handler` runs on the window's thread whenever the answer may have changed.
    virtual Subscription onChange(std::function<void()> handler) = 0;
};

}  // namespace stintbar::bridge
