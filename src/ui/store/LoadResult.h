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
};

}  // namespace stintbar::store
