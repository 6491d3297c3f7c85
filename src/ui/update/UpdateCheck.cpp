// The update check and install sequence of the views.
#include "ui/update/UpdateCheck.h"

#include "ui/bridge/LogForwarding.h"

namespace stintbar::update {

namespace {
// One check: without a session token nothing leaves the program.
QCoro::Task<std::optional<bridge::FoundUpdate>> checkOnce(bridge::HostBridge& host,
                                                          const TrySilent& trySilent,
                                                          std::chrono::milliseconds timeout) {
    // Takes `host` and `trySilent` by reference across its suspensions, so a caller must keep both
    // alive until the task ends; the two callers here await it at once. Exceptions pass through,
    // as each caller handles a failure differently.
    bridge::UpdaterFacility* updater = host.insideHost() ? host.updater() : nullptr;
    if (!updater || !trySilent) co_return std::nullopt;
    const std::optional<std::string> token = co_await trySilent();
    if (!token) co_return std::nullopt;
    bridge::RequestHeaders headers;
    headers.emplace_back("Authorization", "Bearer " + *token);
    co_return co_await updater->check(std::move(headers), timeout);
}
}  // namespace

QCoro::Task<std::optional<UpdateOffer>> checkForUpdate(bridge::HostBridge& host,
                                                       TrySilent trySilent,
                                                       std::chrono::milliseconds timeout) {
    std::optional<bridge::FoundUpdate> found;
    try {
        found = co_await checkOnce(host, trySilent, timeout);
    } catch (const std::exception& e) {
        logWarn(host, "Kontrola aktualizací selhala:", e);
        co_return std::nullopt;
    }
    if (!found) co_return std::nullopt;
    // The package manager installs it: nothing here would download or install anything.
    if (found->systemPackage)
        co_return UpdateOffer{found->version, {}, found->notes, found->systemPackage};
    // The offer outlives this coroutine, so it keeps a pointer to the host, which must outlive the
    // offer. The token source and the update are copied in. The lambda only starts installUpdate,
    // which takes both by value, so a running install does not depend on the offer still existing.
    bridge::HostBridge* h = &host;
    co_return UpdateOffer{found->version,
                          [h, trySilent, update = *found, timeout] {
                              return installUpdate(*h, trySilent, update, timeout);
                          },
                          found->notes};
}

QCoro::Task<> installUpdate(bridge::HostBridge& host, TrySilent trySilent,
                            bridge::FoundUpdate update, std::chrono::milliseconds timeout) {
    try {
        // Replaced only by a real find: if the offer was for 1.2 and 1.3 is out by now, 1.3 is
        // installed. With no session or no find, the offered update stays.
        if (auto fresh = co_await checkOnce(host, trySilent, timeout)) update = std::move(*fresh);
    } catch (const std::exception& e) {
        logWarn(host, "Opětovná kontrola aktualizace před stažením selhala:", e);
    }
    // Outside the try block, so that from here on errors reach the caller instead of only the log.
    bridge::UpdaterFacility* updater = host.insideHost() ? host.updater() : nullptr;
    if (!updater)
        throw bridge::UpdaterError("Aktualizace jsou dostupné jen v nainstalovaném programu.");
    co_await updater->downloadAndInstall(std::move(update));
    // Reached only once the installation has completed; an exception from it skips the restart.
    updater->restart();
}

}  // namespace stintbar::update
