// What `stintbar --preview` runs in: one ordinary window outside the desktop host, over a
// storage of its own in a temporary folder, so that it never reads or writes the user's data
// and can run beside a running Stintbar.
#pragma once

#include <memory>
#include <vector>

#include <QDir>
#include <QWidget>

#include "ui/bridge/HostBridge.h"
#include "ui/core/Clock.h"
#include "ui/views/panel/PreviewFolder.h"

namespace stintbar::views {

class PreviewHost final : public bridge::HostBridge {
public:
    static constexpr int kWidth = 1100;
    static constexpr int kHeight = 720;

    // Throws bridge::StorageError when the temporary storage cannot be made. The folder is made
    // in `temporaryFolder` (the system's by default).
    explicit PreviewHost(const QString& temporaryFolder = QDir::tempPath());
    ~PreviewHost() override;

    // The preview's window; its instance puts the preview view into it.
    QWidget& window() { return *m_window; }

    bool insideHost() const override { return false; }
    std::optional<std::string> windowLabel() const override { return std::nullopt; }
    void emitEvent(const std::string&, Payload) override {}
    bridge::Subscription listen(const std::string&, std::function<void(const Payload&)>) override {
        return {};
    }
    // Nothing outside the host answers commands; callers skip them there anyway.
    void invoke(const std::string& command, nlohmann::json args,
                std::function<void(bridge::CommandResult)> done) override;
    bridge::WindowHandle* ownWindow() override { return nullptr; }
    QWidget* surface() override { return m_window.get(); }
    bridge::WindowHandle* findWindow(const std::string&) override { return nullptr; }
    std::vector<bridge::DisplayInfo> availableDisplays() override { return {}; }
    std::optional<bridge::DisplayInfo> primaryDisplay() override { return std::nullopt; }
    std::optional<bridge::DisplayInfo> currentDisplay() override { return std::nullopt; }
    bridge::Subscription onUnload(std::function<void()> handler) override;
    bridge::KeyValueStorage& storage() override { return *m_storage; }
    const core::Clock& clock() const override { return m_clock; }
    // To the standard error output only: the user's log belongs to the real program.
    void log(bridge::LogLevel level, const std::string& message,
             const std::optional<std::string>& location) override;

private:
    PreviewFolder m_folder;
    std::unique_ptr<bridge::KeyValueStorage> m_storage;
    core::SystemClock m_clock;
    std::unique_ptr<QWidget> m_window;
};

}  // namespace stintbar::views
