// The background thread that reports the user's presence to the views once a second.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "common/Payload.h"
#include "host/AwayPeriod.h"

class QObject;

namespace stintbar::host {

struct PresenceFigures {
    std::uint64_t idleSeconds = 0;  // since the last keyboard or mouse input
    std::uint64_t awaySeconds = 0;  // of the away period going on now; 0 while present
};

// The platform's measure of input idleness; asked on the monitor's thread only.
class IdleProbe {
public:
    virtual ~IdleProbe() = default;
    // Whole seconds since the last keyboard or mouse input; nullopt when it cannot be read now.
    virtual std::optional<std::uint64_t> idleSeconds() = 0;
    // Empty while the measure works; once it cannot be read any more (its service answered with
    // an error or with nonsense, stopped answering, or went away), why, for the log. A lost
    // measure stays lost: the session's next source takes over.
    virtual std::string lostReason() const { return {}; }
};

// An idle figure above a year is no measure but a broken source.
inline constexpr std::uint64_t kMaxIdleMs = 365ULL * 24 * 3600 * 1000;

// Called (on any thread) whenever the session's source of idleness changes: its name, or
// empty once there is none (idle time is then reported as 0).
using IdleSourceListener = std::function<void(const std::string& source)>;

// The platform's probes (src/host/platform/<system>/), made on the event-loop thread.
// Null when the platform has no measure of idleness at all.
std::unique_ptr<IdleProbe> makeIdleProbe(IdleSourceListener listener = {});
// Listens on the event-loop thread for the platform's lock and sleep notifications and opens and
// closes away periods with them; listening ends when the object is destroyed (on that thread).
std::unique_ptr<QObject> makeAwayProbe(std::shared_ptr<AwayPeriod> period);

class PresenceMonitor {
public:
    using Emit = std::function<void(const std::string& event, Payload payload)>;
    using Probe = std::function<PresenceFigures()>;

    // Both figures 0: no idleness and no away period is ever reported.
    static PresenceFigures noProbe() { return {}; }
    // The platform's probes: idleness from its input, away periods from its lock and sleep
    // notifications and from the time the machine slept. Made on the event-loop thread; they live
    // as long as the returned function. Where idleness cannot be measured, one warning is logged
    // and the idle figure stays 0. `idleSource` hears which source measures idleness.
    static Probe platformProbe(IdleSourceListener idleSource = {});

    // `emitEvent` is called on the monitor's thread and must be safe there (EventBus::emitEvent
    // is).
    explicit PresenceMonitor(Emit emitEvent, Probe probe = &noProbe,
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
