// Whether saving has been failing long enough to tell the user, and why.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "ui/bridge/KeyValueStorage.h"
#include "ui/store/StateBackend.h"

namespace stintbar::store {

// What the user is told while saving fails: the kind of failure and the storage's own words.
struct SaveTrouble {
    bridge::StorageFailure failure = bridge::StorageFailure::Other;
    std::string detail;
    bool operator==(const SaveTrouble&) const = default;
};

// The window event's payload, and back; a payload that is no trouble reads as nullopt.
nlohmann::json saveTroubleJson(const std::optional<SaveTrouble>& trouble);
std::optional<SaveTrouble> saveTroubleFromJson(const nlohmann::json& value);

// The banner's Czech text for a trouble.
std::string saveTroubleMessage(const SaveTrouble& trouble);
inline constexpr const char* kSaveTroubleTitle = "Naběhaný čas se neukládá";

// The two copies' latest outcomes. A copy is failing from its last successful write (or the first
// report, when none succeeded yet) until its next successful one: that is how long the time
// tracked since has not been stored. The main copy's trouble is told before the state file's.
class SaveHealth {
public:
    void report(const SaveReport& report, std::int64_t nowMs);
    // Some copy is failing now: since when (the earliest of the two).
    std::optional<std::int64_t> failingSinceMs() const;
    // The trouble to tell at `nowMs`: a copy that has been failing for at least `afterMs`.
    std::optional<SaveTrouble> troubleAt(std::int64_t nowMs, std::int64_t afterMs) const;

private:
    struct Copy {
        std::optional<std::int64_t> storedMs;  // the last successful write
        std::optional<std::int64_t> failingSinceMs;
        SaveTrouble last;
    };
    Copy m_main;
    Copy m_file;
};

}  // namespace stintbar::store
