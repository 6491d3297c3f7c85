// A host bridge over a made-up desktop: displays at any scale and arrangement, windows that keep
// physical geometry and log their operations, and host commands answered on a later turn.
#pragma once

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QTimer>

#include "support/MemoryStorage.h"
#include "ui/bridge/HostBridge.h"
#include "ui/core/Clock.h"

namespace stintbar::testing {

// Geometry is held in physical pixels only. The logical setters convert through `scale`, and every
// move or resize, by code or by the user's hand, ends in moveTo or resizeTo, which store the value
// and then call the subscribed handlers. Moves and resizes leave no log entry; a test reads
// `position` and `size` for those.
class FakeWindow final : public bridge::WindowHandle {
public:
    // The log is held by reference and must outlive the window. FakeBridge passes its own
    // `operations`, so the entries of its windows interleave in the order they happened.
    FakeWindow(std::string label, std::vector<std::string>& log) : m_label(label), m_log(log) {}

    // Assigning it affects later conversions only: position and size keep their physical values
    // and no handler runs.
    double scale = 1.0;
    bridge::Point position;  // physical
    bridge::Size size;       // physical, outer and inner alike (no frame)
    bool onTop = true;
    bool ignoresCursor = false;

    std::string label() const override { return m_label; }
    void show() override { note("show"); }
    void hide() override { note("hide"); }
    void close() override { note("close"); }
    void setFocus() override { note("focus"); }
    void setTitle(const std::string&) override {}
    // Noted on each call, even when the value stays the same, so a test can count redundant calls.
    void setAlwaysOnTop(bool on) override {
        onTop = on;
        note(on ? "onTop" : "notOnTop");
    }
    void setIgnoreCursorEvents(bool ignore) override {
        ignoresCursor = ignore;
        note(ignore ? "ignoreCursor" : "takeCursor");
    }
    void setPositionLogical(bridge::Point p) override { moveTo({physical(p.x), physical(p.y)}); }
    void setPositionPhysical(bridge::Point p) override { moveTo(p); }
    void setSizeLogical(bridge::Size s) override {
        resizeTo({physical(s.width), physical(s.height)});
    }
    void setSizePhysical(bridge::Size s) override { resizeTo(s); }
    void startDragging() override {}
    void toggleMaximize() override {}

    std::string title() const override { return m_label; }
    double scaleFactor() const override { return scale; }
    bridge::Point outerPosition() const override { return position; }
    bridge::Point innerPosition() const override { return position; }
    bridge::Size outerSize() const override { return size; }
    bridge::Size innerSize() const override { return size; }
    // Constant, whatever show() and hide() were called; their effect is visible only in the log.
    bool isVisible() const override { return true; }
    bool isFocused() const override { return false; }
    bool holdsPointer() const override { return false; }
    bool isMinimized() const override { return false; }
    bool isMaximized() const override { return false; }
    bool isAlwaysOnTop() const override { return onTop; }
    bool isResizable() const override { return true; }

    bridge::Subscription onMoved(std::function<void()> handler) override {
        return listen(m_moved, std::move(handler));
    }
    bridge::Subscription onResized(std::function<void()> handler) override {
        return listen(m_resized, std::move(handler));
    }
    // The handler is dropped and an empty subscription returned, so nothing can trigger it from
    // here; the same holds for onCloseRequested.
    bridge::Subscription onShownOrHidden(std::function<void()>) override { return {}; }
    bridge::Subscription onCloseRequested(std::function<bool()>) override { return {}; }

    // What the user did by hand: moved or resized the window, in physical pixels.
    void userMoves(bridge::Point p) { moveTo(p); }
    void userResizes(bridge::Size s) { resizeTo(s); }

private:
    using Handlers = std::map<int, std::function<void()>>;
    // Rounds to the nearest pixel, halves away from zero: at scale 1.5 a logical 3 is 4.5 and
    // becomes 5, and -3 becomes -5.
    int physical(int logical) const { return static_cast<int>(std::lround(logical * scale)); }
    void note(const std::string& op) { m_log.push_back(m_label + ":" + op); }
    // Stores before firing, so a handler that asks for the position gets the new one. Handlers run
    // even if the position is unchanged; one that moves the window again re-enters here and has to
    // end the recursion itself.
    void moveTo(bridge::Point p) {
        position = p;
        fire(m_moved);
    }
    void resizeTo(bridge::Size s) {
        size = s;
        fire(m_resized);
    }
    // Runs over a copy, because a handler may subscribe or cancel during the round, which would
    // upset iteration of the live map. One cancelled midway is thus still called in this round,
    // and one added waits for the next. The order is that of subscribing, as ids grow.
    void fire(const Handlers& handlers) {
        auto copy = handlers;
        for (auto& [id, h] : copy) h();
    }
    // Ids are not reused within a window, so cancelling late cannot remove another handler. The
    // cancel function refers to this window's map and must not run once the window is destroyed.
    bridge::Subscription listen(Handlers& handlers, std::function<void()> handler) {
        const int id = m_next++;
        handlers.emplace(id, std::move(handler));
        return bridge::Subscription([&handlers, id] { handlers.erase(id); });
    }

    std::string m_label;
    std::vector<std::string>& m_log;
    Handlers m_moved;
    Handlers m_resized;
    int m_next = 0;
};

// Tests fill in displays, commands and windows, run the code under test, then read `calls`,
// `operations` and `logs`. Windows exist only after window() has made them, and command results
// arrive through the event loop, so a test has to let it run.
class FakeBridge final : public bridge::HostBridge {
public:
    using Command = std::function<bridge::CommandResult(const nlohmann::json& args)>;

    explicit FakeBridge(std::string label = "strip") : m_label(std::move(label)) {}

    bool inside = true;
    std::vector<bridge::DisplayInfo> displays;  // the first is the primary one
    // Independent of `displays`: it stays empty until a test sets it, even when displays are
    // listed.
    std::optional<bridge::DisplayInfo> current;
    // What each command answers. The function runs inside invoke() itself; only its result is
    // delayed.
    std::map<std::string, Command> commands;
    std::vector<std::pair<std::string, nlohmann::json>> calls;
    // Declared before m_windows, so it is destroyed after the windows that refer to it.
    std::vector<std::string> operations;  // window operations, "label:operation"
    MemoryStorage store;
    core::ManualClock manualClock{0, "2026-12-15"};

    // Makes the window on first use and returns the same one afterwards, so state set by a test is
    // what the code under test sees.
    FakeWindow& window(const std::string& label) {
        auto it = m_windows.find(label);
        if (it == m_windows.end())
            it = m_windows.emplace(label, std::make_unique<FakeWindow>(label, operations)).first;
        return *it->second;
    }
    // Destroys the window, so references and handles obtained earlier become invalid. A later
    // window() with this label starts from default state.
    void removeWindow(const std::string& label) { m_windows.erase(label); }

    bool insideHost() const override { return inside; }
    std::optional<std::string> windowLabel() const override { return m_label; }
    void emitEvent(const std::string&, Payload) override {}
    bridge::Subscription listen(const std::string&, std::function<void(const Payload&)>) override {
        return {};
    }
    // Unknown commands are recorded too and end in a failure, so `done` is called for them as
    // well.
    void invoke(const std::string& command, nlohmann::json args,
                std::function<void(bridge::CommandResult)> done) override {
        calls.emplace_back(command, args);
        auto it = commands.find(command);
        bridge::CommandResult r = it == commands.end()
                                      ? bridge::CommandResult::failure("unknown command")
                                      : it->second(args);
        // Never calls `done` from within invoke(), so callers meet the same ordering as with a
        // real asynchronous host. The callback and result are captured by copy, since the locals
        // are gone by then. The application object is the timer's context and must exist.
        QTimer::singleShot(0, QCoreApplication::instance(), [done, r] { done(r); });
    }
    // Null until a test has called window() with the bridge's own label.
    bridge::WindowHandle* ownWindow() override { return findWindow(m_label); }
    QWidget* surface() override { return nullptr; }
    bridge::WindowHandle* findWindow(const std::string& label) override {
        auto it = m_windows.find(label);
        return it == m_windows.end() ? nullptr : it->second.get();
    }
    std::vector<bridge::DisplayInfo> availableDisplays() override { return displays; }
    std::optional<bridge::DisplayInfo> primaryDisplay() override {
        // front() on an empty vector is undefined, so a desktop without displays answers with no
        // value.
        if (displays.empty()) return std::nullopt;
        return displays.front();
    }
    std::optional<bridge::DisplayInfo> currentDisplay() override { return current; }
    bridge::Subscription onUnload(std::function<void()>) override { return {}; }
    bridge::KeyValueStorage& storage() override { return store; }
    const core::Clock& clock() const override { return manualClock; }
    void log(bridge::LogLevel level, const std::string& message,
             const std::optional<std::string>&) override {
        logs.emplace_back(level, message);
    }
    std::vector<std::pair<bridge::LogLevel, std::string>> logs;

private:
    std::string m_label;
    std::map<std::string, std::unique_ptr<FakeWindow>> m_windows;
};

}  // namespace stintbar::testing
