// Cost of one state broadcast in the dialogs that stay open while time accrues: the send dialog
// with 50 requests (split bar, totals, 50 cards) and the day calendar of a request with 60 days.
// Each iteration hands a mirror store the next second's state and lets the shown, offscreen
// widgets lay out and paint.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <memory>
#include <vector>

#include "app/HostBridgeAdapter.h"
#include "host/Shell.h"
#include "support/MemoryStorage.h"
#include "ui/core/Allocation.h"
#include "ui/core/DateKeys.h"
#include "ui/store/Store.h"
#include "ui/views/Theme.h"
#include "ui/views/dialogs/DayCalendar.h"
#include "ui/views/dialogs/SendDialog.h"
#include "ui/views/dialogs/WorklogSender.h"

using namespace stintbar;
using core::TrackedRequest;

namespace {

// Measures how long a store and one visible dialog take to absorb a state that is one accrued
// second older. Each benchmark builds a Window, seeds its store with fiftyRequests or sixtyDays,
// shows its dialog and drains the event loop once before timing starts. The timed loop then calls
// tick, which writes the accrued requests back into the caller's TrackerState, so each iteration
// continues from the one before.
const core::DateKey kToday = "2026-12-15";

struct Window {
    host::Shell shell;
    testing::MemoryStorage storage;
    core::ManualClock clock{1797328800000, kToday};
    app::HostBridgeAdapter bridge{shell, std::string("send"), storage, clock};
    store::Store store{bridge, nullptr};
};

// Every other row active, so each second changes half the cards.
core::TrackerState fiftyRequests() {
    core::TrackerState s;
    std::vector<TrackedRequest> rows;
    for (int i = 0; i < 50; ++i) {
        TrackedRequest r;
        r.id = "3f2b8c1e-5a4d-4e7b-9c0a-" + std::to_string(100000000000 + i);
        r.tno = "T" + std::to_string(124000 + i);
        r.project = "Interní systémy – provoz a rozvoj";
        r.desc = "Úprava exportu výkazů do účetnictví";
        // Held starts at 1000 for row 0 and reaches 2813 for row 49 (1000 + 37 × 49), so no two
        // rows begin with the same total.
        r.held = 1000.0 + 37 * i;
        r.days = {{"2026-12-13", 1}, {"2026-12-14", 1.25}, {kToday, 1}};
        r.status = i % 2 == 0 ? core::RequestStatus::Active : core::RequestStatus::Paused;
        rows.push_back(std::move(r));
    }
    s.requests = std::move(rows);
    return s;
}

core::TrackerState sixtyDays() {
    TrackedRequest r;
    r.id = "r1";
    r.tno = "T124720";
    r.project = "Interní systémy – provoz a rozvoj";
    r.desc = "Úprava exportu výkazů do účetnictví";
    r.held = 200 * 3600.0;
    // Days are added oldest first, from 2026-10-17 (i = 59) to kToday (i = 0), with weights
    // repeating 3, 2, 1.
    for (int i = 59; i >= 0; --i) r.days.push_back({core::shiftDateKey(kToday, -i), 1.0 + i % 3});
    core::TrackerState s;
    s.requests = std::vector<TrackedRequest>{r};
    return s;
}

void tick(Window& w, core::TrackerState& s) {
    s.requests = core::accrue(s.requests.items(), 1, kToday);
    w.store.setTrackerState(s, false, false);
    // Layout and paint events that the update posted are handled here, inside the timed call;
    // without this they would pile up unmeasured.
    QCoreApplication::processEvents();
}

void BM_SendDialogFiftyRequestsBroadcast(benchmark::State& state) {
    Window w;
    core::TrackerState s = fiftyRequests();
    w.store.setTrackerState(s, false, false);
    // The dialog takes its sender as a child and deletes it with itself.
    auto* sender = new views::WorklogSender(w.store, nullptr, nullptr, nullptr, nullptr);
    views::SendDialog dialog(
        views::DialogFrame::Mode::Window, [] {}, nullptr, w.store, sender, views::Theme::dark());
    dialog.resize(800, 760);
    dialog.show();
    QCoreApplication::processEvents();
    for (auto _ : state) tick(w, s);
}
BENCHMARK(BM_SendDialogFiftyRequestsBroadcast)->Unit(benchmark::kMicrosecond);

void BM_DayCalendarSixtyDaysBroadcast(benchmark::State& state) {
    Window w;
    core::TrackerState s = sixtyDays();
    w.store.setTrackerState(s, false, false);
    // "r1" has to match the id that sixtyDays gives its only request.
    views::DayCalendar calendar(
        "r1", views::DialogFrame::Mode::Window, [] {}, kToday, views::Theme::dark());
    calendar.bindToStore(w.store, w.clock);
    calendar.show();
    QCoreApplication::processEvents();
    for (auto _ : state) tick(w, s);
}
BENCHMARK(BM_DayCalendarSixtyDaysBroadcast)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // Qt picks its platform while the application object is constructed, so this must come first.
    // It replaces a value already set in the environment.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    views::loadBundledFonts();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
