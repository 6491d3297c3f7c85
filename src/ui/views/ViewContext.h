// What a view gets from its instance: the host bridge and the window's store.
#pragma once

#include "ui/bridge/HostBridge.h"
#include "ui/store/Store.h"

namespace stintbar::views {

struct ViewContext {
    bridge::HostBridge& host;
    store::Store& store;
};

}  // namespace stintbar::views
