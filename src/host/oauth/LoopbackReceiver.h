// The blocking receiver of one browser visit on a loopback listener (runs on a worker thread).
#pragma once

#include <atomic>
#include <string>

#include "host/oauth/LoopbackSocket.h"
#include "host/oauth/OauthLimits.h"

namespace stintbar::host::oauth {

inline constexpr const char* kCanceledError = "canceled";
inline constexpr const char* kTimeoutError = "Přihlášení vypršelo (nepřišlo přesměrování).";
inline constexpr const char* kInvalidUtf8Error = "stream did not contain valid UTF-8";

// The page the browser shows after the redirect, and the whole answer (head and page) it gets.
const std::string& answerPage();
const std::string& answerBytes();

struct ReceiverOutcome {
    bool ok = false;
    std::string text;  // the request target of the visit, or the error text
};

// Waits for the first visit that sends a request line, answers it with the page and ends with its
// request target; ends with an error on cancel, at the deadline or on a socket failure. The
// listener is closed on every way out.
ReceiverOutcome runReceiver(LoopbackSocket listener, const std::atomic<bool>& canceled,
                            const OauthLimits& limits);

// The second whitespace-separated piece of a request line, empty when there is none.
std::string requestTarget(const std::string& line);
bool isValidUtf8(const std::string& text);

}  // namespace stintbar::host::oauth
