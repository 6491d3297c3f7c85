// A tray icon that a test shows or takes away, as the desktop's tray comes and goes.
#pragma once

#include <functional>
#include <vector>

#include "ui/bridge/TrayFacility.h"

namespace stintbar::testing {

struct FakeTray final : bridge::TrayFacility {
    bool isShown = true;
    std::vector<std::function<void()>> handlers;

    bool shown() const override { return isShown; }
    bridge::Subscription onChange(std::function<void()> handler) override {
        handlers.push_back(std::move(handler));
        return {};
    }
    void set(bool on) {
        isShown = on;
        for (const auto& h : handlers) h();
    }
};

}  // namespace stintbar::testing
