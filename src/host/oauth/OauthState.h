// The registry of pending sign-in receivers, shared by every oauth command call of the process.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

#include "host/oauth/LoopbackSocket.h"

namespace stintbar::host::oauth {

using CancelFlag = std::shared_ptr<std::atomic<bool>>;

// Two tables, each behind its own lock. No method holds both locks: callers that need both take
// one, release it, then take the other, so the order in which they do it cannot deadlock.
class OauthState {
public:
    // listeners: an open listening socket per port, until a receiver takes it or a cancel closes
    // it.
    void putListener(std::uint16_t port,
                     LoopbackSocket socket);  // replaces (and closes) an old one
    std::optional<LoopbackSocket> takeListener(std::uint16_t port);
    void closeListener(std::uint16_t port);
    bool hasListener(std::uint16_t port) const;

    // cancel_flags: one flag per port, shared with the running receiver.
    void putFlag(std::uint16_t port);  // a new flag, false; an old one is released from the table
    CancelFlag flag(std::uint16_t port) const;
    void raiseFlag(std::uint16_t port);
    // Removes the port's entry only while it is still `owned`: a later listener that got the same
    // port keeps its own flag.
    void removeFlag(std::uint16_t port, const CancelFlag& owned);
    // Sets every flag, so that all running receivers end within one pass (used at shut-down).
    void raiseAllFlags();

private:
    mutable std::mutex m_listenersLock;
    std::map<std::uint16_t, LoopbackSocket> m_listeners;
    mutable std::mutex m_flagsLock;
    std::map<std::uint16_t, CancelFlag> m_cancelFlags;
};

}  // namespace stintbar::host::oauth
