// Saves the tracking state on a thread of its own (serialising it, the storage, the host's files),
// so that a large archive, a slow, locked or full storage never holds up the windows.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "ui/bridge/HostBridge.h"
#include "ui/bridge/KeyValueStorage.h"
#include "ui/core/Clock.h"
#include "ui/core/TrackerState.h"
#include "ui/store/PartsWriter.h"
#include "ui/store/StateBackend.h"

namespace stintbar::store {

class StateWriter {
public:
    using Report = std::function<void(const SaveReport&)>;  // on the writer's thread

    // A failed write is tried again after this, unless a newer state came first.
    static constexpr std::chrono::milliseconds kRetry{1000};

    // `connection` is used on the writer's thread alone, and so are the host's file commands
    // through `files` (null: no files). `report` hears every outcome of every copy.
    StateWriter(std::unique_ptr<bridge::KeyValueStorage> connection, bridge::HostBridge* files,
                Report report, std::chrono::milliseconds retry = kRetry);
    // Writes what is still waiting (one attempt), then stops.
    ~StateWriter();
    StateWriter(const StateWriter&) = delete;
    StateWriter& operator=(const StateWriter&) = delete;

    // Hands over the newest state; a state still waiting is replaced, never written after it.
    // The state is immutable and shared: handing it over copies nothing.
    void submit(std::shared_ptr<const core::TrackerState> state, core::DateKey today);
    // Waits until the newest state is written or its latest attempt failed, at most `timeout`.
    // True when nothing is waiting any more.
    bool flush(std::chrono::milliseconds timeout);

private:
    void run();

    std::unique_ptr<bridge::KeyValueStorage> m_storage;
    PartsWriter m_parts;
    Report m_report;
    std::chrono::milliseconds m_retry;

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_settled;
    struct Pending {
        std::shared_ptr<const core::TrackerState> state;
        core::DateKey today;
    };
    std::optional<Pending> m_pending;  // newest state not yet written
    bool m_fresh = false;              // m_pending not attempted yet
    bool m_writing = false;
    bool m_lastFailed = false;  // the latest attempt failed and nothing newer came since
    bool m_stopping = false;
    std::thread m_thread;
};

}  // namespace stintbar::store
