// Starting every window's user interface, and the views built after the strip's first paint.
#include "app/UiWindows.h"

#include <cstddef>
#include <functional>
#include <utility>

#include <QCoreApplication>
#include <QDateTime>
#include <QEvent>
#include <QTimer>

#include "host/HostWindow.h"
#include "wire/WireNames.h"

namespace stintbar::app {

namespace {

// Notes the moment the strip is first painted (read by the start-up measurement script) and
// then runs `painted` once the paint is done.
class FirstPaintProbe : public QObject {
public:
    // As a child of `parent`, the probe is deleted by Qt together with the strip.
    FirstPaintProbe(std::function<void()> painted, QObject* parent)
        : QObject(parent), m_painted(std::move(painted)) {}
    // A filter sees the event before the widget does, so `painted` is put off with a zero timer
    // until the event loop turns again. Removing the filter makes this happen once, and returning
    // false lets the paint go through.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            qInfo("strip painted at epoch ms %lld", QDateTime::currentMSecsSinceEpoch());
            watched->removeEventFilter(this);
            QTimer::singleShot(0, this, m_painted);
        }
        return false;
    }

private:
    std::function<void()> m_painted;
};

// Builds one instance per turn by queuing itself with the next index. With three instances the
// calls get 0, 1 and 2, and the fourth finds 3 and stops. The lambda is mutable because it moves
// its list on.
void buildOneAfterAnother(std::vector<ui::UiInstance*> instances, std::size_t next = 0) {
    if (next >= instances.size()) return;
    instances[next]->buildAfterFirstPaint();
    QTimer::singleShot(0, QCoreApplication::instance(),
                       [instances = std::move(instances), next]() mutable {
                           buildOneAfterAnother(std::move(instances), next + 1);
                       });
}

}  // namespace

void UiWindows::load(host::Shell& shell, bridge::KeyValueStorage& storage, const core::Clock& clock,
                     const WindowFacilities& facilities) {
    for (host::HostWindow* w : shell.windows()) {
        auto bridge =
            std::make_unique<HostBridgeAdapter>(shell, w->label().toStdString(), storage, clock);
        bridge->setUpdater(facilities.updater);
        bridge->setDeepLinks(facilities.deepLinks);
        bridge->setAutostart(facilities.autostart);
        bridge->setIdleReport(facilities.idleReport);
        bridge->setTray(facilities.tray);
        // The instance keeps working with this bridge after the move below: moving a unique_ptr
        // leaves the object itself where it is.
        m_instances.push_back(std::make_unique<ui::UiInstance>(*bridge));
        m_bridges.push_back(std::move(bridge));
    }
    // A second loop, so every window's instance and bridge exist before the first one starts.
    for (auto& instance : m_instances) instance->start(ui::UiInstance::ViewTiming::Later);
    // Without a strip no first paint would ever come, so the remaining views are begun at once.
    if (host::HostWindow* strip = shell.window(wire::Window::Strip))
        strip->installEventFilter(new FirstPaintProbe([this] { buildTheRest(); }, strip));
    else
        buildTheRest();
}

void UiWindows::buildTheRest() {
    std::vector<ui::UiInstance*> rest;
    for (auto& instance : m_instances) rest.push_back(instance.get());
    buildOneAfterAnother(std::move(rest));
}

void UiWindows::clear() {
    m_instances.clear();
    m_bridges.clear();
}

}  // namespace stintbar::app
