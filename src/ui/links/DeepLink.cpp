// Parsing links into the program, adding a request by number, and the owner's link intake.
#include "ui/links/DeepLink.h"

#include "ui/bridge/LogForwarding.h"
#include "ui/core/Text.h"
#include "ui/server/ApiError.h"

#include <QElapsedTimer>
#include <qcorotimer.h>

namespace stintbar::links {

QCoro::Task<server::SubRequirement> resolveByNumber(std::string text, server::AuthService* auth,
                                                    server::Backend& backend) {
    const auto number = core::parseRequestNumber(text);
    if (!number) throw RequestNumberError();
    if (auth && auth->isConfigured()) co_await auth->ensureAuthenticated();
    server::SubRequirement found =
        co_await backend.lookupSubRequirement(*number, server::SignIn::MayAsk);
    // A row without a number is refused by the owner, and a mirror would not learn of it: an
    // answer without one is a failure here, not an addition that never happens.
    if (core::trimmed(found.tno).empty()) throw server::ApiError::invalidAnswer(200);
    co_return found;
}

QCoro::Task<> activateByNumber(std::string text, server::AuthService* auth,
                               server::Backend& backend, store::Store& store) {
    const server::SubRequirement found = co_await resolveByNumber(std::move(text), auth, backend);
    store.activateAssignable(found.tno, found.projectName, found.requirementName,
                             found.subRequirementName);
}

void activateFound(store::Store& store, const std::vector<server::SubRequirement>& found) {
    bridge::Subscription held = store.holdNotifications();
    for (const server::SubRequirement& f : found)
        store.activateAssignable(f.tno, f.projectName, f.requirementName, f.subRequirementName);
}

DeepLinkIntake::DeepLinkIntake(bridge::HostBridge& host, Resolve resolve, Apply apply)
    : m_host(host), m_resolve(std::move(resolve)), m_apply(std::move(apply)) {}

DeepLinkIntake::~DeepLinkIntake() = default;

void DeepLinkIntake::start(bridge::DeepLinkFacility* facility) {
    try {
        if (!facility) throw std::runtime_error("no deep-link facility on this platform");
        m_subscription =
            facility->onLinks([this](const std::vector<std::string>& links) { handle(links); });
        handle(facility->startLinks());
    } catch (const std::exception& e) {
        logWarn(m_host, kStartWarning, e);
    }
}

void DeepLinkIntake::handle(const std::vector<std::string>& links) {
    for (const std::string& link : links) {
        auto text = parseDeepLink(link);
        if (!text) continue;
        const auto number = core::parseRequestNumber(*text);
        std::string key = number ? core::upperCased(*number) : std::string();
        if (!key.empty() && m_keys.count(key)) continue;
        if (m_queue.size() >= kMaxPending) {
            logWarn(m_host, kActivationWarning, link.substr(0, 200),
                    "too many links waiting; this one is dropped");
            continue;
        }
        if (!key.empty()) m_keys.insert(key);
        m_queue.push_back({link, std::move(*text), std::move(key)});
    }
    if (!m_busy && !m_queue.empty()) drain();
}

QCoro::Task<> DeepLinkIntake::drain() {
    const auto alive = m_lifetime.watch();
    m_busy = true;
    std::vector<server::SubRequirement> found;
    QElapsedTimer sinceApplied;
    sinceApplied.start();
    while (!m_queue.empty()) {
        Item item = std::move(m_queue.front());
        m_queue.pop_front();
        std::exception_ptr failure;
        try {
            found.push_back(co_await m_resolve(item.text));
        } catch (...) {
            failure = std::current_exception();
        }
        if (!alive) co_return;
        // Long links are cut in the log: the request number is at the start of the link.
        if (failure) logWarn(m_host, kActivationWarning, item.link.substr(0, 200), failure);
        if (!item.key.empty()) m_keys.erase(item.key);
        if (m_queue.empty() || sinceApplied.elapsed() >= kApplyEveryMs) {
            if (!found.empty() && m_apply) m_apply(found);
            found.clear();
            sinceApplied.restart();
        }
        // A lookup answered at once (the demo data) must not keep input and the tick waiting.
        if (!m_queue.empty()) {
            co_await QCoro::sleepFor(std::chrono::milliseconds(0));
            if (!alive) co_return;
        }
    }
    m_busy = false;
}

}  // namespace stintbar::links
