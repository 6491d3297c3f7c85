// The outcome of loading the saved tracking state.
#pragma once

#include <optional>
#include <string>

#include "ui/core/TrackerState.h"

namespace stintbar::store {

struct LoadResult {
    std::optional<core::TrackerState> state;  // nullopt: nothing could be read
    std::optional<std::string> recovered;     // "file" or "backup" when a fallback copy supplied it
    bool corrupted = false;                   // the main copy was present but unreadable
    // The archive of finished requests that the loaded copy names was found nowhere: the state
    // holds an older archive, or none (its requests and their time are as stored).
    bool archiveLost = false;
};

}  // namespace stintbar::store
