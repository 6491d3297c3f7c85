// Host updater calls with their errors turned into the user interface's updater errors.
#include "app/UpdaterAdapter.h"

#include "host/updater/UpdateError.h"

namespace stintbar::app {

// An empty answer means no update was found. Only UpdateError is translated; other exceptions
// reach the caller unchanged.
QCoro::Task<std::optional<bridge::FoundUpdate>> UpdaterAdapter::check(
    bridge::RequestHeaders headers, std::chrono::milliseconds timeout) {
    std::optional<host::updater::Update> found;
    try {
        found = co_await m_updater.check(std::move(headers), timeout);
    } catch (const host::updater::UpdateError& e) {
        throw bridge::UpdaterError(e.what());
    }
    if (!found) co_return std::nullopt;
    // The host's whole Update travels along as the handle, so downloadAndInstall() gets back
    // exactly what was found here.
    auto update = std::make_shared<const host::updater::Update>(std::move(*found));
    co_return bridge::FoundUpdate{update->release.version,
                                  update->currentVersion,
                                  update->release.notes,
                                  update->release.pubDate,
                                  update,
                                  update->systemPackage};
}

// The cast back from the handle has no run-time check, so `update` has to come from check(); one
// without a handle is refused. Taken by value, it stays in the coroutine's frame and keeps the
// host's Update alive while the download is awaited.
QCoro::Task<> UpdaterAdapter::downloadAndInstall(bridge::FoundUpdate update) {
    const auto* found = static_cast<const host::updater::Update*>(update.handle.get());
    if (!found) throw bridge::UpdaterError("Aktualizace nepochází z kontroly.");
    try {
        co_await m_updater.downloadAndInstall(*found);
    } catch (const host::updater::UpdateError& e) {
        throw bridge::UpdaterError(e.what());
    }
}

void UpdaterAdapter::restart() {
    try {
        m_updater.restart();
    } catch (const host::updater::UpdateError& e) {
        throw bridge::UpdaterError(e.what());
    }
}

}  // namespace stintbar::app
