// Where the owner loads its state from and saves it to.
#pragma once

#include <functional>
#include <string>

#include <qcorotask.h>

#include "ui/bridge/KeyValueStorage.h"
#include "ui/core/TrackerState.h"
#include "ui/store/LoadResult.h"

namespace stintbar::store {

// How one write of one copy of the state went.
struct SaveReport {
    enum class Copy { Main, File };
    Copy copy = Copy::Main;
    bool ok = true;
    bridge::StorageFailure failure = bridge::StorageFailure::Other;
    std::string detail;  // the storage's or the system's description of a failure
};

class StateBackend {
public:
    using SaveListener = std::function<void(const SaveReport&)>;

    virtual ~StateBackend() = default;
    virtual QCoro::Task<LoadResult> load() = 0;
    // Stores the state; never fails towards the caller and never waits for the storage: the
    // writes may complete after it returns, in order, the newest state winning.
    virtual void save(const core::TrackerState& state) = 0;
    // Waits (a bounded time) until the last state handed to save has been written or has failed.
    virtual void flush() {}
    // Hears how each write went, on the thread that saves; one listener.
    virtual void onSaveReport(SaveListener) {}
};

}  // namespace stintbar::store
