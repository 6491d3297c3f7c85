// The receiver registry's two tables and their locks.
#include "host/oauth/OauthState.h"

namespace stintbar::host::oauth {

// Keeps two tables keyed by port: listening sockets that wait for a receiver, and cancel flags.
// Taking a socket leaves its flag in place, so a wait that is already running can still be
// canceled. Flags are shared pointers, so a receiver's copy stays valid after its entry is
// replaced or removed. Each method locks only the table it uses.
void OauthState::putListener(std::uint16_t port, LoopbackSocket socket) {
    std::lock_guard lock(m_listenersLock);
    m_listeners[port] = std::move(socket);
}

std::optional<LoopbackSocket> OauthState::takeListener(std::uint16_t port) {
    std::lock_guard lock(m_listenersLock);
    auto it = m_listeners.find(port);
    if (it == m_listeners.end()) return std::nullopt;
    // Moved out first, as erasing the entry would otherwise close the descriptor.
    LoopbackSocket s = std::move(it->second);
    m_listeners.erase(it);
    return s;
}

void OauthState::closeListener(std::uint16_t port) {
    std::lock_guard lock(m_listenersLock);
    m_listeners.erase(port);
}

bool OauthState::hasListener(std::uint16_t port) const {
    std::lock_guard lock(m_listenersLock);
    return m_listeners.count(port) > 0;
}

void OauthState::putFlag(std::uint16_t port) {
    std::lock_guard lock(m_flagsLock);
    // A new object rather than a reset one, so a receiver still holding the old flag does not see
    // its cancel undone.
    m_cancelFlags[port] = std::make_shared<std::atomic<bool>>(false);
}

CancelFlag OauthState::flag(std::uint16_t port) const {
    std::lock_guard lock(m_flagsLock);
    auto it = m_cancelFlags.find(port);
    return it == m_cancelFlags.end() ? nullptr : it->second;
}

void OauthState::raiseFlag(std::uint16_t port) {
    std::lock_guard lock(m_flagsLock);
    auto it = m_cancelFlags.find(port);
    if (it != m_cancelFlags.end()) it->second->store(true);
}

void OauthState::removeFlag(std::uint16_t port, const CancelFlag& owned) {
    std::lock_guard lock(m_flagsLock);
    auto it = m_cancelFlags.find(port);
    if (it != m_cancelFlags.end() && it->second == owned) m_cancelFlags.erase(it);
}

void OauthState::raiseAllFlags() {
    std::lock_guard lock(m_flagsLock);
    for (auto& [port, flag] : m_cancelFlags) flag->store(true);
}

}  // namespace stintbar::host::oauth
