// The blocking receiver of one browser visit on a loopback listener (runs on a worker thread).
#pragma once

#include <atomic>
#include <string>

#include "host/oauth/LoopbackSocket.h"
#include "host/oauth/OauthLimits.h"
#include "host/oauth/SignInPage.h"

namespace stintbar::host::oauth {

inline constexpr const char* kCanceledError = "canceled";
inline constexpr const char* kTimeoutError = "Přihlášení vypršelo (nepřišlo přesměrování).";
// The path of the redirect address the sign-in hands to Google.
inline constexpr const char* kCallbackPath = "/callback";

// The page the browser shows after the redirect, and the whole answer (head and page) it gets.
const std::string& answerPage();
const std::string& answerBytes();
// The answer to any other request.
const std::string& notFoundBytes();

struct ReceiverOutcome {
    bool ok = false;
    std::string text;  // the request target of the visit, or the error text
};

// Waits for the browser's return from the consent page (a GET of /callback, from a program of this
// user), answers it with the page and ends with its request target; ends with an error on cancel,
// at the deadline or on a socket failure. Connections of other users are closed unanswered and
// other requests are answered 404; neither ends the wait. The listener is closed on every way out.
// With a `page`, a GET of its start path is sent on to its consent page (once that is set) and
// the wait goes on.
ReceiverOutcome runReceiver(LoopbackSocket listener, const std::atomic<bool>& canceled,
                            const OauthLimits& limits, const ConsentPage* page = nullptr);

// The second whitespace-separated piece of a request line, empty when there is none.
std::string requestTarget(const std::string& line);
// The `which`-th (from 1) whitespace-separated piece of a request line, empty when there is none.
std::string requestPiece(const std::string& line, int which);
// A request line of valid UTF-8 that asks GET for /callback, with or without a query.
bool isCallbackRequest(const std::string& line);
// A request line of valid UTF-8 that asks GET for exactly `path`.
bool isGetOf(const std::string& line, const std::string& path);
bool isValidUtf8(const std::string& text);

}  // namespace stintbar::host::oauth
