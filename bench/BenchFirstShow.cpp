// Showing the panel and the main window as the program does, from the show to the first paint:
// the first show (both views are built on the way to the screen) and every later one.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <memory>
#include <string>
#include <vector>

#include "app/HostBridgeAdapter.h"
#include "host/HostWindow.h"
#include "host/Shell.h"
#include "support/MemoryStorage.h"
#include "ui/UiInstance.h"
#include "ui/core/DateKeys.h"

using namespace stintbar;

namespace {

// The requests' day, the newest history entries and the clock of Program share this date, so the
// seeded state is always that of the current day.
const core::DateKey kToday = "2026-12-15";

// A working day: three requests collecting time and a year of finished ones.
std::string workingDay() {
    core::TrackerState s;
    std::vector<core::TrackedRequest> requests;
    for (int i = 0; i < 3; ++i) {
        core::TrackedRequest r;
        r.id = "id-T10" + std::to_string(i + 1);
        r.tno = "T10" + std::to_string(i + 1);
        r.project = "Interní systémy – provoz a rozvoj";
        r.desc = "Úprava exportu výkazů do účetnictví";
        r.task = "Analýza a návrh řešení";
        r.held = 1200.0 * (i + 1);
        r.days = {{kToday, 1}};
        requests.push_back(std::move(r));
    }
    s.requests = std::move(requests);
    std::vector<core::HistoryEntry> history;
    for (int i = 0; i < 500; ++i) {
        // Oldest first, three entries to two days: the product is divided last and truncates
        // toward zero, so i = 0 gives -1000 / 3 = -333 days, i = 498 gives -1 and i = 499 gives 0,
        // today.
        history.push_back({"T" + std::to_string(200000 + i), "Zákaznická podpora a údržba",
                           "Oprava chyby v modulu fakturace", std::nullopt, 5400.0 * (i % 17),
                           core::shiftDateKey(kToday, -(500 - i) * 2 / 3)});
    }
    s.history = std::move(history);
    return core::toJson(s).dump();
}

// The strip (the owner), the panel and the main window of a real shell, started as the program
// starts them, after the strip's first paint.
struct Program {
    host::Shell shell;
    testing::MemoryStorage storage;
    core::ManualClock clock{1797328800000, kToday};
    // Declared after the shell, storage and clock and before the instances: members are destroyed
    // in reverse, so each instance goes before the bridge it was built on.
    std::vector<std::unique_ptr<app::HostBridgeAdapter>> bridges;
    std::vector<std::unique_ptr<ui::UiInstance>> instances;

    Program() {
        // Stored before any instance starts; the wait at the end of the constructor relies on
        // these requests.
        storage.set("stintbar.state.v1", workingDay());
        shell.createWindows();
        // The order matters: instances[1] below is the panel.
        for (const char* label : {"strip", "panel", "main"}) {
            bridges.push_back(
                std::make_unique<app::HostBridgeAdapter>(shell, label, storage, clock));
            instances.push_back(std::make_unique<ui::UiInstance>(*bridges.back()));
            instances.back()->start(ui::UiInstance::ViewTiming::Later);
        }
        QCoreApplication::processEvents();
        for (auto& instance : instances) instance->buildAfterFirstPaint();
        // Ends only once the panel's store holds requests, so a stored state without them would
        // spin here for ever.
        while (instances[1]->store().currentState().requests.empty())
            QCoreApplication::processEvents();
        // One more turn, so that work queued by the state's arrival is not charged to the first
        // show.
        QCoreApplication::processEvents();
    }
    // From the show to the window painted.
    void show(const char* label) {
        host::HostWindow* w = shell.window(label);
        w->showWindow();
        QCoreApplication::processEvents();
        // Paints at once instead of queueing an update, so the measured time includes a full
        // paint.
        w->repaint();
    }
    void hide(const char* label) {
        shell.window(label)->hideWindow();
        QCoreApplication::processEvents();
    }
};

// A program has only one first show, so each iteration builds its own; building and tearing down
// stay outside the timing.
void firstShow(benchmark::State& state, const char* label) {
    for (auto _ : state) {
        state.PauseTiming();
        auto program = std::make_unique<Program>();
        state.ResumeTiming();
        program->show(label);
        state.PauseTiming();
        program.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}

// The first show is spent before the loop, and each round ends hidden, so every timed show starts
// from a built, hidden window.
void laterShow(benchmark::State& state, const char* label) {
    Program program;
    program.show(label);
    program.hide(label);
    for (auto _ : state) {
        program.show(label);
        state.PauseTiming();
        program.hide(label);
        state.ResumeTiming();
    }
}

void BM_PanelFirstShow(benchmark::State& state) {
    firstShow(state, "panel");
}
BENCHMARK(BM_PanelFirstShow)->Unit(benchmark::kMillisecond);

void BM_PanelLaterShow(benchmark::State& state) {
    laterShow(state, "panel");
}
BENCHMARK(BM_PanelLaterShow)->Unit(benchmark::kMillisecond);

void BM_MainWindowFirstShow(benchmark::State& state) {
    firstShow(state, "main");
}
BENCHMARK(BM_MainWindowFirstShow)->Unit(benchmark::kMillisecond);

void BM_MainWindowLaterShow(benchmark::State& state) {
    laterShow(state, "main");
}
BENCHMARK(BM_MainWindowLaterShow)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Must precede QApplication, which picks its platform plugin when constructed. A value already
    // set wins, so the same benchmarks can run on a real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
