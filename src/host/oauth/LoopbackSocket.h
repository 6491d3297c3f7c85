// A TCP socket of the operating system on 127.0.0.1, owned by one object and closed with it.
#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace stintbar::host::oauth {

class LoopbackSocket {
public:
    LoopbackSocket() = default;
    explicit LoopbackSocket(int fd) : m_fd(fd) {}
    ~LoopbackSocket() { close(); }
    LoopbackSocket(LoopbackSocket&& other) noexcept : m_fd(other.release()) {}
    LoopbackSocket& operator=(LoopbackSocket&& other) noexcept;
    LoopbackSocket(const LoopbackSocket&) = delete;
    LoopbackSocket& operator=(const LoopbackSocket&) = delete;

    // A listener on 127.0.0.1 at a port the system picks, or the system's error text.
    static std::variant<LoopbackSocket, std::string> listenOnLoopback();

    bool isOpen() const { return m_fd >= 0; }
    int fd() const { return m_fd; }
    // The bound port, or the system's error text.
    std::variant<std::uint16_t, std::string> localPort() const;
    void close();
    int release();

private:
    int m_fd = -1;
};

// The system's own description of an error number (thread-safe).
std::string systemErrorText(int error);

}  // namespace stintbar::host::oauth
