// Owner/mirror store of the tracking state and its cross-window sync.
#include "ui/store/Store.h"

#include "wire/WireNames.h"

#include <algorithm>

#include "common/BoundedJson.h"
#include "ui/bridge/Messages.h"
#include "ui/core/Bounds.h"
#include "ui/core/RequestId.h"
#include "ui/core/Selectors.h"
#include "ui/core/SubmissionActions.h"

#include <chrono>

#include <qcorosignal.h>

namespace stintbar::store {

using core::TrackerState;
using nlohmann::json;

namespace {
// Given to Payload::shared in emitState beside the state itself, so the payload has both the
// native object and a way to its JSON form; onMirrorState takes the native one when it can.
json stateJson(const TrackerState& s) {
    return core::toJson(s);
}
}  // namespace

StoreRole roleForLabel(const std::optional<std::string>& label) {
    return (!label || *label == wire::label(wire::Window::Strip)) ? StoreRole::Owner
                                                                  : StoreRole::Mirror;
}

// Sets the timers up but starts none of them: start does that for the owner once its state is
// loaded. Until then the role is Mirror, so scheduleSave, saveNow and scheduleBroadcast do
// nothing. m_state points to the initial state from the beginning, so currentState can be read
// before start.
Store::Store(bridge::HostBridge& host, StateBackend* backend, Hooks hooks, QObject* parent)
    : QObject(parent),
      m_host(host),
      m_backend(backend),
      m_hooks(std::move(hooks)),
      m_state(std::make_shared<const TrackerState>(core::initialTrackerState())) {
    m_saveTimer.setSingleShot(true);
    m_saveTimer.setInterval(kSaveDelayMs);
    connect(&m_saveTimer, &QTimer::timeout, this, &Store::saveNow);
    m_tickTimer.setInterval(kTickMs);
    // The tick takes the same way as a user's action, so the accrued time is applied, logged,
    // saved and broadcast by the one path in dispatchAction.
    connect(&m_tickTimer, &QTimer::timeout, this, [this] { dispatchAction(wire::action::kTick); });
    m_periodicSaveTimer.setInterval(kPeriodicSaveMs);
    // Goes through the save delay too: fired at 10.0 s it hands the state over at 10.4 s, or later
    // if another change restarts the delay.
    connect(&m_periodicSaveTimer, &QTimer::timeout, this, &Store::scheduleSave);
    m_retrySaveTimer.setSingleShot(true);
    m_retrySaveTimer.setInterval(kSaveRetryMs);
    connect(&m_retrySaveTimer, &QTimer::timeout, this, &Store::saveNow);
    m_troubleTimer.setSingleShot(true);
    // Has no interval of its own; updateSaveTrouble works out the remaining time at each start.
    connect(&m_troubleTimer, &QTimer::timeout, this, &Store::updateSaveTrouble);
    m_refreshTimer.setInterval(kNameRefreshMs);
    connect(&m_refreshTimer, &QTimer::timeout, this, [this] {
        if (m_hooks.refreshNames) m_hooks.refreshNames("auto");
    });
}

Store::~Store() = default;

// The listener is not called on subscribing, so a caller that needs the present state reads
// currentState as well. The ids grow and the map is ordered by them, so listeners run in the order
// in which they subscribed.
bridge::Subscription Store::subscribeState(std::function<void(const TrackerState&)> listener) {
    int id = m_nextListener++;
    m_listeners.emplace(id, std::move(listener));
    return bridge::Subscription(m_lifetime.guard([this, id] { m_listeners.erase(id); }));
}

// Handles are counted, so they may overlap: with two alive and three changes made, the listeners
// run once, when the second handle goes. The signal stateReplaced is held back as well, so a
// waiting awaitReservation does not wake during a hold.
bridge::Subscription Store::holdNotifications() {
    ++m_holds;
    return bridge::Subscription(m_lifetime.guard([this] {
        // The decrement stands first in the condition because it must happen whether or not a
        // change is waiting to be told.
        if (--m_holds > 0 || !m_notifyHeld) return;
        // Cleared before the listeners run: one of them may take a new hold and change the state,
        // and that change has to set the flag again.
        m_notifyHeld = false;
        notifyListeners();
    }));
}

// After construction m_state changes here alone, and as a whole: whoever took currentStatePtr
// earlier keeps the old, unchanged state. During a hold the new state is already in place for
// currentState; the telling alone waits.
void Store::replaceState(std::shared_ptr<const TrackerState> state) {
    m_state = std::move(state);
    if (m_holds > 0) {
        m_notifyHeld = true;
        return;
    }
    notifyListeners();
}

void Store::notifyListeners() {
    // A listener may unsubscribe itself (or others) while being notified.
    auto listeners = m_listeners;
    for (auto& [id, listener] : listeners) {
        // The copy still contains listeners erased during this round, whose owners may be gone, so
        // the live map decides. A listener added during the round is first called at the next
        // change.
        if (m_listeners.count(id)) listener(*m_state);
    }
    // Wakes awaitReservation, which judges the new state.
    emit stateReplaced();
}

// Both flags count in the owner alone; in a mirror the state changes just in this window. The
// state is replaced first, and the delayed save and the queued broadcast read m_state when they
// run, so they carry the newest state and not necessarily this one.
void Store::setTrackerState(TrackerState state, bool persist, bool broadcast) {
    replaceState(std::make_shared<const TrackerState>(std::move(state)));
    if (m_role != StoreRole::Owner) return;
    if (persist) scheduleSave();
    if (broadcast) scheduleBroadcast();
}

void Store::scheduleSave() {
    if (m_role != StoreRole::Owner) return;
    m_saveTimer.start();  // restarts a pending save: 400 ms after the last change
}

void Store::saveNow() {
    // The pending delayed save would hand over the same state a second time.
    m_saveTimer.stop();
    if (m_role == StoreRole::Owner && m_backend) m_backend->save(*m_state);
}

void Store::flushSaves() {
    if (m_role == StoreRole::Owner && m_backend) m_backend->flush();
}

bridge::Subscription Store::subscribeSaveTrouble(std::function<void()> listener) {
    int id = m_nextListener++;
    m_troubleListeners.emplace(id, std::move(listener));
    return bridge::Subscription(m_lifetime.guard([this, id] { m_troubleListeners.erase(id); }));
}

void Store::onSaveReport(const SaveReport& report) {
    // Has to be read before the report goes into m_saveHealth, which may start or end the run of
    // failures; otherwise the first failure of a run could not be told from the later ones.
    const bool wasFailing = m_saveHealth.failingSinceMs().has_value();
    m_saveHealth.report(report, m_host.clock().steadyMs());
    // One line for each run of failures: the writer tries again every second.
    if (!report.ok && !wasFailing)
        logWarning(std::string(report.copy == SaveReport::Copy::Main ? "state not stored: "
                                                                     : "state file not written: ") +
                   report.detail);
    // The program keeps trying: the state of that moment, in both copies.
    if (!report.ok && !m_retrySaveTimer.isActive()) m_retrySaveTimer.start();
    // Runs after successes too, since a success can be what ends the trouble. The retry timer
    // above is left alone while it runs, so when both copies of one save fail, the second report
    // does not put the retry off.
    updateSaveTrouble();
}

void Store::updateSaveTrouble() {
    const std::int64_t now = m_host.clock().steadyMs();
    setSaveTrouble(m_saveHealth.troubleAt(now, m_saveTroubleAfterMs));
    // Failing, but not yet for long enough: look again when it will have been.
    if (auto since = m_saveHealth.failingSinceMs(); since && !m_saveTrouble) {
        // With failures since 100000, a limit of 30000 and now at 112000, the timer is set to
        // 18000 ms and then calls this method again. A moment already past gives 0, and the upper
        // bound of one day keeps the value within the int that QTimer takes.
        m_troubleTimer.start(static_cast<int>(
            std::clamp<std::int64_t>(*since + m_saveTroubleAfterMs - now, 0, 24 * 3600 * 1000)));
    } else {
        // Either nothing is failing or the trouble has been told already; in both cases there is
        // no later moment to wait for.
        m_troubleTimer.stop();
    }
}

// Shared by both roles: the owner comes here from its own save reports, a mirror from the owner's
// event. Logging and sending on are the owner's part, so a mirror does not echo what it was told.
void Store::setSaveTrouble(std::optional<SaveTrouble> trouble) {
    // updateSaveTrouble runs at each report, so this test keeps an unchanged condition from being
    // logged, sent and told again.
    if (trouble == m_saveTrouble) return;
    if (m_role == StoreRole::Owner) {
        if (trouble && !m_saveTrouble)
            logWarning("nothing stored for " + std::to_string(m_saveTroubleAfterMs / 1000) +
                       " s; the user is told");
        else if (!trouble)
            m_host.log(bridge::LogLevel::Info, "saving works again", std::string("store"));
    }
    // Stored after the log lines, which compare the old value with the new, and before the event
    // and the listeners, which read the new one.
    m_saveTrouble = std::move(trouble);
    if (m_role == StoreRole::Owner && m_host.insideHost())
        bridge::events::saveTrouble(m_host, saveTroubleJson(m_saveTrouble));
    auto listeners = m_troubleListeners;
    for (auto& [id, listener] : listeners) {
        if (m_troubleListeners.count(id)) listener();
    }
}

// Several changes before the event loop runs again lead to one broadcast: the first queues
// emitState, the others find the flag set, and emitState sends the state as it is by then.
void Store::scheduleBroadcast() {
    if (m_role != StoreRole::Owner || !m_host.insideHost() || m_broadcastPending) return;
    m_broadcastPending = true;
    QMetaObject::invokeMethod(this, &Store::emitState, Qt::QueuedConnection);
}

void Store::emitState() {
    // Cleared before sending, so a change made in the course of the sending queues a broadcast of
    // its own.
    m_broadcastPending = false;
    bridge::events::state(m_host, Payload::shared<TrackerState>(m_state, &stateJson));
}

// In the owner the action is applied before this returns. In a mirror it leaves as an event,
// arrives at the owner's onActionEvent, and its effect comes back with a later broadcast.
// Arguments that are not an object are replaced by an empty one, so what follows can look up keys.
void Store::dispatchAction(const std::string& name, json args) {
    if (!args.is_object()) args = json::object();
    if (m_role != StoreRole::Owner) {
        if (m_host.insideHost()) bridge::events::action(m_host, name, std::move(args));
        return;
    }
    emit actionDispatched(QString::fromStdString(name));
    core::ActionContext context;
    context.nowMs = m_host.clock().nowMs();
    context.today = m_host.clock().today();
    // The same counters serve the idle and away reports, so actions and reports work on one record
    // of the intake.
    context.counters = &m_counters;
    if (name == wire::action::kTick) {
        // The monotonic clock stands still while the machine sleeps and goes on while this thread
        // is blocked or stopped: the tick accrues exactly the time that passed awake, however late
        // its timer came. A wall-clock step changes only the day the seconds land on.
        const std::int64_t steady = m_host.clock().steadyMs();
        // If the last tick read 5000 and this one reads 8500, 3.5 seconds are accrued, not the
        // nominal one.
        context.elapsedSeconds =
            static_cast<double>(std::max<std::int64_t>(0, steady - m_lastTickSteadyMs)) / 1000.0;
        // Moved on before the action is applied: a tick that changes nothing still uses up its
        // interval, and the next one does not count that time again.
        m_lastTickSteadyMs = steady;
    }
    context.newId = [this] { return core::newRequestId(m_host.clock().nowMs(), m_startMs); };
    std::vector<std::string> warnings;
    context.warnings = &warnings;
    std::string error;
    auto outcome = core::applyAction(*m_state, name, args, context, &error);
    for (const auto& w : warnings) logWarning("action " + name + ": " + w);
    // No outcome means that the state stays as it is. With an error text the action is logged as
    // ignored; without one it simply had nothing to change.
    if (!outcome) {
        if (!error.empty()) logWarning("action " + name + " ignored: " + error);
        return;
    }
    // An action that asks to be saved at once skips the 400 ms delay: persist is passed as false
    // so that no delayed save starts, and saveNow runs after the state is replaced, since it hands
    // over m_state.
    const bool atOnce = outcome->saveAtOnce;
    setTrackerState(std::move(outcome->state), outcome->persist && !atOnce, outcome->broadcast);
    if (atOnce) saveNow();
}

double Store::reportedSeconds(const char* event, double seconds) {
    if (seconds > core::kMaxSeconds) {
        // The numbers are formatted through json because its dump gives the short form of a
        // double, where std::to_string would print six decimals.
        logWarning(std::string(event) + " " + json(seconds).dump() + " held to " +
                   json(core::kMaxSeconds).dump());
        return core::kMaxSeconds;
    }
    return seconds;
}

void Store::onIdleSeconds(double seconds) {
    if (m_role != StoreRole::Owner) return;
    seconds = reportedSeconds(wire::event::kIdleSecs, seconds);
    // Asked anew at each report, so a changed setting takes effect with the next one.
    const double threshold = m_hooks.idleThresholdSeconds ? m_hooks.idleThresholdSeconds()
                                                          : kDefaultIdleThresholdSeconds;
    // No result means nothing changed, and nobody is told. A change is broadcast but starts no
    // save of its own; it reaches the storage with the next save, which takes the whole state.
    if (auto next =
            core::applyIdleReport(*m_state, m_counters, seconds, threshold, m_host.clock().today()))
        setTrackerState(std::move(*next), false, true);
}

void Store::onAwaySeconds(double seconds) {
    if (m_role != StoreRole::Owner) return;
    seconds = reportedSeconds(wire::event::kAwaySecs, seconds);
    if (auto next = core::applyAwayReport(*m_state, m_counters, seconds, m_host.clock().today()))
        setTrackerState(std::move(*next), false, true);
}

// From here on the wrappers turn their arguments into JSON, since in a mirror they travel to the
// owner as an event. The key names are the contract with core::applyAction, so a key renamed here
// has to be renamed there. In a mirror currentState still shows the old state when the call
// returns.
void Store::togglePause() {
    dispatchAction(wire::action::kTogglePause);
}
void Store::snooze(double minutes) {
    dispatchAction(wire::action::kSnooze, {{"minutes", minutes}});
}
void Store::pauseRow(const std::string& id) {
    dispatchAction(wire::action::kPauseRow, {{"id", id}});
}
void Store::resumeRow(const std::string& id) {
    dispatchAction(wire::action::kResumeRow, {{"id", id}});
}
void Store::setAbsolute(const std::string& id, double seconds) {
    dispatchAction(wire::action::kSetAbsolute, {{"id", id}, {"seconds", seconds}});
}
void Store::redistribute(const std::string& id, double share) {
    dispatchAction(wire::action::kRedistribute, {{"id", id}, {"share", share}});
}
void Store::redistributePair(const std::string& idA, const std::string& idB, double heldA,
                             double heldB) {
    dispatchAction(wire::action::kRedistributePair,
                   {{"idA", idA}, {"idB", idB}, {"heldA", heldA}, {"heldB", heldB}});
}
void Store::toggleDay(const std::string& id, const core::DateKey& date) {
    dispatchAction(wire::action::kToggleDay, {{"id", id}, {"date", date}});
}
void Store::adjustDayWeight(const std::string& id, const core::DateKey& date, double delta) {
    dispatchAction(wire::action::kAdjustDayWeight, {{"id", id}, {"date", date}, {"delta", delta}});
}
void Store::equalizeDays(const std::string& id) {
    dispatchAction(wire::action::kEqualizeDays, {{"id", id}});
}
void Store::applyIdle(double amount) {
    dispatchAction(wire::action::kApplyIdle, {{"amount", amount}});
}
void Store::dismissIdle() {
    dispatchAction(wire::action::kDismissIdle);
}
// The day map and, below, the commit mode and the selections are put in their JSON form here, as
// the arguments cannot hold the C++ types.
void Store::commitIdleDays(const core::DayMap& days) {
    dispatchAction(wire::action::kCommitIdleDays, {{"days", core::toJson(days)}});
}
void Store::applyAway(double amount) {
    dispatchAction(wire::action::kApplyAway, {{"amount", amount}});
}
void Store::dismissAway() {
    dispatchAction(wire::action::kDismissAway);
}
void Store::commitAwayDays(const core::DayMap& days) {
    dispatchAction(wire::action::kCommitAwayDays, {{"days", core::toJson(days)}});
}
void Store::commitSingle(const std::string& id, double amount, core::CommitMode mode) {
    dispatchAction(wire::action::kCommitSingle,
                   {{"id", id}, {"amount", amount}, {"mode", core::commitModeName(mode)}});
}
void Store::commitBulk(const std::vector<core::CommitSelection>& selections, bool finish) {
    dispatchAction(wire::action::kCommitBulk,
                   {{"selections", core::commitSelectionsJson(selections)}, {"finish", finish}});
}
QCoro::Task<Store::Reservation> Store::beginSubmission(core::Submission submission) {
    const std::string id = submission.id;
    const std::string attempt = submission.attempt;
    std::vector<std::string> requestIds;
    for (const auto& sel : submission.selections) requestIds.push_back(sel.id);
    // In the owner the attempt is judged as soon as this returns, so the first look in
    // awaitReservation can settle it. In a mirror the first look may still see the state from
    // before the request.
    dispatchAction(wire::action::kBeginSubmission, {{"submission", core::toJson(submission)}});
    return awaitReservation(
        [id, attempt, requestIds](const TrackerState& s) -> std::optional<Reservation> {
            // A record with this id settles the matter: if it carries another attempt, that one
            // holds the time and this caller must not send.
            if (const core::Submission* mine = core::findSubmission(s, id))
                return mine->attempt == attempt ? Reservation::Granted : Reservation::Refused;
            for (const auto& requestId : requestIds) {
                // Without a record of its own, the submission is refused as soon as one of its
                // requests is covered by another submission or no longer exists; a single such
                // request is enough.
                if (core::submissionCovering(s, requestId)) return Reservation::Refused;
                if (!core::findRequest(s, requestId)) return Reservation::Refused;
            }
            // The requests are there and free, so the owner has not answered yet: keep waiting.
            return std::nullopt;
        });
}

QCoro::Task<Store::Reservation> Store::retrySubmission(std::string id, std::string attempt) {
    // If the record holds attempt A, marked uncertain, and this call asks for B, the judge waits
    // while A is still uncertain, grants when B appears, and refuses when the record is gone or
    // carries another attempt that is not uncertain.
    dispatchAction(wire::action::kRetrySubmission, {{"submission", id}, {"attempt", attempt}});
    return awaitReservation([id, attempt](const TrackerState& s) -> std::optional<Reservation> {
        const core::Submission* sub = core::findSubmission(s, id);
        if (!sub) return Reservation::Refused;
        if (sub->attempt == attempt) return Reservation::Granted;
        // Still the last attempt's record: the owner's answer has not arrived yet.
        if (sub->uncertain) return std::nullopt;
        return Reservation::Refused;
    });
}

// The judge is taken by value because it must live in the coroutine's frame across the waits. The
// current state is judged before the first wait, so an answer that is already there costs no time.
QCoro::Task<Store::Reservation> Store::awaitReservation(
    std::function<std::optional<Reservation>(const TrackerState&)> judge) {
    const auto alive = m_lifetime.watch();
    // One deadline for the whole wait: the state is also replaced for unrelated reasons, and a
    // fresh time-out for each round could go on without end. After a replacement at 1200 ms, 3800
    // ms are left.
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(kReservationMs);
    while (true) {
        if (auto answer = judge(*m_state)) co_return *answer;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) co_return Reservation::NoAnswer;
        const auto replaced = co_await qCoro(this, &Store::stateReplaced, left);
        // The store may have been destroyed during the wait, so this comes before the loop touches
        // m_state again.
        if (!alive) co_return Reservation::NoAnswer;
        if (!replaced) co_return Reservation::NoAnswer;
    }
}

// This and the next two do not wait for the owner's answer, unlike begin and retry.
void Store::acceptSubmission(const std::string& id) {
    dispatchAction(wire::action::kAcceptSubmission, {{"submission", id}});
}
void Store::dropSubmission(const std::string& id) {
    dispatchAction(wire::action::kDropSubmission, {{"submission", id}});
}
void Store::markSubmissionUncertain(const std::string& id) {
    dispatchAction(wire::action::kMarkSubmissionUncertain, {{"submission", id}});
}

void Store::activate(const std::string& tno) {
    dispatchAction(wire::action::kActivate, {{"tno", tno}});
}
void Store::soloActivate(const std::string& tno) {
    dispatchAction(wire::action::kSoloActivate, {{"tno", tno}});
}
void Store::removeByTno(const std::string& tno, bool historyOnly) {
    nlohmann::json args = {{"tno", tno}};
    // The key is sent just when it is true; its absence stands for the full removal.
    if (historyOnly) args["historyOnly"] = true;
    dispatchAction(wire::action::kRemoveByTno, std::move(args));
}
void Store::activateAssignable(const std::string& tno, const std::string& project,
                               const std::string& desc, const std::string& task) {
    dispatchAction(wire::action::kActivateAssignable,
                   {{"tno", tno}, {"project", project}, {"desc", desc}, {"task", task}});
}
void Store::soloRow(const std::string& id) {
    dispatchAction(wire::action::kSoloRow, {{"id", id}});
}
void Store::soloActivateAssignable(const std::string& tno, const std::string& project,
                                   const std::string& desc, const std::string& task) {
    dispatchAction(wire::action::kSoloActivateAssignable,
                   {{"tno", tno}, {"project", project}, {"desc", desc}, {"task", task}});
}

void Store::onMirrorState(const Payload& payload) {
    // A native payload is the owner's own immutable state, shared without copying or parsing. The
    // JSON way below is for payloads without it, and a payload refused there leaves the last state
    // in place.
    if (auto native = payload.native<TrackerState>()) {
        replaceState(std::move(native));
        return;
    }
    if (!jsonDepthWithin(payload.json())) {
        logWarning(std::string(wire::event::kState) + " ignored: the payload nests too deeply");
        return;
    }
    std::vector<std::string> problems;
    auto parsed = core::trackerStateFromJson(payload.json(), m_host.clock().today(), &problems);
    if (!parsed) {
        logWarning(std::string(wire::event::kState) +
                   " ignored: the payload is not a tracking state");
        return;
    }
    replaceState(std::make_shared<const TrackerState>(std::move(*parsed)));
}

void Store::onActionEvent(const Payload& payload) {
    const json& p = payload.json();
    // The order of the tests matters: looking up a missing key in a const json with [] is
    // undefined, and get<std::string> throws on another type.
    if (!p.is_object() || !p.contains("name") || !p["name"].is_string()) {
        logWarning(std::string(wire::event::kAction) + " ignored: the payload has no action name");
        return;
    }
    // The arguments are copied below; a copy recurses once per level.
    if (!jsonDepthWithin(p)) {
        logWarning(std::string(wire::event::kAction) + " ignored: the payload nests too deeply");
        return;
    }
    // Missing arguments become an empty object; arguments of another type are replaced in
    // dispatchAction.
    json args = p.value("args", json::object());
    dispatchAction(p["name"].get<std::string>(), std::move(args));
}

void Store::logWarning(const std::string& message) {
    m_host.log(bridge::LogLevel::Warn, message, std::string("store"));
}

QCoro::Task<> Store::start(StoreRole role) {
    // Set before anything else, because saving, broadcasting and dispatching all go by the role.
    m_role = role;
    m_startMs = m_host.clock().nowMs();
    const auto alive = m_lifetime.watch();
    if (role == StoreRole::Mirror) {
        // A mirror counts as started at once, although it shows the initial state until the
        // owner's first broadcast arrives.
        m_started = true;
        if (!m_host.insideHost()) co_return;
        // Listening comes before the request at the end of this branch, so that the answer cannot
        // arrive unheard.
        m_subscriptions.push_back(
            bridge::events::onState(m_host, [this](const Payload& p) { onMirrorState(p); }));
        m_subscriptions.push_back(bridge::events::onSaveTrouble(
            m_host, [this](const Payload& p) { setSaveTrouble(saveTroubleFromJson(p.json())); }));
        bridge::events::request(m_host);
        co_return;
    }

    if (m_backend) {
        m_backend->onSaveReport(
            m_lifetime.guard([this](const SaveReport& report) { onSaveReport(report); }));
    }
    LoadResult loaded;
    if (m_backend) loaded = co_await m_backend->load();
    // Loading suspends this coroutine, and the store may be gone when it resumes; no member may be
    // used before this test.
    if (!alive) co_return;
    if (loaded.state) {
        // Measurements of the last session that nobody reviewed do not outlive it.
        TrackerState s = std::move(*loaded.state);
        s.idleDays.clear();
        s.idleLive = 0;
        s.awayDays.clear();
        s.away = false;
        // A submission still recorded was on its way when the last run ended: the server may
        // have it, so its time stays held and marked until the user settles it.
        s = core::withEverySubmissionUncertain(std::move(s));
        // Neither saved nor broadcast here: the broadcast follows at the end of start, when the
        // listeners are in place, and the cleaned state is stored with the next save.
        setTrackerState(std::move(s), false, false);
    }
    if ((loaded.corrupted || loaded.recovered || loaded.archiveLost) && m_hooks.recoveryNotice)
        m_hooks.recoveryNotice(loaded);
    // Moving the contents out above leaves loaded.state itself set, so this still tells whether a
    // state was found. An unreadable copy goes to the notice instead.
    if (!loaded.state && !loaded.corrupted && m_hooks.nothingStored) m_hooks.nothingStored();

    if (m_host.insideHost()) {
        // Subscribed after the load, so that the actions of other windows work on the loaded state
        // and are not overwritten by it.
        m_subscriptions.push_back(
            bridge::events::onAction(m_host, [this](const Payload& p) { onActionEvent(p); }));
        m_subscriptions.push_back(bridge::events::onRequest(m_host, [this](const Payload&) {
            scheduleBroadcast();
            // A window that starts while saving fails learns it too.
            if (m_saveTrouble) bridge::events::saveTrouble(m_host, saveTroubleJson(m_saveTrouble));
        }));
        m_subscriptions.push_back(bridge::events::onIdleSecs(m_host, [this](const Payload& p) {
            // Reports that are not numbers are dropped, as get<double> would throw on them.
            if (p.json().is_number()) onIdleSeconds(p.json().get<double>());
        }));
        m_subscriptions.push_back(bridge::events::onAwaySecs(m_host, [this](const Payload& p) {
            if (p.json().is_number()) onAwaySeconds(p.json().get<double>());
        }));
        m_subscriptions.push_back(bridge::events::onRefreshNames(m_host, [this](const Payload& p) {
            std::string scope = "manual";
            const json& j = p.json();
            if (j.is_object() && j.contains("scope") && j["scope"].is_string())
                scope = j["scope"].get<std::string>();
            if (m_hooks.refreshNames) m_hooks.refreshNames(scope);
        }));
    }
    // Must precede the first tick. With the initial 0 and a monotonic reading of 500000, that tick
    // would accrue 500 seconds that nobody worked.
    m_lastTickSteadyMs = m_host.clock().steadyMs();
    m_tickTimer.start();
    m_periodicSaveTimer.start();
    m_refreshTimer.start();
    // The last save must reach the storage before the program ends.
    m_subscriptions.push_back(m_host.onUnload([this] {
        // The order counts: saveNow hands over the newest state without waiting, and flushSaves
        // then waits for that write.
        saveNow();
        flushSaves();
    }));
    m_started = true;

    // Also answers windows whose request came while the owner was still loading and not yet
    // listening.
    scheduleBroadcast();
    if (m_hooks.refreshNames) m_hooks.refreshNames("auto");
}

}  // namespace stintbar::store
