// The presence report: "idle-secs", then "away-secs", about once a second for the life of the
// program, on a turn of the event loop that comes anyway.
#include "host/PresenceMonitor.h"

#include <QAbstractEventDispatcher>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QObject>
#include <QTimer>

#include "host/IdleWatch.h"
#include "host/log/Log.h"
#include "wire/WireNames.h"

namespace stintbar::host {

namespace {
Q_LOGGING_CATEGORY(lcPresence, log::kAppTarget)
}  // namespace

// The event loop's turns and the report's own timer, for the day no turn comes in time.
class PresenceMonitor::Turns : public QObject {
public:
    QElapsedTimer sinceReport;
    QTimer latest;
    bool reporting = false;
    bool lastOnOwnWake = false;
};

PresenceMonitor::Probe PresenceMonitor::platformProbe(IdleSourceListener idleSource) {
    std::unique_ptr<IdleProbe> idle = makeIdleProbe(idleSource);
    auto period = std::make_shared<AwayPeriod>();
    std::shared_ptr<QObject> away = makeAwayProbe(period);
    std::shared_ptr<IdleWatch> watch;
    if (idle) {
        watch = std::make_shared<IdleWatch>(std::move(idle));
        watch->start();
    } else {
        // A probe that exists says itself, once, why it cannot measure.
        qCWarning(lcPresence,
                  "presence: no measure of keyboard and mouse idleness here; idle time is "
                  "reported as 0");
        if (idleSource) idleSource({});
    }
    return [watch, period, away] {
        PresenceFigures figures;
        if (watch) figures.idleSeconds = watch->idleSeconds().value_or(0);
        figures.awaySeconds = period->round();
        return figures;
    };
}

PresenceMonitor::PresenceMonitor(Emit emitEvent, Probe probe, std::chrono::milliseconds period)
    : m_emit(std::move(emitEvent)), m_probe(std::move(probe)), m_period(period) {}

PresenceMonitor::~PresenceMonitor() = default;

void PresenceMonitor::start() {
    m_turns = std::make_unique<Turns>();
    m_turns->latest.setSingleShot(true);
    m_turns->latest.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_turns->latest, &QTimer::timeout, m_turns.get(), [this] { report(true); });
    // Every turn of the loop passes one of the two: before it waits, or when it goes on without.
    if (QAbstractEventDispatcher* loop = QAbstractEventDispatcher::instance()) {
        QObject::connect(loop, &QAbstractEventDispatcher::aboutToBlock, m_turns.get(),
                         [this] { onTurn(); });
        QObject::connect(loop, &QAbstractEventDispatcher::awake, m_turns.get(),
                         [this] { onTurn(); });
    }
    m_turns->sinceReport.start();
    m_turns->latest.start(static_cast<int>(static_cast<double>(m_period.count()) * kLatestShare));
}

void PresenceMonitor::onTurn() {
    if (m_turns->reporting) return;
    const double share = m_turns->lastOnOwnWake ? kEarliestAfterOwnWakeShare : kEarliestShare;
    if (static_cast<double>(m_turns->sinceReport.elapsed()) >=
        static_cast<double>(m_period.count()) * share)
        report(false);
}

void PresenceMonitor::report(bool ownWake) {
    if (m_turns->reporting) return;
    m_turns->reporting = true;
    m_turns->lastOnOwnWake = ownWake;
    m_turns->sinceReport.restart();
    m_turns->latest.start(static_cast<int>(static_cast<double>(m_period.count()) * kLatestShare));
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
    m_turns->reporting = false;
}

}  // namespace stintbar::host
