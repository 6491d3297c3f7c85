// The report of the user's presence to the views, once a second, on the event-loop thread's turn
// that wakes it anyway (the owner's tick) rather than on a wake-up of its own.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "common/Payload.h"
#include "host/AwayPeriod.h"

class QObject;

namespace stintbar::host {

struct PresenceFigures {
    std::uint64_t idleSeconds = 0;  // since the last keyboard or mouse input
    std::uint64_t awaySeconds = 0;  // of the away period going on now; 0 while present
};

// The platform's measure of input idleness; asked on the idle watch's thread only (IdleWatch).
class IdleProbe {
public:
    virtual ~IdleProbe() = default;
    // Whole seconds since the last keyboard or mouse input; nullopt when it cannot be read now.
    // May wait for an answer (a service on the bus).
    virtual std::optional<std::uint64_t> idleSeconds() = 0;
    // A source that gives notice when its figure changes other than by the clock (input after
    // idleness, idleness after input): the descriptor that becomes readable then. It is asked
    // only then, and in between an answer above 0 grows with the clock and 0 stays 0. -1: the
    // source is asked once a period.
    virtual int noticeFd() const { return -1; }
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
    // Asked on the event-loop thread at every report: it must answer without waiting.
    using Probe = std::function<PresenceFigures()>;

    // Both figures 0: no idleness and no away period is ever reported.
    static PresenceFigures noProbe() { return {}; }
    // The platform's probes: idleness from its input (kept current by an IdleWatch thread, which
    // this starts), away periods from its lock and sleep notifications and from the time the
    // machine slept. Made on the event-loop thread; they live as long as the returned function.
    // Where idleness cannot be measured, one warning is logged and the idle figure stays 0.
    // `idleSource` hears which source measures idleness. Throws std::system_error when the
    // watch's thread cannot be started.
    static Probe platformProbe(IdleSourceListener idleSource = {});

    // `emitEvent` is called on the event-loop thread (the one that calls start()).
    explicit PresenceMonitor(Emit emitEvent, Probe probe = &noProbe,
                             std::chrono::milliseconds period = std::chrono::seconds(1));
    ~PresenceMonitor();
    PresenceMonitor(const PresenceMonitor&) = delete;
    PresenceMonitor& operator=(const PresenceMonitor&) = delete;

    // Starts the report on this thread's event loop: the first pair comes a period from now.
    void start();

    // A turn of the event loop at least this share of a period after the last report reports:
    // the owner's tick, a coarse timer of one second, comes within 5 % of its second.
    static constexpr double kEarliestShare = 0.9;
    // Without such a turn the report wakes the loop itself this share of a period after the last.
    static constexpr double kLatestShare = 1.1;
    // After a report on its own wake, a turn this share of a period later reports already: the
    // report falls in step with the tick within two periods, whatever their phase at the start.
    static constexpr double kEarliestAfterOwnWakeShare = 0.2;

private:
    class Turns;
    void onTurn();
    void report(bool ownWake);

    Emit m_emit;
    Probe m_probe;
    std::chrono::milliseconds m_period;
    std::unique_ptr<Turns> m_turns;
};

}  // namespace stintbar::host
