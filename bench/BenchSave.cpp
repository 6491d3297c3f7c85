// Cost of saving the tracking state by the size of the archive: on the windows' thread (handing
// the state over), and on the writer's thread (serialising and writing the real SQLite storage and
// the state files), for the periodic save of a tick and for a save after a finish.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <qcorotask.h>
#include <QTemporaryDir>

#include <string>
#include <vector>

#include "app/HostBridgeAdapter.h"
#include "host/FileCommands.h"
#include "host/Shell.h"
#include "ui/core/Clock.h"
#include "ui/store/PartsWriter.h"
#include "ui/store/Persistence.h"
#include "ui/store/SqliteStorage.h"

using namespace stintbar;

namespace {

const core::DateKey kToday = "2026-12-15";

core::HistoryEntry finished(int i) {
    return {"T" + std::to_string(200000 + i),
            "Zákaznická podpora a údržba",
            "Oprava chyby v modulu fakturace",
            std::nullopt,
            5400.0 * (i % 17),
            "2026-11-30"};
}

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
    for (int i = 0; i < entries; ++i) history.push_back(finished(i));
    core::TrackerState s;
    s.requests = std::move(requests);
    s.history = std::move(history);
    return s;
}

// The state one second of tracking later: the archive list is the same object.
void tick(core::TrackerState& s) {
    std::vector<core::TrackedRequest> requests = s.requests.copy();
    requests[0].held += 1;
    s.requests = std::move(requests);
}

// The program's storage and data folder in a temporary home.
struct Place {
    Place() {
        qputenv("XDG_DATA_HOME", dir.path().toLocal8Bit());
        host::registerFileCommands(shell.commands());
    }
    QTemporaryDir dir;
    store::SqliteStorage storage{(dir.path() + "/storage.sqlite3").toStdString()};
    host::Shell shell;
    core::ManualClock clock{1797328800000, kToday};
    app::HostBridgeAdapter host{shell, std::string("strip"), storage, clock};
};

// What the windows' thread spends on a save: the owner's call, which hands the state over.
void BM_SaveOnWindowsThread(benchmark::State& state) {
    Place place;
    store::PersistentStateBackend backend(place.host);
    core::TrackerState s = dayWith(static_cast<int>(state.range(0)));
    backend.save(s);
    backend.flush();
    for (auto _ : state) {
        tick(s);
        backend.save(s);
        state.PauseTiming();
        backend.flush();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SaveOnWindowsThread)->Arg(0)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// What the writer's thread spends on the periodic save while tracking: the working part only.
void BM_WriterSaveOfATick(benchmark::State& state) {
    Place place;
    store::PartsWriter parts(place.storage, &place.host);
    core::TrackerState s = dayWith(static_cast<int>(state.range(0)));
    parts.write(s, kToday);
    const std::size_t before = parts.bytesWritten();
    for (auto _ : state) {
        tick(s);
        parts.write(s, kToday);
    }
    state.counters["bytes_per_save"] =
        benchmark::Counter(static_cast<double>(parts.bytesWritten() - before) /
                           static_cast<double>(state.iterations()));
}
BENCHMARK(BM_WriterSaveOfATick)->Arg(0)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The writer's save after a finish: the archive changed, so it and the backup are written too.
void BM_WriterSaveOfAFinish(benchmark::State& state) {
    Place place;
    store::PartsWriter parts(place.storage, &place.host);
    core::TrackerState s = dayWith(static_cast<int>(state.range(0)));
    parts.write(s, kToday);
    const std::size_t before = parts.bytesWritten();
    int n = 1000000;
    for (auto _ : state) {
        // A request finished, an old entry removed: the archive keeps its size.
        std::vector<core::HistoryEntry> history = s.history.copy();
        if (history.empty())
            history.push_back(finished(n++));
        else
            history.back() = finished(n++);
        s.history = std::move(history);
        parts.write(s, kToday);
    }
    state.counters["bytes_per_save"] =
        benchmark::Counter(static_cast<double>(parts.bytesWritten() - before) /
                           static_cast<double>(state.iterations()));
}
BENCHMARK(BM_WriterSaveOfAFinish)->Arg(0)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The start's load: the working part, then its archive read entry by entry; beside it the same
// state in the form every earlier version wrote (one text holding everything).
void BM_Load(benchmark::State& state) {
    Place place;
    core::TrackerState s = dayWith(static_cast<int>(state.range(0)));
    if (state.range(1)) {
        store::PartsWriter(place.storage, &place.host).write(s, kToday);
    } else {
        place.storage.set(store::kStateKey, core::toJson(s).dump());
    }
    for (auto _ : state) {
        store::LoadResult loaded = QCoro::waitFor(store::loadTrackerState(place.host));
        if (!loaded.state || loaded.state->history.size() != s.history.size())
            state.SkipWithError("the state did not load");
    }
}
BENCHMARK(BM_Load)
    ->ArgsProduct({{0, 1000, 10000}, {0, 1}})
    ->ArgNames({"entries", "parts"})
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
