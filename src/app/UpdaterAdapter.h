// The host's updater offered to the windows' user interfaces.
#pragma once

#include "host/updater/Updater.h"
#include "ui/bridge/UpdaterFacility.h"

namespace stintbar::app {

// Offers the host's updater through the interface's facility. It keeps only a reference, so the
// updater must outlive it, and it holds no state between a check and an install.
class UpdaterAdapter final : public bridge::UpdaterFacility {
public:
    explicit UpdaterAdapter(host::updater::Updater& updater) : m_updater(updater) {}

    QCoro::Task<std::optional<bridge::FoundUpdate>> check(
        bridge::RequestHeaders headers, std::chrono::milliseconds timeout) override;
    QCoro::Task<> downloadAndInstall(bridge::FoundUpdate update) override;
    void restart() override;

private:
    host::updater::Updater& m_updater;
};

}  // namespace stintbar::app
