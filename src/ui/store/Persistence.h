// Saving the tracking state in three copies and loading the best one that can be read.
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>
#include <qcorotask.h>

#include "ui/bridge/HostBridge.h"
#include "ui/core/TrackerState.h"
#include "ui/store/LoadResult.h"
#include "ui/store/StateBackend.h"

namespace stintbar::store {

inline constexpr const char* kStateKey = "stintbar.state.v1";
inline constexpr const char* kStateBackupKey = "stintbar.state.v1.bak";

enum class StoredKind { Ok, Absent, Corrupt };

struct StoredState {
    StoredKind kind = StoredKind::Absent;
    std::optional<core::TrackerState> state;  // Ok without a state: the copy holds JSON null
};

// One copy's text as a state. Text that does not parse or nests deeper than kMaxJsonDepth, and
// JSON that cannot be a state (not an object, or `requests` or `history` not a list), are
// Corrupt: the load moves on to the next copy.
// Records inside a state that cannot be read are dropped and logged.
StoredState parseStoredState(bridge::HostBridge& host, const std::string& text, const char* copy);

// One storage key: Absent when it does not exist, Corrupt when the storage fails.
StoredState readStoredState(bridge::HostBridge& host, const std::string& key);

// The host's state file, parsed; nullopt when there is none or it cannot be read or parsed.
QCoro::Task<std::optional<nlohmann::json>> readStateFile(bridge::HostBridge& host);

// Main copy, then the state file, then the backup copy.
QCoro::Task<LoadResult> loadTrackerState(bridge::HostBridge& host);

// Writes the main copy (moving the previous readable text to the backup when it differs) and the
// state file. Never fails towards the caller; every write has been issued when it returns.
void saveTrackerState(bridge::HostBridge& host, const core::TrackerState& state);

// The notice text for a load that lost or recovered data; empty when there is nothing to say.
std::string recoveryNoticeMessage(const LoadResult& result);
inline constexpr const char* kRecoveryNoticeTitle = "Stintbar — obnova dat";

// Hands the notice to the host when the load lost or recovered data.
void showRecoveryNotice(bridge::HostBridge& host, const LoadResult& result);

// Loading and saving through the three copies; the server and demo backends delegate to it.
class PersistentStateBackend : public StateBackend {
public:
    explicit PersistentStateBackend(bridge::HostBridge& host) : m_host(host) {}
    QCoro::Task<LoadResult> load() override { return loadTrackerState(m_host); }
    void save(const core::TrackerState& state) override { saveTrackerState(m_host, state); }

private:
    bridge::HostBridge& m_host;
};

}  // namespace stintbar::store
