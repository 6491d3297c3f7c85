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

class UpdateOfferModel;

struct ViewContext {
    bridge::HostBridge& host;
    store::Store& store;
    settings::SettingsSync& settings;
    // The window's sign-in, backend and name refresh; null only in tests of views that need none.
    server::AuthService* auth = nullptr;
    server::Backend* backend = nullptr;
    server::NameRefresh* names = nullptr;
    // The hourly update offer of the panel and the main window, owned by the window's instance
    // so that it checks from start whether or not the view was built; null elsewhere (a view
    // then keeps an offer of its own).
    UpdateOfferModel* updates = nullptr;
};

}  // namespace stintbar::views
