// The name refresh: which numbers, concurrent lookups, one "applyNameUpdates" with what came back.
#include "ui/server/NameRefresh.h"

#include "wire/WireNames.h"

#include <optional>
#include <set>

#include "ui/bridge/Messages.h"
#include "ui/core/DateKeys.h"

namespace stintbar::server {

using nlohmann::json;

namespace {

// One lookup whose failure means only that this number keeps its names.
QCoro::Task<std::optional<SubRequirement>> lookupQuietly(Backend& backend, std::string tno) {
    try {
        // A refresh runs without the user asking: it never opens the browser.
        co_return co_await backend.lookupSubRequirement(std::move(tno), SignIn::SilentOnly);
    } catch (...) {
        co_return std::nullopt;
    }
}

}  // namespace

NameRefresh::NameRefresh(bridge::HostBridge& host, store::Store& store, Backend& backend,
                         AuthService& auth)
    : m_host(host), m_store(store), m_backend(backend), m_auth(auth) {}

NameRefresh::~NameRefresh() = default;

void NameRefresh::requestNameRefresh(const std::string& scope) {
    if (m_store.role() == store::StoreRole::Owner) {
        refreshNamesNow(scope);
        return;
    }
    if (m_host.insideHost()) bridge::events::refreshNames(m_host, scope);
}

std::vector<std::string> NameRefresh::numbersToRefresh(const core::TrackerState& state,
                                                       const std::string& scope,
                                                       const core::DateKey& today) {
    std::vector<std::string> numbers;
    std::set<std::string> seen;
    auto add = [&](const std::string& tno) {
        if (seen.insert(tno).second) numbers.push_back(tno);
    };
    for (const auto& r : state.requests) {
        if (r.status == core::RequestStatus::Active || r.status == core::RequestStatus::Paused)
            add(r.tno);
    }
    if (scope == kManual) {
        // Keys compare as text: "2026-12-01" >= "2026-12-01" includes the 14th day back.
        const core::DateKey since = core::shiftDateKey(today, -kHistoryDays);
        for (const auto& h : state.history) {
            if (h.completedDate >= since) add(h.tno);
        }
    }
    return numbers;
}

QCoro::Task<> NameRefresh::refreshNamesNow(std::string scope) {
    if (m_store.role() != store::StoreRole::Owner || m_inFlight || !m_host.insideHost() ||
        !m_auth.isConfigured())
        co_return;
    const auto alive = m_lifetime.watch();
    // Taken before the token is awaited, so that a second request arriving meanwhile is dropped
    // too rather than starting a parallel refresh.
    m_inFlight = true;
    struct Release {
        NameRefresh* self;
        bridge::Lifetime::Watch alive;
        ~Release() {
            if (alive) self->m_inFlight = false;
        }
    } release{this, alive};

    const std::optional<std::string> token = co_await m_auth.trySilent();
    if (!alive || !token) co_return;

    const auto numbers = numbersToRefresh(m_store.currentState(), scope, m_host.clock().today());
    if (numbers.empty()) co_return;

    // Every lookup starts before the first is awaited, so they run at the same time.
    std::vector<QCoro::Task<std::optional<SubRequirement>>> lookups;
    lookups.reserve(numbers.size());
    for (const auto& tno : numbers) lookups.push_back(lookupQuietly(m_backend, tno));

    json updates = json::array();
    for (std::size_t i = 0; i < lookups.size(); ++i) {
        const std::optional<SubRequirement> found = co_await std::move(lookups[i]);
        if (!alive) co_return;
        if (!found) continue;
        if (found->projectName.empty() && found->requirementName.empty() &&
            found->subRequirementName.empty())
            continue;
        updates.push_back({{"tno", numbers[i]},
                           {"project", found->projectName},
                           {"desc", found->requirementName},
                           {"task", found->subRequirementName}});
    }
    if (!updates.empty())
        m_store.dispatchAction(wire::action::kApplyNameUpdates, {{"updates", updates}});
}

}  // namespace stintbar::server
