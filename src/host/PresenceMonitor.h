// The background thread that reports the user's presence to the views once a second.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "common/Payload.h"

namespace stintbar::host {

struct PresenceFigures {
    std::uint64_t idleSeconds = 0;  // since the last keyboard or mouse input
    std::uint64_t awaySeconds = 0;  // of the away period going on now; 0 while present
};

class PresenceMonitor {
public:
    using Emit = std::function<void(const std::string& event, Payload payload)>;
    using Probe = std::function<PresenceFigures()>;

    // There is no probe of input or of the screen lock yet: both figures are 0.
    static PresenceFigures noProbe() { return {}; }

    // `emit` is called on the monitor's thread and must be safe there (EventBus::emitEvent is).
    explicit PresenceMonitor(Emit emit, Probe probe = &noProbe,
                             std::chrono::milliseconds period = std::chrono::seconds(1));
    ~PresenceMonitor();
    PresenceMonitor(const PresenceMonitor&) = delete;
    PresenceMonitor& operator=(const PresenceMonitor&) = delete;

    // Starts the thread; throws std::system_error when it cannot be started.
    void start();

private:
    void run();

    Emit m_emit;
    Probe m_probe;
    std::chrono::milliseconds m_period;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopping = false;
    std::thread m_thread;
};

}  // namespace stintbar::host
