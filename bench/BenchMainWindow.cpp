// Costs of the main window with 50 requests and 5,000 archive entries: one state broadcast,
// building and showing it, and the memory that showing and hiding or building and dropping it
// 100 times leaves behind; and at 1, 20 and 100 requests its first paint and one second's tick.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>

#include <memory>
#include <vector>

#include "app/HostBridgeAdapter.h"
#include "host/Shell.h"
#include "support/MemoryStorage.h"
#include "ui/core/Allocation.h"
#include "ui/core/DateKeys.h"
#include "ui/settings/SettingsSync.h"
#include "ui/store/Store.h"
#include "ui/views/main/MainWindowView.h"

using namespace stintbar;
using core::DateKey;
using core::RequestStatus;
using core::TrackedRequest;

namespace {

const DateKey kToday = "2026-12-15";

// Every fifth row active, the others paused; names longer than the small-string buffer.
std::vector<TrackedRequest> requests(int count) {
    std::vector<TrackedRequest> out;
    for (int i = 0; i < count; ++i) {
        TrackedRequest r;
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

// Two to three finished requests a day over years of use.
std::vector<core::HistoryEntry> history(int count) {
    std::vector<core::HistoryEntry> out;
    for (int i = 0; i < count; ++i) {
        out.push_back({"T" + std::to_string(200000 + i), "Zákaznická podpora a údržba",
                       "Oprava chyby v modulu fakturace", std::nullopt, 5400.0 * (i % 17),
                       core::shiftDateKey(kToday, -(count - i) * 2 / 5)});
    }
    return out;
}

// The main window's instance without the others: its mirror store, its settings and its view.
struct MainWindowRig {
    host::Shell shell;
    testing::MemoryStorage storage;
    core::ManualClock clock{1797328800000, kToday};
    app::HostBridgeAdapter bridge{shell, "main", storage, clock};
    settings::SettingsSync settings{bridge};
    store::Store store{bridge, nullptr};
    std::unique_ptr<views::MainWindowView> view;

    explicit MainWindowRig(int requestCount = 50, int entryCount = 5000) {
        settings.load();
        core::TrackerState s;
        s.requests = requests(requestCount);
        s.history = history(entryCount);
        store.setTrackerState(std::move(s));
    }
    void open() {
        view = std::make_unique<views::MainWindowView>(
            views::ViewContext{bridge, store, settings, nullptr, nullptr, nullptr});
        view->resize(900, 640);
        view->show();
        QCoreApplication::processEvents();
    }
};

// Counts the paints of the widget it watches.
class PaintCount : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

// Builds the view with the rig's state, shows it and returns once the window has painted. Kept
// out of line so that callgrind can count it alone (--toggle-collect='*firstPaint*').
[[gnu::noinline]] void firstPaint(MainWindowRig& rig) {
    PaintCount count;
    rig.view = std::make_unique<views::MainWindowView>(
        views::ViewContext{rig.bridge, rig.store, rig.settings, nullptr, nullptr, nullptr});
    rig.view->installEventFilter(&count);
    rig.view->resize(900, 640);
    rig.view->show();
    while (count.paints == 0) QCoreApplication::processEvents();
    rig.view->removeEventFilter(&count);
}

// One second as a mirror lives it with the window open: the state a second later arrives and
// the event loop runs until it is quiet again (the layout requests and the repaint it caused).
// Out of line for callgrind (--toggle-collect='*tickOnce*').
[[gnu::noinline]] void tickOnce(MainWindowRig& rig, core::TrackerState& next) {
    next.requests = core::accrue(next.requests.items(), 1, kToday);
    rig.store.setTrackerState(next);
    QCoreApplication::processEvents();
}

// Building and first painting the window: what the first "⤢" of a day waits for.
void BM_MainWindowFirstPaint(benchmark::State& state) {
    MainWindowRig rig(static_cast<int>(state.range(0)), 1000);
    for (auto _ : state) {
        firstPaint(rig);
        state.PauseTiming();
        rig.view.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MainWindowFirstPaint)->Arg(1)->Arg(20)->Arg(100)->Unit(benchmark::kMillisecond);

// One second's tick with the window open and painted, all of it built.
void BM_MainWindowTick(benchmark::State& state) {
    MainWindowRig rig(static_cast<int>(state.range(0)), 1000);
    firstPaint(rig);
    // What the first paint left out is built on the turns that follow, the archive last.
    while (rig.view->findChildren<QWidget*>(QStringLiteral("historyEntry")).isEmpty())
        QCoreApplication::processEvents();
    core::TrackerState next = rig.store.currentState();
    for (auto _ : state) tickOnce(rig, next);
}
BENCHMARK(BM_MainWindowTick)->Arg(1)->Arg(20)->Arg(100)->Unit(benchmark::kMicrosecond);

long residentKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return -1;
}

// One "cs:state" as a mirror receives it: the state replaced, the view updated in place.
void BM_MainWindowStateBroadcast(benchmark::State& state) {
    MainWindowRig rig;
    rig.open();
    core::TrackerState next = rig.store.currentState();
    for (auto _ : state) {
        next.requests = core::accrue(next.requests.items(), 1, kToday);
        rig.store.setTrackerState(next);
    }
}
BENCHMARK(BM_MainWindowStateBroadcast)->Unit(benchmark::kMicrosecond);

// The same, and the repaint that follows on the event loop.
void BM_MainWindowStateBroadcastPainted(benchmark::State& state) {
    MainWindowRig rig;
    rig.open();
    core::TrackerState next = rig.store.currentState();
    for (auto _ : state) {
        next.requests = core::accrue(next.requests.items(), 1, kToday);
        rig.store.setTrackerState(next);
        rig.view->repaint();
    }
}
BENCHMARK(BM_MainWindowStateBroadcastPainted)->Unit(benchmark::kMicrosecond);

// Building the view with the whole state and showing it.
void BM_MainWindowOpen(benchmark::State& state) {
    MainWindowRig rig;
    for (auto _ : state) {
        rig.open();
        state.PauseTiming();
        rig.view.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MainWindowOpen)->Unit(benchmark::kMillisecond);

// Showing the built window (what "⤢" does) and hiding it again.
void BM_MainWindowShowHide(benchmark::State& state) {
    MainWindowRig rig;
    rig.open();
    for (auto _ : state) {
        rig.view->hide();
        rig.view->show();
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_MainWindowShowHide)->Unit(benchmark::kMillisecond);

// Resident memory grown over 100 rounds, after one round to warm caches (fonts, styles).
void BM_MainWindowMemory100Rounds(benchmark::State& state) {
    MainWindowRig rig;
    for (auto _ : state) {
        rig.open();
        rig.view.reset();
        QCoreApplication::processEvents();
        const long before = residentKb();
        for (int i = 0; i < 100; ++i) {
            rig.open();
            rig.view->hide();
            rig.view.reset();
            QCoreApplication::processEvents();
        }
        QCoreApplication::processEvents();
        state.counters["rebuilt_growth_kB"] = static_cast<double>(residentKb() - before);

        rig.open();
        const long shown = residentKb();
        for (int i = 0; i < 100; ++i) {
            rig.view->hide();
            rig.view->show();
            QCoreApplication::processEvents();
        }
        state.counters["reshown_growth_kB"] = static_cast<double>(residentKb() - shown);
        rig.view.reset();
    }
}
BENCHMARK(BM_MainWindowMemory100Rounds)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
