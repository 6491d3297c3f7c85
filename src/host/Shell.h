// The platform layer: the window set, window events, host commands, displays, the orderly end.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QObject>
#include <QPointer>

class QScreen;

#include "host/EventBus.h"
#include "host/HostCommands.h"
#include "host/HostWindow.h"
#include "wire/WireNames.h"

namespace stintbar::host {

class Shell : public QObject {
    Q_OBJECT
public:
    explicit Shell(QObject* parent = nullptr);
    ~Shell() override;

    // Creates the ten windows of the window set, in order; the strip and hotspot are shown.
    void createWindows();
    HostWindow* window(const std::string& label) const;
    HostWindow* window(wire::Window which) const;
    std::vector<HostWindow*> windows() const;

    EventBus& bus() { return m_bus; }
    HostCommands& commands() { return m_commands; }

    // Runs `handler` once before the program ends in an orderly way (owner saves here).
    int onUnload(std::function<void()> handler);
    void removeUnload(int id);

    // Runs the unload handlers now, once (later calls and the orderly end do nothing more): for an
    // end that will not pass through the event loop, such as a lost display.
    void unloadNow() { runUnloadHandlers(); }
    // Ends the event loop with exit code 0 after the unload handlers ran. Safe from any thread.
    void requestQuit();
    // Ends the program on SIGTERM and SIGINT as on a quit.
    void installSignalHandlers();
    // Emits "cs:displays-changed" whenever a display is added or removed or changes its geometry,
    // work area or scale factor.
    void watchDisplays();
    // Whether the desktop blends translucent windows over what lies beneath them, asked afresh;
    // a test puts an answer of its own in place of the platform's.
    bool desktopComposites() const;
    void setCompositingProbe(std::function<bool()> probe) { m_compositingProbe = std::move(probe); }
    // Whether the window manager can keep the overlays above other windows at their places (not
    // Weston's); yes while no manager has come up. A test puts an answer of its own in place.
    bool keepsOverlaysOnTop() const;
    void setOnTopProbe(std::function<bool()> probe) { m_onTopProbe = std::move(probe); }

private:
    void runUnloadHandlers();
    void watchScreen(QScreen* screen);
    void displaysChanged();

    EventBus m_bus;
    HostCommands m_commands;
    std::vector<std::unique_ptr<HostWindow>> m_windows;
    std::map<int, std::function<void()>> m_unload;
    int m_nextUnload = 0;
    bool m_unloaded = false;
    std::function<bool()> m_compositingProbe;
    std::function<bool()> m_onTopProbe;
};

}  // namespace stintbar::host
