// The address of a local socket whose path may be longer than a socket address can hold.
#pragma once

#include <QByteArray>
#include <QString>

namespace stintbar::host::platform {

// sockaddr_un holds at most 107 bytes of path. A longer path (a data folder deep in a long home
// folder) is reached through a descriptor of its folder instead: "/proc/self/fd/<n>/<name>" names
// the same file for this process, and the descriptor stays open as long as this object lives.
class SocketPath {
public:
    explicit SocketPath(const QString& path);
    ~SocketPath();
    SocketPath(const SocketPath&) = delete;
    SocketPath& operator=(const SocketPath&) = delete;

    // Empty when the path cannot be reached (its folder cannot be opened, or the name alone is
    // too long).
    const QByteArray& address() const { return m_address; }
    bool valid() const { return !m_address.isEmpty(); }

private:
    QByteArray m_address;
    int m_folderFd = -1;
};

}  // namespace stintbar::host::platform
