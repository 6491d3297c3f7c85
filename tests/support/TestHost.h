// A real shell (event bus, commands) without windows, and one bridge per window label, for tests
// of user-interface instances talking to each other.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/HostBridgeAdapter.h"
#include "host/Shell.h"
#include "support/MemoryStorage.h"
#include "ui/core/Clock.h"

namespace stintbar::testing {

// 2026-12-15 10:00:00 UTC
inline constexpr std::int64_t kTestNowMs = 1797328800000;

class TestHost {
public:
    TestHost() : clock(kTestNowMs, "2026-12-15") {}

    app::HostBridgeAdapter& bridge(const std::string& label) {
        auto it = m_bridges.find(label);
        if (it != m_bridges.end()) return *it->second;
        auto b = std::make_unique<app::HostBridgeAdapter>(shell, label, storage, clock);
        return *m_bridges.emplace(label, std::move(b)).first->second;
    }

    // Records every event of these names, in arrival order.
    void record(const std::vector<std::string>& names) {
        for (const auto& n : names) {
            shell.bus().listen(n, [this, n](const Payload& p) { events.emplace_back(n, p); });
        }
    }
    int count(const std::string& name) const {
        int c = 0;
        for (const auto& [n, p] : events) c += (n == name);
        return c;
    }

    host::Shell shell;
    MemoryStorage storage;
    core::ManualClock clock;
    std::vector<std::pair<std::string, Payload>> events;

private:
    std::map<std::string, std::unique_ptr<app::HostBridgeAdapter>> m_bridges;
};

}  // namespace stintbar::testing
