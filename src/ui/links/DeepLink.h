// Links into the program ("stintbar://T123456"): reading one, adding a request by its number,
// and the owner's intake of the links the system delivers.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <qcorotask.h>

#include "ui/bridge/DeepLinkFacility.h"
#include "ui/bridge/HostBridge.h"
#include "ui/bridge/Lifetime.h"
#include "ui/links/DeepLinkText.h"
#include "ui/server/AuthService.h"
#include "ui/server/Backend.h"
#include "ui/store/Store.h"

namespace stintbar::links {

// Text in which no request number was found; its message is shown to the user.
class RequestNumberError : public std::runtime_error {
public:
    static constexpr const char* kMessage = "V textu se nepodařilo najít číslo požadavku (Txxxxx).";
    RequestNumberError() : std::runtime_error(kMessage) {}
};

// Adds the request whose number is in `text` as active, with the server's names: the number
// (RequestNumberError when there is none), the sign-in when one is configured (this may open the
// browser), the server's lookup, then "activateAssignable". A request already in the list stays
// as it is. Throws the sign-in's AuthError, the server's ApiError or the platform's error.
// `auth` may be null when there is no sign-in.
QCoro::Task<> activateByNumber(std::string text, server::AuthService* auth,
                               server::Backend& backend, store::Store& store);
// The first part of it: the server's names for the number in `text`, without adding anything.
QCoro::Task<server::SubRequirement> resolveByNumber(std::string text, server::AuthService* auth,
                                                    server::Backend& backend);
// The second part for many at once: "activateAssignable" for each, and the windows of this
// program hear of it once (one redraw and one broadcast however many there are).
void activateFound(store::Store& store, const std::vector<server::SubRequirement>& found);

// The owner's intake: every link is parsed and its request added; a failure is only a warning in
// the log. Links are looked up one at a time in arrival order, the event loop turning between
// them; what they found is added together once no link waits (or every kApplyEveryMs of a long
// run), so a hand-over of many links costs one change of the state, not one each. A link for a
// request that is already waiting or being looked up is dropped, so a flood of links costs one
// lookup per request, and at most kMaxPending requests wait.
class DeepLinkIntake {
public:
    using Resolve = std::function<QCoro::Task<server::SubRequirement>(std::string text)>;
    using Apply = std::function<void(const std::vector<server::SubRequirement>& found)>;
    static constexpr std::size_t kMaxPending = 1000;
    static constexpr int kApplyEveryMs = 1000;
    static constexpr const char* kActivationWarning =
        "Deep link – požadavek se nepodařilo aktivovat:";
    static constexpr const char* kStartWarning = "Inicializace deep-linků selhala:";

    DeepLinkIntake(bridge::HostBridge& host, Resolve resolve, Apply apply);
    ~DeepLinkIntake();
    DeepLinkIntake(const DeepLinkIntake&) = delete;
    DeepLinkIntake& operator=(const DeepLinkIntake&) = delete;

    // Listens for arriving links, then handles the links of the program's start. A facility
    // that is missing or fails leaves the program without links (one warning).
    void start(bridge::DeepLinkFacility* facility);
    void handle(const std::vector<std::string>& links);
    // Links waiting or being handled.
    std::size_t pending() const { return m_queue.size() + (m_busy ? 1 : 0); }

private:
    struct Item {
        std::string link;
        std::string text;
        std::string key;  // the request number in upper case, or empty when there is none
    };

    QCoro::Task<> drain();

    bridge::HostBridge& m_host;
    Resolve m_resolve;
    Apply m_apply;
    std::deque<Item> m_queue;
    std::set<std::string> m_keys;  // of the queued items and the one being handled
    bool m_busy = false;
    bridge::Subscription m_subscription;
    bridge::Lifetime m_lifetime;
};

}  // namespace stintbar::links
