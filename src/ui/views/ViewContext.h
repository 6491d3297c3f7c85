// What a view gets from its instance: the host bridge, the window's store and settings, and its
// server access.
#pragma once

#include "ui/bridge/HostBridge.h"
#include "ui/server/AuthService.h"
#include "ui/server/Backend.h"
#include "ui/server/NameRefresh.h"
#include "ui/settings/SettingsSync.h"
#include "ui/store/Store.h"

namespace stintbar::views {

struct ViewContext {
    bridge::HostBridge& host;
    store::Store& store;
    settings::SettingsSync& settings;
    // The window's sign-in, backend and name refresh; null only in tests of views that need none.
    server::AuthService* auth = nullptr;
    server::Backend* backend = nullptr;
    server::NameRefresh* names = nullptr;
};

}  // namespace stintbar::views
