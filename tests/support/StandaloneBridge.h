// A user interface running on its own, outside the desktop host: storage, clock and log only.
// Every host command or event it is asked for is counted, since none should be.
#pragma once

#include <string>
#include <vector>

#include "ui/bridge/HostBridge.h"

namespace stintbar::testing {

class StandaloneBridge final : public bridge::HostBridge {
public:
    StandaloneBridge(bridge::KeyValueStorage& storage, const core::Clock& clock)
        : m_storage(storage), m_clock(clock) {}

    bool insideHost() const override { return false; }
    std::optional<std::string> windowLabel() const override { return std::nullopt; }
    void emitEvent(const std::string& name, Payload) override { hostUse.push_back(name); }
    bridge::Subscription listen(const std::string& name,
                                std::function<void(const Payload&)>) override {
        hostUse.push_back(name);
        return {};
    }
    void invoke(const std::string& command, nlohmann::json,
                std::function<void(bridge::CommandResult)> done) override {
        hostUse.push_back(command);
        done(bridge::CommandResult::failure("outside the host"));
    }
    bridge::WindowHandle* ownWindow() override { return nullptr; }
    QWidget* surface() override { return nullptr; }
    bridge::WindowHandle* findWindow(const std::string&) override { return nullptr; }
    std::vector<bridge::DisplayInfo> availableDisplays() override { return {}; }
    std::optional<bridge::DisplayInfo> primaryDisplay() override { return std::nullopt; }
    std::optional<bridge::DisplayInfo> currentDisplay() override { return std::nullopt; }
    bridge::Subscription onUnload(std::function<void()>) override { return {}; }
    bridge::KeyValueStorage& storage() override { return m_storage; }
    const core::Clock& clock() const override { return m_clock; }
    void log(bridge::LogLevel, const std::string& message,
             const std::optional<std::string>&) override {
        logged.push_back(message);
    }

    std::vector<std::string> hostUse;  // names of commands and events asked for
    std::vector<std::string> logged;

private:
    bridge::KeyValueStorage& m_storage;
    const core::Clock& m_clock;
};

}  // namespace stintbar::testing
