// The host's start-up: facilities, commands, the window set, the setup step, the event loop.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "host/FileCommands.h"
#include "host/IdleSourceNotice.h"
#include "host/PresenceMonitor.h"
#include "host/Shell.h"
#include "host/SystemOpener.h"
#include "host/Tray.h"

namespace stintbar::host {

class HostApp {
public:
    explicit HostApp(Shell& shell,
                     std::unique_ptr<SystemOpener> opener = std::make_unique<ProcessOpener>());
    ~HostApp();

    // Runs the start-up in its order. `loadWindows` starts the user interface in every window
    // once the windows exist, before the setup step. Answers an error text when start-up fails.
    std::optional<std::string> start(const std::function<void()>& loadWindows);

    // Places the overlays at the top of the primary display, makes the strip click-through,
    // creates the tray and starts the presence monitor.
    std::optional<std::string> setupStep();

    // The first positions of the overlays: centred at the top of a display `logicalWidth` wide.
    static int centredX(int logicalWidth, int windowWidth);

    // Where show_error_dialog puts its notice on the screen; set before start.
    void setNoticePresenter(NoticePresenter present) { m_presentNotice = std::move(present); }

    Tray* tray() const { return m_tray.get(); }
    // Which source the presence monitor measures idleness with, for the windows.
    IdleSourceNotice& idleSource() { return m_idleSource; }

private:
    Shell& m_shell;
    std::unique_ptr<SystemOpener> m_opener;
    // open_external's opener: `m_opener`, with consent pages reached through their receiver.
    std::unique_ptr<SystemOpener> m_signInOpener;
    NoticePresenter m_presentNotice;
    std::unique_ptr<Tray> m_tray;
    IdleSourceNotice m_idleSource;
    // After the notice: the idle watch's thread posts to it until the monitor (which owns the
    // watch) is gone.
    std::unique_ptr<PresenceMonitor> m_monitor;
};

}  // namespace stintbar::host
