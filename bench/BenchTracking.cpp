// Costs of the tracking core and of one second of tracking across ten windows.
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

using namespace stintbar;
using core::DateKey;
using core::RequestStatus;
using core::TrackedRequest;

namespace {

// One day key serves as the last day of each row, as the today given to accrue and as the day of
// the manual clock, so rows and clock agree on the current day.
const DateKey kToday = "2026-12-15";

// Realistic rows: UUID-long ids, names that do not fit the small-string buffer, a few days each;
// every fifth row active.
std::vector<TrackedRequest> requests(int count) {
    std::vector<TrackedRequest> out;
    for (int i = 0; i < count; ++i) {
        TrackedRequest r;
        // The prefix has 24 characters and the number starts at 100000000000, so each id gets the
        // 36 characters of a UUID.
        r.id = "3f2b8c1e-5a4d-4e7b-9c0a-" + std::to_string(100000000000 + i);
        r.tno = "T" + std::to_string(124000 + i);
        r.project = "Interní systémy – provoz a rozvoj";
        r.desc = "Úprava exportu výkazů do účetnictví";
        r.task = "Analýza a návrh řešení";
        r.held = 1000.0 + i;
        r.logged = 3600.0 * i;
        r.days = {{"2026-12-13", 1}, {"2026-12-14", 1.25}, {kToday, 1}};
        r.status = i % 5 == 0 ? RequestStatus::Active : RequestStatus::Paused;
        out.push_back(std::move(r));
    }
    return out;
}

std::vector<core::HistoryEntry> history(int count) {
    std::vector<core::HistoryEntry> out;
    for (int i = 0; i < count; ++i) {
        // The logged seconds cycle through 17 values, from 0 to 16 * 5400 = 86400.
        out.push_back({"T" + std::to_string(200000 + i), "Zákaznická podpora a údržba",
                       "Oprava chyby v modulu fakturace", std::nullopt, 5400.0 * (i % 17),
                       "2026-11-30"});
    }
    return out;
}

void BM_AccrueFiftyRequests(benchmark::State& state) {
    const auto rs = requests(50);
    const std::optional<DateKey> today = kToday;
    for (auto _ : state) {
        auto out = core::accrue(rs, 1, today);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_AccrueFiftyRequests);

void BM_SplitPerDay300HoursOver366Days(benchmark::State& state) {
    std::vector<core::DayWeight> days;
    // Counting 366 days from 2026-01-01 ends on 2027-01-01, so the keys cross a year boundary; the
    // weights repeat as 0.5, 0.75, 1.0, 1.25.
    for (int i = 0; i < 366; ++i)
        days.push_back({core::shiftDateKey("2026-01-01", i), 0.5 + (i % 4) * 0.25});
    for (auto _ : state) {
        auto map = core::splitPerDay(300 * 3600.0, days);
        benchmark::DoNotOptimize(map);
    }
}
BENCHMARK(BM_SplitPerDay300HoursOver366Days);

// Dispatch "tick" in the owner, broadcast "cs:state", and run the event loop until each of
// nine mirrors holds the new state.
void BM_TickToNineMirrors(benchmark::State& state) {
    host::Shell shell;
    testing::MemoryStorage storage;
    core::ManualClock clock(1797328800000, kToday);
    std::vector<std::unique_ptr<app::HostBridgeAdapter>> bridges;
    // Each adapter is a heap object of its own, so the returned reference stays valid when the
    // vector grows. The vector is declared before the stores and so is destroyed after them.
    auto bridge = [&](const std::string& label) -> app::HostBridgeAdapter& {
        bridges.push_back(std::make_unique<app::HostBridgeAdapter>(shell, label, storage, clock));
        return *bridges.back();
    };
    store::Store owner(bridge("strip"), nullptr);
    owner.start(store::StoreRole::Owner);
    std::vector<std::unique_ptr<store::Store>> mirrors;
    for (const char* label :
         {"hotspot", "panel", "main", "finish", "send", "add", "alert", "settings", "update"}) {
        mirrors.push_back(std::make_unique<store::Store>(bridge(label), nullptr));
        mirrors.back()->start(store::StoreRole::Mirror);
    }
    core::TrackerState s;
    s.requests = requests(50);
    s.history = history(5000);
    owner.setTrackerState(s);

    // Compares addresses, not contents: a mirror counts as settled only when it shares the owner's
    // very state object, and an equal copy would keep the loop running. The owner's pointer is
    // read once on entry, so call this after the dispatch whose state is awaited.
    auto settle = [&] {
        const auto* current = owner.currentStatePtr().get();
        for (;;) {
            bool all = true;
            for (const auto& m : mirrors) all = all && m->currentStatePtr().get() == current;
            if (all) return;
            QCoreApplication::processEvents();
        }
    };
    // The first delivery of the full state happens here, outside the timed loop.
    settle();
    for (auto _ : state) {
        // The clock moves before the dispatch, so that each tick finds one more second passed.
        clock.advanceMs(1000);
        owner.dispatchAction("tick");
        settle();
    }
}
BENCHMARK(BM_TickToNineMirrors)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // Qt chooses its platform plugin while QApplication is constructed, so the variable must be
    // set before that. A value already in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
