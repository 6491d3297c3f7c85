// Reads a stored archive of finished requests entry by entry, without building the whole text as
// one JSON value: at 10,000 entries that value took megabytes that the heap kept afterwards.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/core/TrackerState.h"

namespace stintbar::store {

// The entries of an archive text (a JSON list), each read as the whole state's history entries
// are (an entry that cannot be one is dropped and described in `problems`). Nullopt when the text
// is not a JSON list or nests deeper than kMaxJsonDepth.
std::optional<std::vector<core::HistoryEntry>> readArchive(
    std::string_view text, std::vector<std::string>* problems = nullptr);

}  // namespace stintbar::store
