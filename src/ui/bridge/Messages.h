// The window events and host commands as a user interface sends and receives them: one typed
// function per message over the host bridge, the wire names taken from wire/WireNames.h.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "common/Payload.h"
#include "ui/bridge/HostBridge.h"
#include "wire/WireNames.h"

namespace stintbar::bridge {

using EventHandler = std::function<void(const Payload&)>;
using Answer = std::function<void(CommandResult)>;

// The window of `window`'s label, when the host has it.
inline WindowHandle* findWindow(HostBridge& host, wire::Window window) {
    return host.findWindow(std::string(wire::label(window)));
}

namespace events {

inline void state(HostBridge& host, Payload state) {
    host.emitEvent(wire::event::kState, std::move(state));
}
inline Subscription onState(HostBridge& host, EventHandler handler) {
    return host.listen(wire::event::kState, std::move(handler));
}

inline void action(HostBridge& host, const std::string& name, nlohmann::json args) {
    host.emitEvent(wire::event::kAction, nlohmann::json{{"name", name}, {"args", std::move(args)}});
}
inline Subscription onAction(HostBridge& host, EventHandler handler) {
    return host.listen(wire::event::kAction, std::move(handler));
}

inline void request(HostBridge& host) {
    host.emitEvent(wire::event::kRequest, nlohmann::json::object());
}
inline Subscription onRequest(HostBridge& host, EventHandler handler) {
    return host.listen(wire::event::kRequest, std::move(handler));
}

inline void refreshNames(HostBridge& host, const std::string& scope) {
    host.emitEvent(wire::event::kRefreshNames, nlohmann::json{{"scope", scope}});
}
inline Subscription onRefreshNames(HostBridge& host, EventHandler handler) {
    return host.listen(wire::event::kRefreshNames, std::move(handler));
}

inline void settings(HostBridge& host, nlohmann::json record) {
    host.emitEvent(wire::event::kSettings, std::move(record));
}
inline Subscription onSettings(HostBridge& host, EventHandler handler) {
    return host.listen(wire::event::kSettings, std::move(handler));
}

inline void overlayReapply(HostBridge& host) {
    host.emitEvent(wire::event::kOverlayReapply);
}
inline Subscription onOverlayReapply(HostBridge& host, EventHandler handler) {
    return host.listen(wire::event::kOverlayReapply, std::move(handler));
}

// What the tray's "Reset pozic oken" sends, for a desktop without a tray.
inline void resetPositions(HostBridge& host) {
    host.emitEvent(wire::event::kResetPositions, nlohmann::json(nullptr));
}
inline Subscription onResetPositions(HostBridge& host, EventHandler handler) {
    return host.listen(wire::event::kResetPositions, std::move(handler));
}

inline Subscription onDisplaysChanged(HostBridge& host, EventHandler handler) {
    return host.listen(wire::event::kDisplaysChanged, std::move(handler));
}

inline Subscription onIdleSecs(HostBridge& host, EventHandler handler) {
    return host.listen(wire::event::kIdleSecs, std::move(handler));
}
inline Subscription onAwaySecs(HostBridge& host, EventHandler handler) {
    return host.listen(wire::event::kAwaySecs, std::move(handler));
}

inline void openFinish(HostBridge& host, const std::string& id) {
    host.emitEvent(wire::event::kOpenFinish, nlohmann::json{{"id", id}});
}
inline Subscription onOpenFinish(HostBridge& host, EventHandler handler) {
    return host.listen(wire::event::kOpenFinish, std::move(handler));
}

inline void openSend(HostBridge& host) {
    host.emitEvent(wire::event::kOpenSend);
}
inline Subscription onOpenSend(HostBridge& host, EventHandler handler) {
    return host.listen(wire::event::kOpenSend, std::move(handler));
}

inline void openAdd(HostBridge& host) {
    host.emitEvent(wire::event::kOpenAdd);
}
inline Subscription onOpenAdd(HostBridge& host, EventHandler handler) {
    return host.listen(wire::event::kOpenAdd, std::move(handler));
}

// The payload is the record of `failure` and `detail`, or null (store/SaveHealth.h reads it).
inline void saveTrouble(HostBridge& host, nlohmann::json trouble) {
    host.emitEvent(wire::event::kSaveTrouble, std::move(trouble));
}
inline Subscription onSaveTrouble(HostBridge& host, EventHandler handler) {
    return host.listen(wire::event::kSaveTrouble, std::move(handler));
}

}  // namespace events

namespace commands {

// A command whose answer the caller does not need.
inline Answer ignoreAnswer() {
    return [](CommandResult) {};
}

// Any command without arguments, by its wire name.
inline void invoke(HostBridge& host, const char* command, Answer answer = ignoreAnswer()) {
    host.invoke(command, nlohmann::json::object(), std::move(answer));
}

inline void showPanel(HostBridge& host, Answer answer = ignoreAnswer()) {
    invoke(host, wire::command::kShowPanel, std::move(answer));
}
inline void hidePanel(HostBridge& host) {
    invoke(host, wire::command::kHidePanel);
}
inline void focusPanel(HostBridge& host) {
    invoke(host, wire::command::kFocusPanel);
}
inline void showMain(HostBridge& host) {
    invoke(host, wire::command::kShowMain);
}
inline void showFinish(HostBridge& host) {
    invoke(host, wire::command::kShowFinish);
}
inline void hideFinish(HostBridge& host) {
    invoke(host, wire::command::kHideFinish);
}
inline void showSend(HostBridge& host) {
    invoke(host, wire::command::kShowSend);
}
inline void hideSend(HostBridge& host) {
    invoke(host, wire::command::kHideSend);
}
inline void showAdd(HostBridge& host) {
    invoke(host, wire::command::kShowAdd);
}
inline void hideAdd(HostBridge& host) {
    invoke(host, wire::command::kHideAdd);
}
inline void showUpdate(HostBridge& host) {
    invoke(host, wire::command::kShowUpdate);
}
inline void hideUpdate(HostBridge& host) {
    invoke(host, wire::command::kHideUpdate);
}
inline void showSettings(HostBridge& host) {
    invoke(host, wire::command::kShowSettings);
}
inline void hideSettings(HostBridge& host) {
    invoke(host, wire::command::kHideSettings);
}
inline void quitApp(HostBridge& host) {
    invoke(host, wire::command::kQuitApp);
}

// Answers true or false.
inline void isUrlSchemeRegistered(HostBridge& host, Answer answer) {
    invoke(host, wire::command::kIsUrlSchemeRegistered, std::move(answer));
}
// Answers the desktop's text about the registration, or fails with a bare error text.
inline void registerUrlScheme(HostBridge& host, Answer answer) {
    invoke(host, wire::command::kRegisterUrlScheme, std::move(answer));
}

// Opens the program's log in the system's viewer; fails with a bare error text.
inline void openLog(HostBridge& host, Answer answer) {
    invoke(host, wire::command::kOpenLog, std::move(answer));
}

// Answers [x, y, width, height] in physical pixels: the work area of the display at (x, y).
inline HostCall monitorWorkArea(HostBridge& host, int x, int y) {
    nlohmann::json args = nlohmann::json::object();
    args["x"] = x;
    args["y"] = y;
    return hostCall(host, wire::command::kMonitorWorkArea, std::move(args));
}

// Hands an address to the system's default handler; answers null or fails with a bare error
// text.
inline void openExternal(HostBridge& host, std::string url, Answer answer = ignoreAnswer()) {
    host.invoke(wire::command::kOpenExternal, nlohmann::json{{"url", std::move(url)}},
                std::move(answer));
}
inline HostCall openExternalCall(HostBridge& host, std::string url) {
    return hostCall(host, wire::command::kOpenExternal, nlohmann::json{{"url", std::move(url)}});
}

inline HostCall openRequest(HostBridge& host, std::string tno) {
    return hostCall(host, wire::command::kOpenRequest, nlohmann::json{{"tno", std::move(tno)}});
}

inline HostCall stateFileRead(HostBridge& host) {
    return hostCall(host, wire::command::kStateFileRead);
}
// The host writes the file inside the call; its answer is not needed.
inline void stateFileWrite(HostBridge& host, std::string text, Answer answer = ignoreAnswer()) {
    host.invoke(wire::command::kStateFileWrite, nlohmann::json{{"json", std::move(text)}},
                std::move(answer));
}

// The system's secret store, by key. Reading answers the text stored or null; every one fails
// with the texts of wire::secret_error when the store does not serve.
inline void secretGet(HostBridge& host, std::string key, Answer answer) {
    host.invoke(wire::command::kSecretGet, nlohmann::json{{"key", std::move(key)}},
                std::move(answer));
}
inline HostCall secretGetCall(HostBridge& host, std::string key) {
    return hostCall(host, wire::command::kSecretGet, nlohmann::json{{"key", std::move(key)}});
}
inline void secretSet(HostBridge& host, std::string key, std::string value, Answer answer) {
    host.invoke(wire::command::kSecretSet,
                nlohmann::json{{"key", std::move(key)}, {"value", std::move(value)}},
                std::move(answer));
}
inline void secretDelete(HostBridge& host, std::string key, Answer answer) {
    host.invoke(wire::command::kSecretDelete, nlohmann::json{{"key", std::move(key)}},
                std::move(answer));
}

// The sign-in's receiver on 127.0.0.1: opening it answers its port; the redirect answers the
// browser's return address once it comes back (or fails, "canceled" among others); cancelling
// closes it.
inline HostCall oauthListen(HostBridge& host) {
    return hostCall(host, wire::command::kOauthListen);
}
inline void oauthRedirect(HostBridge& host, std::uint16_t port, Answer answer) {
    host.invoke(wire::command::kOauthRedirect, nlohmann::json{{"port", port}}, std::move(answer));
}
inline void oauthCancel(HostBridge& host, std::uint16_t port) {
    host.invoke(wire::command::kOauthCancel, nlohmann::json{{"port", port}}, ignoreAnswer());
}
// Posts the form (a record of text fields) to the token address; answers the body as text.
inline HostCall oauthTokenRequest(HostBridge& host, std::string tokenUrl, nlohmann::json form) {
    return hostCall(host, wire::command::kOauthTokenRequest,
                    nlohmann::json{{"tokenUrl", std::move(tokenUrl)}, {"form", std::move(form)}});
}

// The state file and the archive's slots, read and written on the caller's thread (see
// HostBridge::invokeHere); nullopt outside the host.
inline std::optional<CommandResult> stateFileReadHere(HostBridge& host) {
    return host.invokeHere(wire::command::kStateFileRead, nlohmann::json::object());
}
inline std::optional<CommandResult> stateFileWriteHere(HostBridge& host, const std::string& text) {
    return host.invokeHere(wire::command::kStateFileWrite, nlohmann::json{{"json", text}});
}
inline std::optional<CommandResult> stateArchiveReadHere(HostBridge& host, int slot) {
    return host.invokeHere(wire::command::kStateArchiveRead, nlohmann::json{{"slot", slot}});
}
inline std::optional<CommandResult> stateArchiveWriteHere(HostBridge& host, int slot,
                                                          const std::string& text) {
    return host.invokeHere(wire::command::kStateArchiveWrite,
                           nlohmann::json{{"slot", slot}, {"json", text}});
}

inline void showErrorDialog(HostBridge& host, const std::string& title,
                            const std::string& message) {
    host.invoke(wire::command::kShowErrorDialog,
                nlohmann::json{{"title", title}, {"message", message}}, ignoreAnswer());
}

}  // namespace commands

}  // namespace stintbar::bridge
