// Cost of one save of the tracking state into the real SQLite storage, by the size of the archive.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <string>
#include <vector>

#include "app/HostBridgeAdapter.h"
#include "host/Shell.h"
#include "ui/core/Clock.h"
#include "ui/store/Persistence.h"
#include "ui/store/SqliteStorage.h"

using namespace stintbar;

namespace {

const core::DateKey kToday = "2026-12-15";

// Five requests of a working day, two of them active, and an archive of `entries` finished ones.
core::TrackerState dayWith(int entries) {
    std::vector<core::TrackedRequest> requests;
    std::vector<core::HistoryEntry> history;
    for (int i = 0; i < 5; ++i) {
        core::TrackedRequest r;
        r.id = "3f2b8c1e-5a4d-4e7b-9c0a-" + std::to_string(100000000000 + i);
        r.tno = "T" + std::to_string(124000 + i);
        r.project = "Interní systémy – provoz a rozvoj";
        r.desc = "Úprava exportu výkazů do účetnictví";
        r.task = "Analýza a návrh řešení";
        r.held = 1000.0 + i;
        r.days = {{"2026-12-14", 1}, {kToday, 1}};
        r.status = i < 2 ? core::RequestStatus::Active : core::RequestStatus::Paused;
        requests.push_back(std::move(r));
    }
    for (int i = 0; i < entries; ++i) {
        history.push_back({"T" + std::to_string(200000 + i), "Zákaznická podpora a údržba",
                           "Oprava chyby v modulu fakturace", std::nullopt, 5400.0 * (i % 17),
                           "2026-11-30"});
    }
    core::TrackerState s;
    s.requests = std::move(requests);
    s.history = std::move(history);
    return s;
}

// One save as the owner makes it every 10 s while tracking: one second more held than the last.
void BM_SaveByArchiveSize(benchmark::State& state) {
    QTemporaryDir dir;
    store::SqliteStorage storage((dir.path() + "/storage.sqlite3").toStdString());
    host::Shell shell;
    core::ManualClock clock(1797328800000, kToday);
    app::HostBridgeAdapter host(shell, std::string("strip"), storage, clock);
    core::TrackerState s = dayWith(static_cast<int>(state.range(0)));
    store::saveTrackerState(host, s);
    for (auto _ : state) {
        std::vector<core::TrackedRequest> requests = s.requests.copy();
        requests[0].held += 1;
        s.requests = std::move(requests);
        store::saveTrackerState(host, s);
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_SaveByArchiveSize)->Arg(0)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
