// POSIX sockets for the sign-in receiver: bound to 127.0.0.1 only, never inherited by children.
#include "host/oauth/LoopbackSocket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>

namespace stintbar::host::oauth {

// Opens TCP listeners on the loopback address and keeps each descriptor with a single owner.
// listenOnLoopback binds to port 0, so the system picks the port, and localPort reads it back
// afterwards. Ownership moves through release, which leaves -1 behind, so the emptied object has
// nothing to close. A failed socket, bind, listen or getsockname comes back as error text in place
// of the value.
std::string systemErrorText(int error) {
    return std::system_category().message(error);
}

LoopbackSocket& LoopbackSocket::operator=(LoopbackSocket&& other) noexcept {
    if (this != &other) {
        // Closes the descriptor held so far, which would leak if overwritten; the self check keeps
        // an object from closing its own.
        close();
        m_fd = other.release();
    }
    return *this;
}

void LoopbackSocket::close() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
}

int LoopbackSocket::release() {
    return std::exchange(m_fd, -1);
}

std::variant<LoopbackSocket, std::string> LoopbackSocket::listenOnLoopback() {
    LoopbackSocket s(::socket(AF_INET, SOCK_STREAM, 0));
    if (!s.isOpen()) return systemErrorText(errno);
    ::fcntl(s.fd(), F_SETFD, FD_CLOEXEC);
#ifdef SO_NOSIGPIPE
    int one = 1;
    ::setsockopt(s.fd(), SOL_SOCKET, SO_NOSIGPIPE, &one, sizeof one);
#endif
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = 0;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(s.fd(), reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0)
        return systemErrorText(errno);
    // The error text is built before s is destroyed, so its close cannot change errno first.
    if (::listen(s.fd(), SOMAXCONN) != 0) return systemErrorText(errno);
    return s;
}

std::variant<std::uint16_t, std::string> LoopbackSocket::localPort() const {
    sockaddr_in addr{};
    socklen_t len = sizeof addr;
    if (::getsockname(m_fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
        return systemErrorText(errno);
    return static_cast<std::uint16_t>(ntohs(addr.sin_port));
}

}  // namespace stintbar::host::oauth
