// Where the owner loads its state from and saves it to.
#pragma once

#include <qcorotask.h>

#include "ui/core/TrackerState.h"
#include "ui/store/LoadResult.h"

namespace stintbar::store {

class StateBackend {
public:
    virtual ~StateBackend() = default;
    virtual QCoro::Task<LoadResult> load() = 0;
    // Stores the state; never fails towards the caller. The writes have been issued when it
    // returns.
    virtual void save(const core::TrackerState& state) = 0;
};

}  // namespace stintbar::store
