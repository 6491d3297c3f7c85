// The host's tray icon offered to the windows' user interfaces: whether the desktop shows it.
#pragma once

#include "host/HostApp.h"
#include "ui/bridge/TrayFacility.h"

namespace stintbar::app {

class TrayAdapter final : public bridge::TrayFacility {
public:
    explicit TrayAdapter(host::HostApp& hostApp) : m_hostApp(hostApp) {}

    // Before the setup step has made the tray, it counts as shown: nothing is offered twice.
    bool shown() const override {
        const host::Tray* tray = m_hostApp.tray();
        return !tray || tray->shown();
    }

    bridge::Subscription onChange(std::function<void()> handler) override {
        host::Tray* tray = m_hostApp.tray();
        if (!tray) return {};
        const QMetaObject::Connection c =
            QObject::connect(tray, &host::Tray::shownChanged, tray, std::move(handler));
        return bridge::Subscription([c] { QObject::disconnect(c); });
    }

private:
    host::HostApp& m_hostApp;
};

}  // namespace stintbar::app
