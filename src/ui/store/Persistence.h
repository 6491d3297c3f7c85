// Saving the tracking state in three copies and loading the best one that can be read.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>
#include <qcorotask.h>

class QObject;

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

// One copy's text as a state, its history as it holds it (an archive it names is not looked up).
// Text that does not parse or nests deeper than kMaxJsonDepth, and JSON that cannot be a state
// (not an object, or `requests` or `history` not a list), are Corrupt: the load moves on to the
// next copy. Records inside a state that cannot be read are dropped and logged.
StoredState parseStoredState(bridge::HostBridge& host, const std::string& text, const char* copy);

// The host's state file, parsed; nullopt when there is none or it cannot be read or parsed.
QCoro::Task<std::optional<nlohmann::json>> readStateFile(bridge::HostBridge& host);

// Main copy, then the state file, then the backup copy: the first whose archive (named by its
// hash, found in either slot of the storage or of the files) is there too. Where no copy's
// archive is found, the first readable copy with the best archive that is, and `archiveLost`.
QCoro::Task<LoadResult> loadTrackerState(bridge::HostBridge& host);

// Writes every copy at once on the caller's thread (see PartsWriter). Never fails towards the
// caller.
void saveTrackerState(bridge::HostBridge& host, const core::TrackerState& state);

// The notice text for a load that lost or recovered data; empty when there is nothing to say.
std::string recoveryNoticeMessage(const LoadResult& result);
inline constexpr const char* kRecoveryNoticeTitle = "Stintbar — obnova dat";

// Hands the notice to the host when the load lost or recovered data.
void showRecoveryNotice(bridge::HostBridge& host, const LoadResult& result);

// The kind of failure behind a system's error text (as the host's commands answer it).
bridge::StorageFailure failureOfSystemText(const std::string& text);

class StateWriter;
class PartsWriter;

// Loading and saving through the copies; the server and demo backends delegate to it. Saving
// hands the state (immutable, shared) to a thread of its own (StateWriter), which serialises it
// and writes the storage on a connection of its own and the host's files, so that neither a large
// archive nor a locked or slow storage holds up the windows. A storage without a second
// connection is written on this thread. Every write is reported to the save listener on this
// thread.
class PersistentStateBackend : public StateBackend {
public:
    explicit PersistentStateBackend(bridge::HostBridge& host);
    // Writes what still waits (one attempt) before it goes.
    ~PersistentStateBackend() override;
    QCoro::Task<LoadResult> load() override { return loadTrackerState(m_host); }
    void save(const core::TrackerState& state) override;
    void flush() override;
    void onSaveReport(SaveListener listener) override;

private:
    void startWriter();
    void report(const SaveReport& report);

    bridge::HostBridge& m_host;
    SaveListener m_listener;
    bool m_started = false;
    // Reports from the writer's thread reach this thread through it; it outlives the writer.
    std::unique_ptr<QObject> m_receiver;
    std::unique_ptr<PartsWriter> m_here;  // where there is no second connection
    std::unique_ptr<StateWriter> m_writer;
};

}  // namespace stintbar::store
