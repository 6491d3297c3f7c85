// The presence report: sleep, then "idle-secs", then "away-secs", for the life of the program.
#include "host/PresenceMonitor.h"

namespace stintbar::host {

PresenceMonitor::PresenceMonitor(Emit emit, Probe probe, std::chrono::milliseconds period)
    : m_emit(std::move(emit)), m_probe(std::move(probe)), m_period(period) {}

PresenceMonitor::~PresenceMonitor() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    // Joined rather than left running: the thread must not emit into a shell that is gone.
    if (m_thread.joinable()) m_thread.join();
}

void PresenceMonitor::start() {
    m_thread = std::thread(&PresenceMonitor::run, this);
}

void PresenceMonitor::run() {
    for (;;) {
        {
            // The sleep comes first: the first report arrives a period after start, and the
            // period is the sleep plus the two emissions, not a fixed clock.
            std::unique_lock lock(m_mutex);
            if (m_wake.wait_for(lock, m_period, [this] { return m_stopping; })) return;
        }
        PresenceFigures figures;
        try {
            figures = m_probe();
        } catch (...) {
            figures = {};
        }
        // A failed emission is dropped; the report goes on with the next period.
        try {
            m_emit("idle-secs", nlohmann::json(figures.idleSeconds));
        } catch (...) {
        }
        try {
            m_emit("away-secs", nlohmann::json(figures.awaySeconds));
        } catch (...) {
        }
    }
}

}  // namespace stintbar::host
