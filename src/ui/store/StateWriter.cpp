// The writer of the state: one state waiting at most, the newest, written in order.
#include "ui/store/StateWriter.h"

namespace stintbar::store {

StateWriter::StateWriter(std::unique_ptr<bridge::KeyValueStorage> connection,
                         bridge::HostBridge* files, Report report, std::chrono::milliseconds retry)
    : m_storage(std::move(connection)),
      m_parts(*m_storage, files),
      m_report(std::move(report)),
      m_retry(retry) {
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

void StateWriter::submit(std::shared_ptr<const core::TrackerState> state, core::DateKey today) {
    {
        std::lock_guard lock(m_mutex);
        m_pending = Pending{std::move(state), std::move(today)};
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

        PartsWriter::Outcome outcome = m_parts.write(*job.state, job.today);
        if (m_report) {
            m_report(outcome.main);
            if (outcome.file) m_report(*outcome.file);
        }
        const bool ok = outcome.main.ok && (!outcome.file || outcome.file->ok);

        lock.lock();
        m_writing = false;
        if (ok && !m_fresh) m_pending.reset();
        m_lastFailed = !ok && !m_fresh;
        m_settled.notify_all();
        // The same state again after a pause, unless a newer one or the stop comes first.
        if (m_lastFailed && !m_stopping &&
            !m_wake.wait_for(lock, m_retry, [this] { return m_stopping || m_fresh; }))
            m_fresh = true;
    }
}

}  // namespace stintbar::store
