// Fetching the requests assigned to the user for the add dialog: one fetch at a time, and a
// failed fetch leaves what was shown before.
#pragma once

#include <functional>
#include <memory>

#include <qcorotask.h>

#include "ui/bridge/Lifetime.h"
#include "ui/server/Backend.h"

namespace stintbar::views {

class AssignedFetch {
public:
    // `onFetched` receives the lists of each fetch that succeeds; never after this is gone.
    AssignedFetch(server::Backend* backend, std::function<void(server::AssignableList)> onFetched);
    ~AssignedFetch();
    AssignedFetch(const AssignedFetch&) = delete;
    AssignedFetch& operator=(const AssignedFetch&) = delete;

    // Does nothing without a backend or while a fetch runs.
    QCoro::Task<> fetch();

private:
    server::Backend* m_backend;
    std::function<void(server::AssignableList)> m_onFetched;
    bool m_fetching = false;
    bridge::Lifetime m_lifetime;
};

}  // namespace stintbar::views
