// The host's start at login offered to the windows' user interfaces.
#pragma once

#include <QtGlobal>

#ifdef Q_OS_MACOS
#include "host/platform/mac/Autostart.h"
#else
#include "host/platform/linux/Autostart.h"
#endif
#include "ui/bridge/AutostartFacility.h"

namespace stintbar::app {

class AutostartAdapter final : public bridge::AutostartFacility {
public:
    explicit AutostartAdapter(host::platform::Autostart autostart)
        : m_autostart(std::move(autostart)) {}

    bool isEnabled() override { return m_autostart.isEnabled(); }
    void enable() override;
    void disable() override;

private:
    host::platform::Autostart m_autostart;
};

}  // namespace stintbar::app
