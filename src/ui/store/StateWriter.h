// Writes the main copy of the tracking state on a thread of its own, so that a slow, locked or
// full storage never holds up the windows.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "ui/bridge/KeyValueStorage.h"
#include "ui/core/Clock.h"

namespace stintbar::store {

// How one write of the main copy went.
struct WriteOutcome {
    bool ok = true;
    bridge::StorageFailure failure = bridge::StorageFailure::Other;
    std::string detail;  // the storage's own description of a failure
};

// Writes `text` as the main copy, first moving the previous main text to the backup when it
// differs and holds a state (a broken copy never spreads to the backup). `knownGood` is text that
// this program wrote itself: when the previous text is that, it is not parsed again. Throws
// bridge::StorageError.
void storeMainCopy(bridge::KeyValueStorage& storage, const std::string& text,
                   const core::DateKey& today, const std::string* knownGood = nullptr);

class StateWriter {
public:
    using Report = std::function<void(const WriteOutcome&)>;  // on the writer's thread

    // A failed write is tried again after this, unless a newer state came first.
    static constexpr std::chrono::milliseconds kRetry{1000};

    // `connection` is used on the writer's thread alone. `report` hears every outcome.
    StateWriter(std::unique_ptr<bridge::KeyValueStorage> connection, Report report,
                std::chrono::milliseconds retry = kRetry);
    // Writes what is still waiting (one attempt), then stops.
    ~StateWriter();
    StateWriter(const StateWriter&) = delete;
    StateWriter& operator=(const StateWriter&) = delete;

    // Hands over the newest text; a text still waiting is replaced, never written after it.
    void submit(std::string text, core::DateKey today);
    // Waits until the newest text is written or its latest attempt failed, at most `timeout`.
    // True when nothing is waiting any more.
    bool flush(std::chrono::milliseconds timeout);

private:
    void run();

    std::unique_ptr<bridge::KeyValueStorage> m_storage;
    Report m_report;
    std::chrono::milliseconds m_retry;

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_settled;
    struct Pending {
        std::string text;
        core::DateKey today;
    };
    std::optional<Pending> m_pending;  // newest text not yet written
    bool m_fresh = false;              // m_pending not attempted yet
    bool m_writing = false;
    bool m_lastFailed = false;  // the latest attempt failed and nothing newer came since
    bool m_stopping = false;
    std::string m_written;  // the last text written, known to hold a state
    std::thread m_thread;
};

}  // namespace stintbar::store
