// The presence report: sleep, then "idle-secs", then "away-secs", for the life of the program.
#include "host/PresenceMonitor.h"

#include <QLoggingCategory>
#include <QObject>

#include "host/log/Log.h"
#include "wire/WireNames.h"

namespace stintbar::host {

namespace {
Q_LOGGING_CATEGORY(lcPresence, log::kAppTarget)
}  // namespace

PresenceMonitor::Probe PresenceMonitor::platformProbe(IdleSourceListener idleSource) {
    std::shared_ptr<IdleProbe> idle = makeIdleProbe(idleSource);
    auto period = std::make_shared<AwayPeriod>();
    std::shared_ptr<QObject> away = makeAwayProbe(period);
    auto warned = std::make_shared<bool>(false);
    return [idle, period, away, warned, idleSource] {
        PresenceFigures figures;
        const std::optional<std::uint64_t> idleSeconds = idle ? idle->idleSeconds() : std::nullopt;
        if (idleSeconds) {
            figures.idleSeconds = *idleSeconds;
        } else if (!idle && !*warned) {
            // A probe that exists says itself, once, why it cannot measure.
            *warned = true;
            qCWarning(lcPresence,
                      "presence: no measure of keyboard and mouse idleness here; idle time is "
                      "reported as 0");
            if (idleSource) idleSource({});
        }
        figures.awaySeconds = period->round();
        return figures;
    };
}

PresenceMonitor::PresenceMonitor(Emit emitEvent, Probe probe, std::chrono::milliseconds period)
    : m_emit(std::move(emitEvent)), m_probe(std::move(probe)), m_period(period) {}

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
            m_emit(wire::event::kIdleSecs, nlohmann::json(figures.idleSeconds));
        } catch (...) {
        }
        try {
            m_emit(wire::event::kAwaySecs, nlohmann::json(figures.awaySeconds));
        } catch (...) {
        }
    }
}

}  // namespace stintbar::host
