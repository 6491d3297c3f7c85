// Keeping request names current: the owner looks its numbers up at the server and writes the
// names into the state in one action; other windows only ask the owner to do so.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <qcorotask.h>

#include "ui/bridge/HostBridge.h"
#include "ui/bridge/Lifetime.h"
#include "ui/server/AuthService.h"
#include "ui/server/Backend.h"
#include "ui/store/Store.h"

namespace stintbar::server {

class NameRefresh {
public:
    static constexpr const char* kAuto = "auto";
    static constexpr const char* kManual = "manual";
    // A manual refresh also covers requests finished this many days ago or later.
    static constexpr int kHistoryDays = 14;

    NameRefresh(bridge::HostBridge& host, store::Store& store, Backend& backend, AuthService& auth);
    ~NameRefresh();
    NameRefresh(const NameRefresh&) = delete;
    NameRefresh& operator=(const NameRefresh&) = delete;

    // The owner refreshes now; any other window asks the owner with "cs:refresh-names".
    void requestNameRefresh(const std::string& scope = kManual);
    // Owner only. Does nothing while a refresh runs, outside the host, without sign-in
    // configuration or without a session token that can be had silently.
    QCoro::Task<> refreshNamesNow(std::string scope);
    bool inFlight() const { return m_inFlight; }

    // The numbers a refresh looks up: running and paused requests, and with scope "manual" the
    // history finished on or after today minus 14 days; each text once, in state order.
    static std::vector<std::string> numbersToRefresh(const core::TrackerState& state,
                                                     const std::string& scope,
                                                     const core::DateKey& today);

private:
    bridge::HostBridge& m_host;
    store::Store& m_store;
    Backend& m_backend;
    AuthService& m_auth;
    bool m_inFlight = false;
    bridge::Lifetime m_lifetime;
};

}  // namespace stintbar::server
