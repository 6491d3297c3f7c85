// Whose process is at the other end of a loopback connection: the sign-in receiver serves only
// the user's own programs (the browser), never another local user's.
#pragma once

#include <optional>
#include <string_view>

#include <sys/types.h>

namespace stintbar::host::oauth {

// The user that owns the peer's socket of an accepted TCP connection on the loopback interface,
// or nothing when it cannot be told (the peer already let go of its socket, or the system does not
// say). On Linux it is the owner of the peer's end in /proc/net/tcp or /proc/net/tcp6, found by
// the connection's addresses and ports.
std::optional<uid_t> loopbackPeerOwner(int connection);

// Whether the connection's peer is a program of this process's user. Where the system cannot say,
// the answer is yes on systems without a way to ask (macOS) and no on Linux.
bool peerIsSameUser(int connection);

// The owner of the socket whose local end is `local` and remote end `remote` in one of the
// system's TCP tables (the text of /proc/net/tcp or /proc/net/tcp6), addresses as the table
// writes them ("0100007F:1F90"). Entries without an inode (a closed socket's remains) are passed
// over.
std::optional<uid_t> ownerInTcpTable(std::string_view table, std::string_view local,
                                     std::string_view remote);

}  // namespace stintbar::host::oauth
