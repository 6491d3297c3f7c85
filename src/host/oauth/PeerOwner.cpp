// The owner of a loopback peer's socket, from the system's TCP tables on Linux.
#include "host/oauth/PeerOwner.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace stintbar::host::oauth {

namespace {

bool sameText(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::toupper(static_cast<unsigned char>(a[i])) !=
            std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

std::vector<std::string_view> fields(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        const std::size_t start = i;
        while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        if (i > start) out.push_back(line.substr(start, i - start));
    }
    return out;
}

#ifdef __linux__
// An address as the tables write it: the 32-bit words of the address as this machine reads them
// from memory, in hexadecimal, then the port.
std::string tableAddress4(const sockaddr_in& a) {
    char text[32];
    std::uint32_t word = 0;
    std::memcpy(&word, &a.sin_addr, sizeof word);
    std::snprintf(text, sizeof text, "%08X:%04X", word, ntohs(a.sin_port));
    return text;
}

// The same address as an IPv6 socket of the peer would show it: ::ffff:a.b.c.d.
std::string tableAddress6(const sockaddr_in& a) {
    in6_addr mapped{};
    mapped.s6_addr[10] = 0xFF;
    mapped.s6_addr[11] = 0xFF;
    std::memcpy(&mapped.s6_addr[12], &a.sin_addr, 4);
    std::uint32_t words[4];
    std::memcpy(words, &mapped, sizeof words);
    char text[48];
    std::snprintf(text, sizeof text, "%08X%08X%08X%08X:%04X", words[0], words[1], words[2],
                  words[3], ntohs(a.sin_port));
    return text;
}

std::optional<std::string> readTable(const char* path) {
    std::ifstream in(path);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}
#endif

}  // namespace

std::optional<uid_t> ownerInTcpTable(std::string_view table, std::string_view local,
                                     std::string_view remote) {
    std::size_t start = table.find('\n');  // the first line names the columns
    while (start != std::string_view::npos && start < table.size()) {
        const std::size_t end = table.find('\n', start + 1);
        const std::string_view line =
            table.substr(start + 1, end == std::string_view::npos ? end : end - start - 1);
        start = end;
        // sl local_address rem_address st tx:rx tr:when retrnsmt uid timeout inode ...
        const auto f = fields(line);
        if (f.size() < 10 || !sameText(f[1], local) || !sameText(f[2], remote)) continue;
        unsigned long inode = 0;
        if (std::from_chars(f[9].data(), f[9].data() + f[9].size(), inode).ec != std::errc() ||
            inode == 0)
            continue;
        unsigned long uid = 0;
        const auto [end2, ec] = std::from_chars(f[7].data(), f[7].data() + f[7].size(), uid);
        if (ec != std::errc() || end2 != f[7].data() + f[7].size()) continue;
        return static_cast<uid_t>(uid);
    }
    return std::nullopt;
}

std::optional<uid_t> loopbackPeerOwner(int connection) {
#ifdef __linux__
    sockaddr_in ours{};
    sockaddr_in peer{};
    socklen_t ourLength = sizeof ours;
    socklen_t peerLength = sizeof peer;
    if (::getsockname(connection, reinterpret_cast<sockaddr*>(&ours), &ourLength) != 0 ||
        ::getpeername(connection, reinterpret_cast<sockaddr*>(&peer), &peerLength) != 0 ||
        ours.sin_family != AF_INET || peer.sin_family != AF_INET)
        return std::nullopt;
    // The peer's end of the connection: its local address is our remote one and the other way
    // round. A peer on an IPv6 socket that reached us through a mapped address is in tcp6.
    if (const auto table = readTable("/proc/net/tcp")) {
        if (auto owner = ownerInTcpTable(*table, tableAddress4(peer), tableAddress4(ours)))
            return owner;
    }
    if (const auto table = readTable("/proc/net/tcp6"))
        return ownerInTcpTable(*table, tableAddress6(peer), tableAddress6(ours));
    return std::nullopt;
#else
    (void)connection;
    return std::nullopt;
#endif
}

bool peerIsSameUser(int connection) {
#ifdef __linux__
    const auto owner = loopbackPeerOwner(connection);
    return owner && *owner == ::geteuid();
#else
    // macOS has no table of TCP sockets' owners to read without privileges; the receiver there
    // serves every local connection, as before.
    (void)connection;
    return true;
#endif
}

}  // namespace stintbar::host::oauth
