// The names on the wire between the windows and to the host: window events, host commands and
// window labels, each written once. Host and user interface both read them; nothing else here.
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace stintbar::wire {

// Window events: broadcast to every window, JSON payloads. The program's own carry "cs:".
namespace event {
// The owner's whole tracking state, to every mirror.
inline constexpr const char* kState = "cs:state";
// A mirror's or the tray's action for the owner: a record of `name` and `args`.
inline constexpr const char* kAction = "cs:action";
// A mirror that has just started asks the owner for the state (empty record).
inline constexpr const char* kRequest = "cs:request";
// A mirror asks the owner to refresh the request names: a record of `scope`.
inline constexpr const char* kRefreshNames = "cs:refresh-names";
// The whole settings record, after any window changed it.
inline constexpr const char* kSettings = "cs:settings";
// The overlays place themselves again: display, hotspot width or an edge changed (no payload).
inline constexpr const char* kOverlayReapply = "cs:overlay-reapply";
// The tray's "reset window positions" (no payload).
inline constexpr const char* kResetPositions = "cs:reset-positions";
// The displays changed (no payload).
inline constexpr const char* kDisplaysChanged = "cs:displays-changed";
// The host's presence figures, once a second: seconds since the last input, then the length of
// the current away period.
inline constexpr const char* kIdleSecs = "idle-secs";
inline constexpr const char* kAwaySecs = "away-secs";
// The dialog windows open: the finish dialog for a record of `id`, the send and add dialogs with
// no payload.
inline constexpr const char* kOpenFinish = "open-finish";
inline constexpr const char* kOpenSend = "open-send";
inline constexpr const char* kOpenAdd = "open-add";
// The owner's saving has failed for a while: a record of `failure` ("full", "readonly", "locked"
// or "other") and `detail`, or null once a save succeeded again.
inline constexpr const char* kSaveTrouble = "cs:save-trouble";
}  // namespace event

// Actions on the tracking state: the `name` of a "cs:action" record, and the owner's action table.
namespace action {
inline constexpr const char* kTick = "tick";
inline constexpr const char* kTogglePause = "togglePause";
inline constexpr const char* kSnooze = "snooze";
inline constexpr const char* kPauseRow = "pauseRow";
inline constexpr const char* kResumeRow = "resumeRow";
inline constexpr const char* kSetAbsolute = "setAbsolute";
inline constexpr const char* kRedistribute = "redistribute";
inline constexpr const char* kRedistributePair = "redistributePair";
inline constexpr const char* kToggleDay = "toggleDay";
inline constexpr const char* kAdjustDayWeight = "adjustDayWeight";
inline constexpr const char* kEqualizeDays = "equalizeDays";
inline constexpr const char* kApplyIdle = "applyIdle";
inline constexpr const char* kDismissIdle = "dismissIdle";
inline constexpr const char* kCommitIdleDays = "commitIdleDays";
inline constexpr const char* kApplyAway = "applyAway";
inline constexpr const char* kDismissAway = "dismissAway";
inline constexpr const char* kCommitAwayDays = "commitAwayDays";
inline constexpr const char* kCommitSingle = "commitSingle";
inline constexpr const char* kCommitBulk = "commitBulk";
inline constexpr const char* kActivate = "activate";
inline constexpr const char* kSoloActivate = "soloActivate";
inline constexpr const char* kRemoveByTno = "removeByTno";
inline constexpr const char* kActivateAssignable = "activateAssignable";
inline constexpr const char* kApplyNameUpdates = "applyNameUpdates";
inline constexpr const char* kSoloRow = "soloRow";
inline constexpr const char* kSoloActivateAssignable = "soloActivateAssignable";
inline constexpr const char* kBeginSubmission = "beginSubmission";
inline constexpr const char* kRetrySubmission = "retrySubmission";
inline constexpr const char* kAcceptSubmission = "acceptSubmission";
inline constexpr const char* kDropSubmission = "dropSubmission";
inline constexpr const char* kMarkSubmissionUncertain = "markSubmissionUncertain";
}  // namespace action

// Host commands: snake_case names, JSON arguments with camelCase keys.
namespace command {
inline constexpr const char* kShowPanel = "show_panel";
inline constexpr const char* kHidePanel = "hide_panel";
// The panel shown as show_panel shows it, and given the keyboard: opened from a menu by keys.
// Hidden while it holds the keyboard, it hands the keyboard back to where it was.
inline constexpr const char* kFocusPanel = "focus_panel";
inline constexpr const char* kShowMain = "show_main";
inline constexpr const char* kShowFinish = "show_finish";
inline constexpr const char* kHideFinish = "hide_finish";
inline constexpr const char* kShowSend = "show_send";
inline constexpr const char* kHideSend = "hide_send";
inline constexpr const char* kShowAdd = "show_add";
inline constexpr const char* kHideAdd = "hide_add";
inline constexpr const char* kShowUpdate = "show_update";
inline constexpr const char* kHideUpdate = "hide_update";
inline constexpr const char* kShowSettings = "show_settings";
inline constexpr const char* kHideSettings = "hide_settings";
inline constexpr const char* kQuitApp = "quit_app";
// {x, y}: the work area [x, y, width, height] of the display at that physical point.
inline constexpr const char* kMonitorWorkArea = "monitor_work_area";
inline constexpr const char* kPrimaryWorkArea = "primary_work_area";
inline constexpr const char* kIsUrlSchemeRegistered = "is_url_scheme_registered";
inline constexpr const char* kRegisterUrlScheme = "register_url_scheme";
// {url}
inline constexpr const char* kOpenExternal = "open_external";
// {tno}: the request in the company's own program.
inline constexpr const char* kOpenRequest = "open_request";
inline constexpr const char* kOpenLog = "open_log";
// {key, value}, {key}, {key}: the system's secret store.
inline constexpr const char* kSecretSet = "secret_set";
inline constexpr const char* kSecretGet = "secret_get";
inline constexpr const char* kSecretDelete = "secret_delete";
// The host's copy of the tracking state; write takes {json}.
inline constexpr const char* kStateFileRead = "state_file_read";
inline constexpr const char* kStateFileWrite = "state_file_write";
// The host's copy of the archive of finished requests, in one of two slots: read takes {slot},
// write {slot, json}.
inline constexpr const char* kStateArchiveRead = "state_archive_read";
inline constexpr const char* kStateArchiveWrite = "state_archive_write";
// {title, message}
inline constexpr const char* kShowErrorDialog = "show_error_dialog";
// The sign-in receiver: listen answers a port; redirect and cancel take {port}; the token
// request takes {tokenUrl, form}.
inline constexpr const char* kOauthListen = "oauth_listen";
inline constexpr const char* kOauthRedirect = "oauth_redirect";
inline constexpr const char* kOauthCancel = "oauth_cancel";
inline constexpr const char* kOauthTokenRequest = "oauth_token_request";
}  // namespace command

// The errors with which the secret commands fail when the system's secret store does not serve
// (Czech): the user interface tells from them why a sign-in is not remembered.
namespace secret_error {
// No secret store answers: no session bus, no keyring daemon or service on it.
inline constexpr const char* kUnavailable = "Systémové úložiště hesel není dostupné.";
// The store refused, as a locked keyring does when its unlock prompt is dismissed.
inline constexpr const char* kDenied = "Přístup do systémového úložiště hesel byl odepřen.";
// The store did not answer in time, as a locked keyring whose prompt nobody answers.
inline constexpr const char* kNoAnswer = "Systémové úložiště hesel neodpovídá.";
}  // namespace secret_error

// The ten windows of the program, in the host's creation order.
enum class Window { Strip, Hotspot, Panel, Finish, Send, Add, Settings, Update, Alert, Main };

inline constexpr std::array<Window, 10> kWindows = {
    Window::Strip, Window::Hotspot,  Window::Panel,  Window::Finish, Window::Send,
    Window::Add,   Window::Settings, Window::Update, Window::Alert,  Window::Main};

// The overlays: the windows at the display's edge (and over it) that stay above all others.
inline constexpr std::array<Window, 4> kOverlayWindows = {Window::Strip, Window::Hotspot,
                                                          Window::Panel, Window::Alert};

// A window's label: what the host names it by and what its user interface reads as `win`.
constexpr std::string_view label(Window window) {
    switch (window) {
        case Window::Strip:
            return "strip";
        case Window::Hotspot:
            return "hotspot";
        case Window::Panel:
            return "panel";
        case Window::Finish:
            return "finish";
        case Window::Send:
            return "send";
        case Window::Add:
            return "add";
        case Window::Settings:
            return "settings";
        case Window::Update:
            return "update";
        case Window::Alert:
            return "alert";
        case Window::Main:
            return "main";
    }
    return {};
}

// The window of a label; none for a label the program does not have.
constexpr std::optional<Window> windowOfLabel(std::string_view text) {
    for (Window w : kWindows) {
        if (label(w) == text) return w;
    }
    return std::nullopt;
}

}  // namespace stintbar::wire
