// What a view gets from its instance: the host bridge, the window's store and its settings.
#pragma once

#include "ui/bridge/HostBridge.h"
#include "ui/settings/SettingsSync.h"
#include "ui/store/Store.h"

namespace stintbar::views {

struct ViewContext {
    bridge::HostBridge& host;
    store::Store& store;
    settings::SettingsSync& settings;
};

}  // namespace stintbar::views
