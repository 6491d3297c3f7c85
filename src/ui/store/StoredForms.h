// The stored forms of the tracking state: the working part, written on every save, and the archive
// of finished requests, written only when it changes and named from the working part.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "ui/core/TrackerState.h"

namespace stintbar::store {

// Two slots per place (the storage, the data folder): a new archive always goes into the slot
// that no stored working copy names, so a crash between the archive's write and the working
// part's leaves the working part with the archive it names.
inline constexpr int kArchiveSlots = 2;
inline constexpr const char* kArchiveKeys[kArchiveSlots] = {"stintbar.state.v1.archive.0",
                                                            "stintbar.state.v1.archive.1"};

// What a working copy says about its archive: where it was written and what it holds. The hash
// identifies the very text, so an archive found in another slot or place is taken only when it
// is that one, and a damaged one is never taken.
struct ArchiveRef {
    int slot = 0;
    std::size_t entries = 0;
    std::string hash;
    bool operator==(const ArchiveRef&) const = default;
};

// The archive's text: the JSON list of the history entries, as the whole state holds it.
std::string archiveText(const core::SharedList<core::HistoryEntry>& history);
// FNV-1a (64 bits) of the text, as 16 hexadecimal digits.
std::string textHash(std::string_view text);

// The working part: the state's JSON without `history`, with `archive` naming the archive when
// there is one (an empty archive is not stored; a working part without `archive` and without
// `history` has none). Readers of every earlier form take it as a state with an empty history.
std::string workingText(const core::TrackerState& state, const std::optional<ArchiveRef>& archive);

// The archive a stored copy names; nullopt for a copy that names none (every earlier form holds
// its history itself). A reference that cannot be read names an archive nobody can find.
std::optional<ArchiveRef> archiveRefOf(const nlohmann::json& copy);

// Whether the request list names the same requests (by identifier, in order) as the other.
bool sameRequests(const core::TrackerState& a, const core::TrackerState& b);

}  // namespace stintbar::store
