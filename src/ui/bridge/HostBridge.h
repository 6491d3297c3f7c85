// Everything a user-interface instance reaches outside itself: window events, host commands,
// the granted window operations, displays, the shared storage, the clock and the log.
#pragma once

#include <coroutine>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/Payload.h"
#include "ui/bridge/DeepLinkFacility.h"
#include "ui/bridge/AutostartFacility.h"
#include "ui/bridge/DisplayInfo.h"
#include "ui/bridge/IdleReportFacility.h"
#include "ui/bridge/KeyValueStorage.h"
#include "ui/bridge/Subscription.h"
#include "ui/bridge/TrayFacility.h"
#include "ui/bridge/UpdaterFacility.h"
#include "ui/bridge/WindowHandle.h"
#include "ui/core/Clock.h"

class QWidget;

namespace stintbar::bridge {

// The answer of a host command: a JSON value, or a bare error text.
struct CommandResult {
    bool ok = true;
    nlohmann::json value;  // null for an empty answer
    std::string error;

    static CommandResult success(nlohmann::json v = nullptr) { return {true, std::move(v), {}}; }
    static CommandResult failure(std::string e) { return {false, nullptr, std::move(e)}; }
};

enum class LogLevel { Trace = 1, Debug = 2, Info = 3, Warn = 4, Error = 5 };

class HostBridge {
public:
    virtual ~HostBridge() = default;

    // False when the user interface runs on its own, without the desktop host: then events,
    // host commands and window placement are skipped.
    virtual bool insideHost() const = 0;
    // The label of this instance's window (its `win`), absent for a window without one.
    virtual std::optional<std::string> windowLabel() const = 0;

    // Window events: broadcast to every window, delivered asynchronously in emission order.
    virtual void emitEvent(const std::string& name, Payload payload = {}) = 0;
    virtual Subscription listen(const std::string& name,
                                std::function<void(const Payload&)> handler) = 0;

    // Host commands: the answer arrives asynchronously, exactly once.
    virtual void invoke(const std::string& command, nlohmann::json args,
                        std::function<void(CommandResult)> done) = 0;

    // A host command that finishes inside the call (the state file's), run on the calling thread,
    // which may be any thread: the state writer's thread calls it. Nullopt where there is none
    // (outside the host).
    virtual std::optional<CommandResult> invokeHere(const std::string& command,
                                                    const nlohmann::json& args) {
        (void)command;
        (void)args;
        return std::nullopt;
    }

    // This instance's own window and the view surface inside it.
    virtual WindowHandle* ownWindow() = 0;
    virtual QWidget* surface() = 0;
    virtual WindowHandle* findWindow(const std::string& label) = 0;

    virtual std::vector<DisplayInfo> availableDisplays() = 0;
    virtual std::optional<DisplayInfo> primaryDisplay() = 0;
    virtual std::optional<DisplayInfo> currentDisplay() = 0;  // the one holding this window

    // Runs before the program ends in an orderly way (the window's "about to unload").
    virtual Subscription onUnload(std::function<void()> handler) = 0;

    virtual KeyValueStorage& storage() = 0;
    virtual const core::Clock& clock() const = 0;
    // One record to the program's log; `location` is the caller's place in the code.
    virtual void log(LogLevel level, const std::string& message,
                     const std::optional<std::string>& location = std::nullopt) = 0;
    // The host's updater and process restart; none outside the desktop host.
    virtual UpdaterFacility* updater() { return nullptr; }
    // The links into the program (start links and arriving ones); none outside the desktop host.
    virtual DeepLinkFacility* deepLinks() { return nullptr; }
    // The system's start at login for this program; none outside the desktop host.
    virtual AutostartFacility* autostart() { return nullptr; }
    // Whether the desktop reports idleness; none outside the desktop host.
    virtual IdleReportFacility* idleReport() { return nullptr; }
    // Whether the desktop blends translucent windows over what lies beneath them, asked afresh
    // on each call. Without it (a plain X11 window manager) every transparent pixel of a window
    // shows black, so a view that covers other programs draws only opaque pixels.
    virtual bool desktopComposites() { return true; }
    // Whether the desktop shows the tray icon; none outside the host.
    virtual TrayFacility* tray() { return nullptr; }
    // Whether the desktop can keep the overlays above other windows at their edge, asked afresh
    // (a window manager found later may say no).
    virtual bool desktopKeepsOverlaysOnTop() { return true; }
};

// co_await hostCall(host, wire::command::kStateFileRead) inside a QCoro task; the typed calls of
// ui/bridge/Messages.h are made of it.
class HostCall {
public:
    HostCall(HostBridge& host, std::string command, nlohmann::json args)
        : m_host(host), m_command(std::move(command)), m_args(std::move(args)) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) {
        m_host.invoke(m_command, std::move(m_args), [this, h](CommandResult r) {
            m_result = std::move(r);
            h.resume();
        });
    }
    CommandResult await_resume() { return std::move(m_result); }

private:
    HostBridge& m_host;
    std::string m_command;
    nlohmann::json m_args;
    CommandResult m_result;
};

inline HostCall hostCall(HostBridge& host, std::string command,
                         nlohmann::json args = nlohmann::json::object()) {
    return HostCall(host, std::move(command), std::move(args));
}

}  // namespace stintbar::bridge
