// Cost of one state broadcast reaching the panel window: hidden, the mirror takes the state and
// the card only notes that its figures fell behind; shown, the card rewrites its 50 rows in place.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <memory>
#include <vector>

#include "app/HostBridgeAdapter.h"
#include "host/HostWindow.h"
#include "host/Shell.h"
#include "support/MemoryStorage.h"
#include "ui/UiInstance.h"
#include "ui/views/panel/PanelView.h"

using namespace stintbar;
using core::RequestStatus;
using core::TrackedRequest;

namespace {

// 50 rows with realistic names, every fifth active, as after `seconds` of tracking: the active
// rows' held time and every share differ from one state to the next, as on each tick.
std::shared_ptr<const core::TrackerState> stateAfter(int seconds) {
    std::vector<TrackedRequest> rows;
    for (int i = 0; i < 50; ++i) {
        TrackedRequest r;
        r.id = "3f2b8c1e-5a4d-4e7b-9c0a-" + std::to_string(100000000000 + i);
        r.tno = "T" + std::to_string(124000 + i);
        r.project = "Interní systémy – provoz a rozvoj";
        r.desc = "Úprava exportu výkazů do účetnictví";
        r.task = "Analýza a návrh řešení";
        r.status = i % 5 == 0 ? RequestStatus::Active : RequestStatus::Paused;
        r.held = 1000.0 + 37 * i + (r.status == RequestStatus::Active ? seconds / 10.0 : 0);
        r.days = {{"2026-12-15", 1}};
        rows.push_back(std::move(r));
    }
    core::TrackerState s;
    s.requests = std::move(rows);
    return std::make_shared<const core::TrackerState>(std::move(s));
}

void broadcastOf50Requests(benchmark::State& state, bool shown) {
    host::Shell shell;
    shell.createWindows();
    testing::MemoryStorage storage;
    core::ManualClock clock(1797328800000, "2026-12-15");
    app::HostBridgeAdapter owner(shell, std::string("strip"), storage, clock);
    app::HostBridgeAdapter panelBridge(shell, std::string("panel"), storage, clock);
    ui::UiInstance panel(panelBridge);
    panel.start();

    std::vector<std::shared_ptr<const core::TrackerState>> states;
    for (int s = 0; s < 100; ++s) states.push_back(stateAfter(s));
    auto toJson = static_cast<nlohmann::json (*)(const core::TrackerState&)>(&core::toJson);
    // The owner's broadcast, delivered; then whatever the update left for later is run too.
    auto deliver = [&](const std::shared_ptr<const core::TrackerState>& s) {
        owner.emitEvent("cs:state", Payload::shared<core::TrackerState>(s, toJson));
        while (panel.store().currentStatePtr() != s) QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents();
    };
    deliver(states.back());
    QCoreApplication::processEvents();
    auto* view = static_cast<views::PanelView*>(panel.view());
    if (shown) {
        shell.window("panel")->show();
        QCoreApplication::processEvents();
    }
    const auto rows = view->card()->findChildren<QWidget*>(QStringLiteral("panelRow"));

    std::size_t next = 0;
    for (auto _ : state) deliver(states[next++ % states.size()]);

    // The rows were kept, not made again, and the window stayed as it was.
    const bool inPlace = view->card()->findChildren<QWidget*>(QStringLiteral("panelRow")) == rows;
    if (!inPlace || rows.size() != 50 || shell.window("panel")->isVisible() != shown)
        state.SkipWithError("the panel did not keep its 50 rows");
}

void BM_BroadcastOf50RequestsToHiddenPanel(benchmark::State& state) {
    broadcastOf50Requests(state, false);
}
BENCHMARK(BM_BroadcastOf50RequestsToHiddenPanel)->Unit(benchmark::kMicrosecond);

void BM_BroadcastOf50RequestsToShownPanel(benchmark::State& state) {
    broadcastOf50Requests(state, true);
}
BENCHMARK(BM_BroadcastOf50RequestsToShownPanel)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
