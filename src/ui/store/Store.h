// The tracking state of one window: the owner applies actions, saves and broadcasts; a mirror
// shows what the owner last broadcast and forwards its actions.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <QObject>
#include <QTimer>
#include <qcorotask.h>

#include "ui/bridge/HostBridge.h"
#include "ui/bridge/Lifetime.h"
#include "ui/core/Actions.h"
#include "ui/core/TrackerState.h"
#include "ui/store/LoadResult.h"
#include "ui/store/SaveHealth.h"
#include "ui/store/StateBackend.h"

namespace stintbar::store {

enum class StoreRole { Owner, Mirror };

// The strip, or a window without a label, owns the state; every other window mirrors it.
StoreRole roleForLabel(const std::optional<std::string>& label);

class Store : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        // The owner's name refresh with scope "auto" or "manual".
        std::function<void(const std::string& scope)> refreshNames;
        // The notice after the main copy was lost or a fallback copy was loaded.
        std::function<void(const LoadResult&)> recoveryNotice;
        // Seconds of inactivity after which an idle run starts (from the settings).
        std::function<double()> idleThresholdSeconds;
        // The owner found no state in any of its copies, not even an unreadable one.
        std::function<void()> nothingStored;
    };

    static constexpr int kTickMs = 1000;
    static constexpr int kPeriodicSaveMs = 10000;
    static constexpr int kSaveDelayMs = 400;
    static constexpr int kNameRefreshMs = 300000;
    // Tracked time that could not be stored for this long (saving failing since the last save
    // that worked) is told to the user.
    static constexpr int kSaveTroubleAfterMs = 30000;
    // A save that failed is made again after this (the newest state, both copies).
    static constexpr int kSaveRetryMs = 2000;
    // The idle threshold when no settings are wired in: 20 minutes.
    static constexpr double kDefaultIdleThresholdSeconds = 1200;

    Store(bridge::HostBridge& host, StateBackend* backend, Hooks hooks = {},
          QObject* parent = nullptr);
    ~Store() override;

    // Starts the store in its role. The owner loads (asynchronously), then listens and runs its
    // clocks; a mirror listens for "cs:state" and asks the owner for the state.
    QCoro::Task<> start(StoreRole role);
    StoreRole role() const { return m_role; }
    bool started() const { return m_started; }

    const core::TrackerState& currentState() const { return *m_state; }
    // The window's clock (today's date key for the per-day maps).
    const core::Clock& clock() const { return m_host.clock(); }
    std::shared_ptr<const core::TrackerState> currentStatePtr() const { return m_state; }
    bridge::Subscription subscribeState(std::function<void(const core::TrackerState&)> listener);
    // While the returned handle lives, changes of the state are not told to the listeners; when
    // the last handle goes they hear the latest state once (if it changed meanwhile).
    bridge::Subscription holdNotifications();

    void setTrackerState(core::TrackerState state, bool persist = true, bool broadcast = true);
    // Owner: applies the action now. Mirror: sends it to the owner and changes nothing here.
    void dispatchAction(const std::string& name, nlohmann::json args = nlohmann::json::object());
    void scheduleSave();
    void scheduleBroadcast();
    void saveNow();
    // Waits (a bounded time) until the last save has reached the storage or failed.
    void flushSaves();

    // Saving that keeps failing: in the owner from its own saves, in a mirror as the owner last
    // told. Listeners hear every change.
    const std::optional<SaveTrouble>& saveTrouble() const { return m_saveTrouble; }
    bridge::Subscription subscribeSaveTrouble(std::function<void()> listener);
    // How long saving must fail before it is told (tests shorten it).
    void setSaveTroubleAfter(std::chrono::milliseconds after) {
        m_saveTroubleAfterMs = after.count();
    }

    // The owner's intake of the host's presence reports; a mirror ignores them.
    void onIdleSeconds(double seconds);
    void onAwaySeconds(double seconds);

    // The views' entry points: each is dispatchAction of the action of the same name, so a view
    // never needs to know whether its window owns the state.
    void togglePause();
    void snooze(double minutes);
    void pauseRow(const std::string& id);
    void resumeRow(const std::string& id);
    void setAbsolute(const std::string& id, double seconds);
    void redistribute(const std::string& id, double share);
    void redistributePair(const std::string& idA, const std::string& idB, double heldA,
                          double heldB);
    void toggleDay(const std::string& id, const core::DateKey& date);
    void adjustDayWeight(const std::string& id, const core::DateKey& date, double delta);
    void equalizeDays(const std::string& id);
    void applyIdle(double amount);
    void dismissIdle();
    void commitIdleDays(const core::DayMap& days);
    void applyAway(double amount);
    void dismissAway();
    void commitAwayDays(const core::DayMap& days);
    void commitSingle(const std::string& id, double amount, core::CommitMode mode);
    void commitBulk(const std::vector<core::CommitSelection>& selections, bool finish);
    void activate(const std::string& tno);
    void soloActivate(const std::string& tno);
    // `historyOnly`: the archive entries of the number only, never a tracked request.
    void removeByTno(const std::string& tno, bool historyOnly = false);
    void activateAssignable(const std::string& tno, const std::string& project,
                            const std::string& desc, const std::string& task = {});
    void soloRow(const std::string& id);
    void soloActivateAssignable(const std::string& tno, const std::string& project,
                                const std::string& desc, const std::string& task = {});

    // Time on its way to the server, recorded in the owner's state so that every window sees it.
    // Begin and retry ask the owner to record an attempt and wait (at most kReservationMs) until
    // this window's state shows the answer: Granted when the attempt is recorded as this one,
    // Refused when the owner kept another record of that time (or its request is gone).
    enum class Reservation { Granted, Refused, NoAnswer };
    static constexpr int kReservationMs = 5000;
    QCoro::Task<Reservation> beginSubmission(core::Submission submission);
    QCoro::Task<Reservation> retrySubmission(std::string id, std::string attempt);
    void acceptSubmission(const std::string& id);
    void dropSubmission(const std::string& id);
    void markSubmissionUncertain(const std::string& id);

    const core::IntakeCounters& intakeCounters() const { return m_counters; }

signals:
    // The current state was replaced (after the listeners ran).
    void stateReplaced();
    // The owner is about to apply an action (whether or not it changes anything).
    void actionDispatched(const QString& name);

private:
    void replaceState(std::shared_ptr<const core::TrackerState> state);
    void notifyListeners();
    void emitState();
    void onMirrorState(const Payload& payload);
    void onActionEvent(const Payload& payload);
    void logWarning(const std::string& message);
    // Waits until `judge` decides on the current state, at most kReservationMs.
    QCoro::Task<Reservation> awaitReservation(
        std::function<std::optional<Reservation>(const core::TrackerState&)> judge);
    void onSaveReport(const SaveReport& report);
    void updateSaveTrouble();
    void setSaveTrouble(std::optional<SaveTrouble> trouble);
    // A presence report held to the range of amounts of time, with a warning when it was above.
    double reportedSeconds(const char* event, double seconds);

    bridge::HostBridge& m_host;
    StateBackend* m_backend;
    Hooks m_hooks;
    StoreRole m_role = StoreRole::Mirror;
    bool m_started = false;
    std::shared_ptr<const core::TrackerState> m_state;
    std::map<int, std::function<void(const core::TrackerState&)>> m_listeners;
    int m_nextListener = 0;
    int m_holds = 0;
    bool m_notifyHeld = false;
    bool m_broadcastPending = false;
    core::IntakeCounters m_counters;
    std::int64_t m_startMs = 0;
    // The monotonic reading at the previous tick; the next one accrues the time since.
    std::int64_t m_lastTickSteadyMs = 0;

    SaveHealth m_saveHealth;
    std::optional<SaveTrouble> m_saveTrouble;
    std::int64_t m_saveTroubleAfterMs = kSaveTroubleAfterMs;
    std::map<int, std::function<void()>> m_troubleListeners;
    QTimer m_troubleTimer;
    QTimer m_retrySaveTimer;

    QTimer m_saveTimer;
    QTimer m_tickTimer;
    QTimer m_periodicSaveTimer;
    QTimer m_refreshTimer;
    std::vector<bridge::Subscription> m_subscriptions;
    bridge::Lifetime m_lifetime;
};

}  // namespace stintbar::store
