// The deep-link facility of the program: the links of its start and those that a second start
// hands over, for the owner window's link intake.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <QTimer>

#include "ui/bridge/DeepLinkFacility.h"
#include "ui/bridge/Lifetime.h"

namespace stintbar::app {

class DeepLinkAdapter final : public bridge::DeepLinkFacility {
public:
    explicit DeepLinkAdapter(std::vector<std::string> startLinks = {})
        : m_startLinks(std::move(startLinks)) {}

    std::vector<std::string> startLinks() override { return m_startLinks; }
    bridge::Subscription onLinks(LinksHandler handler) override {
        const int id = m_next++;
        m_handlers.emplace(id, std::move(handler));
        // Links that came before anyone listened follow on the next turn, after the start links.
        if (!m_early.empty()) {
            QTimer::singleShot(0, m_lifetime.context(),
                               [this] { deliver(std::exchange(m_early, {})); });
        }
        return bridge::Subscription(m_lifetime.guard([this, id] { m_handlers.erase(id); }));
    }
    // Hands arriving links to every listener, in the order they arrived.
    // Links that arrive before the owner listens (while it loads) are kept for it, up to a bound.
    void deliver(const std::vector<std::string>& links) {
        if (m_handlers.empty()) {
            for (const auto& link : links) {
                if (m_early.size() < kMaxEarlyLinks) m_early.push_back(link);
            }
            return;
        }
        auto handlers = m_handlers;
        for (auto& [id, handler] : handlers) {
            if (m_handlers.count(id)) handler(links);
        }
    }

    static constexpr std::size_t kMaxEarlyLinks = 1000;

private:
    std::vector<std::string> m_startLinks;
    std::vector<std::string> m_early;
    std::map<int, LinksHandler> m_handlers;
    int m_next = 0;
    bridge::Lifetime m_lifetime;
};

}  // namespace stintbar::app
