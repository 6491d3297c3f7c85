// The add dialog's fetch of the assigned requests.
#include "ui/views/add/AssignedFetch.h"

namespace stintbar::views {

AssignedFetch::AssignedFetch(server::Backend* backend,
                             std::function<void(server::AssignableList)> onFetched)
    : m_backend(backend), m_onFetched(std::move(onFetched)) {}

AssignedFetch::~AssignedFetch() = default;

QCoro::Task<> AssignedFetch::fetch() {
    if (!m_backend || m_fetching) co_return;
    const auto alive = m_lifetime.watch();
    m_fetching = true;
    server::AssignableList lists;
    bool ok = false;
    try {
        lists = co_await m_backend->fetchAssignable();
        ok = true;
    } catch (const std::exception&) {
        // The columns stay empty; adding by number still works.
    }
    if (!alive) co_return;
    m_fetching = false;
    if (ok && m_onFetched) m_onFetched(std::move(lists));
}

}  // namespace stintbar::views
