// The writer of the main copy: one text waiting at most, the newest, written in order.
#include "ui/store/StateWriter.h"

#include "common/BoundedJson.h"
#include "ui/core/TrackerState.h"
#include "ui/store/Persistence.h"

namespace stintbar::store {

namespace {
// Whether a text may go to the backup: it holds a state that a later load can use.
bool holdsState(const std::string& text, const core::DateKey& today) {
    nlohmann::json v = parseBoundedJson(text);
    return !v.is_discarded() && !v.is_null() && core::trackerStateFromJson(v, today).has_value();
}
}  // namespace

void storeMainCopy(bridge::KeyValueStorage& storage, const std::string& text,
                   const core::DateKey& today, const std::string* knownGood) {
    std::optional<std::string> previous = storage.get(kStateKey);
    if (previous && *previous != text &&
        ((knownGood && *previous == *knownGood) || holdsState(*previous, today)))
        storage.set(kStateBackupKey, *previous);
    storage.set(kStateKey, text);
}

StateWriter::StateWriter(std::unique_ptr<bridge::KeyValueStorage> connection, Report report,
                         std::chrono::milliseconds retry)
    : m_storage(std::move(connection)), m_report(std::move(report)), m_retry(retry) {
    m_thread = std::thread(&StateWriter::run, this);
}

StateWriter::~StateWriter() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void StateWriter::submit(std::string text, core::DateKey today) {
    {
        std::lock_guard lock(m_mutex);
        m_pending = Pending{std::move(text), std::move(today)};
        m_fresh = true;
        m_lastFailed = false;
    }
    m_wake.notify_all();
}

bool StateWriter::flush(std::chrono::milliseconds timeout) {
    std::unique_lock lock(m_mutex);
    m_settled.wait_for(lock, timeout,
                       [this] { return !m_writing && (!m_pending || (m_lastFailed && !m_fresh)); });
    return !m_pending;
}

void StateWriter::run() {
    std::unique_lock lock(m_mutex);
    bool lastAttemptMade = false;
    for (;;) {
        m_wake.wait(lock, [this] { return m_stopping || (m_pending && m_fresh); });
        // Once stopping, what still waits gets one attempt: the program is ending.
        if (m_stopping && (!m_pending || lastAttemptMade)) return;
        if (m_stopping) lastAttemptMade = true;
        Pending job = *m_pending;
        m_fresh = false;
        m_writing = true;
        lock.unlock();

        WriteOutcome outcome;
        try {
            storeMainCopy(*m_storage, job.text, job.today,
                          m_written.empty() ? nullptr : &m_written);
            m_written = job.text;
        } catch (const bridge::StorageError& e) {
            outcome = {false, e.failure, e.what()};
        } catch (const std::exception& e) {
            outcome = {false, bridge::StorageFailure::Other, e.what()};
        }
        if (m_report) m_report(outcome);

        lock.lock();
        m_writing = false;
        if (outcome.ok && !m_fresh) m_pending.reset();
        m_lastFailed = !outcome.ok && !m_fresh;
        m_settled.notify_all();
        // The same text again after a pause, unless a newer one or the stop comes first.
        if (m_lastFailed && !m_stopping &&
            !m_wake.wait_for(lock, m_retry, [this] { return m_stopping || m_fresh; }))
            m_fresh = true;
    }
}

}  // namespace stintbar::store
