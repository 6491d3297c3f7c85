// The receiver loop: non-blocking accepts in passes of 150 ms, one request line, a fixed answer.
#include "host/oauth/LoopbackReceiver.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include <QString>

#include "host/oauth/PeerOwner.h"

namespace stintbar::host::oauth {

namespace {

using Clock = std::chrono::steady_clock;

#ifdef MSG_NOSIGNAL
constexpr int kSendFlags = MSG_NOSIGNAL;
#else
constexpr int kSendFlags = 0;  // SO_NOSIGPIPE is set on the socket instead
#endif

// A request line longer than this is no browser's redirect (those are a few kilobytes); such a
// connection is dropped like a silent one instead of growing the buffer without end.
constexpr std::size_t kMaxRequestLine = 64 * 1024;

int pollMs(std::chrono::milliseconds limit, Clock::time_point until) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
    return static_cast<int>(std::clamp<std::int64_t>(left.count(), 0, limit.count()));
}

// At most this many connections are read at once; a newer one pushes out the oldest, so a flood
// of silent connections cannot crowd out the browser.
constexpr std::size_t kMaxOpenConnections = 32;

// A connection whose request line is still arriving.
struct Visitor {
    LoopbackSocket socket;
    std::string line;
    Clock::time_point dropAt;
};

void writeAll(int fd, const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, kSendFlags);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        sent += static_cast<std::size_t>(n);
    }
}

// Closing a socket whose peer's request headers are still unread makes the system reset the
// connection, and a browser may then show an error instead of the page. So the write side is shut
// first and the rest of the request is read away until the browser closes (or briefly at most).
void closeGracefully(int fd, const OauthLimits& limits) {
    ::shutdown(fd, SHUT_WR);
    const auto until = Clock::now() + limits.lingerTimeout;
    char sink[4096];
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, pollMs(limits.lingerTimeout, until));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return;
        const ssize_t n = ::recv(fd, sink, sizeof sink, 0);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) return;
    }
}

void configureConnection(int fd) {
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
#ifdef SO_NOSIGPIPE
    int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_NOSIGPIPE, &one, sizeof one);
#endif
    // Accepted sockets inherit non-blocking mode on some systems; a failure here is harmless, as
    // every read waits in poll() first.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
}

}  // namespace

const std::string& answerPage() {
    static const std::string page =
        "<!doctype html><html><head><meta charset=\"utf-8\"><title>Stintbar</title></head>"
        "<body style=\"font-family:sans-serif;padding:2rem;text-align:center\">"
        "<h3>Přihlášení dokončeno ✅</h3>"
        "<p>Tuto kartu můžete zavřít a vrátit se do Stintbar.</p></body></html>";
    return page;
}

const std::string& answerBytes() {
    static const std::string bytes =
        "HTTP/1.1 200 OK\r\n"
        "Content-Type: text/html; charset=utf-8\r\n"
        "Content-Length: " +
        std::to_string(answerPage().size()) +
        "\r\n"
        "Connection: close\r\n"
        "\r\n" +
        answerPage();
    return bytes;
}

bool isValidUtf8(const std::string& text) {
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned char c = s[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t len = 0;
        unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
        if (c >= 0xC2 && c <= 0xDF) {
            len = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            if (c == 0xE0) lo = 0xA0;  // no overlong forms
            if (c == 0xED) hi = 0x9F;  // no surrogates
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            if (c == 0xF0) lo = 0x90;
            if (c == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
        } else {
            return false;
        }
        if (i + len > n) return false;
        if (s[i + 1] < lo || s[i + 1] > hi) return false;
        for (std::size_t k = 2; k < len; ++k) {
            if (s[i + k] < 0x80 || s[i + k] > 0xBF) return false;
        }
        i += len;
    }
    return true;
}

const std::string& notFoundBytes() {
    static const std::string bytes =
        "HTTP/1.1 404 Not Found\r\n"
        "Content-Length: 0\r\n"
        "Connection: close\r\n"
        "\r\n";
    return bytes;
}

bool isCallbackRequest(const std::string& line) {
    if (!isValidUtf8(line)) return false;
    const std::string method = requestPiece(line, 1);
    const std::string target = requestPiece(line, 2);
    return method == "GET" && target.substr(0, target.find('?')) == kCallbackPath;
}

bool isGetOf(const std::string& line, const std::string& path) {
    return isValidUtf8(line) && requestPiece(line, 1) == "GET" && requestPiece(line, 2) == path;
}

std::string requestTarget(const std::string& line) {
    return requestPiece(line, 2);
}

std::string requestPiece(const std::string& line, int which) {
    const QString text = QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
    int piece = 0;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        while (i < n && text.at(i).isSpace()) ++i;
        if (i >= n) break;
        const qsizetype start = i;
        while (i < n && !text.at(i).isSpace()) ++i;
        if (++piece == which) return text.mid(start, i - start).toStdString();
    }
    return {};
}

ReceiverOutcome runReceiver(LoopbackSocket listener, const std::atomic<bool>& canceled,
                            const OauthLimits& limits, const ConsentPage* page) {
    const int lfd = listener.fd();
    const int flags = ::fcntl(lfd, F_GETFL);
    if (flags < 0 || ::fcntl(lfd, F_SETFL, flags | O_NONBLOCK) < 0)
        return {false, systemErrorText(errno)};

    // Every connection is read side by side with the others and with new arrivals, so a local
    // program that connects and stays silent holds back neither the browser nor the deadline.
    const auto deadline = Clock::now() + limits.deadline;
    std::vector<Visitor> visitors;
    std::vector<pollfd> polled;
    char buffer[8192];
    for (;;) {
        if (canceled.load()) return {false, kCanceledError};
        const auto now = Clock::now();
        if (now >= deadline) return {false, kTimeoutError};
        std::erase_if(visitors, [&](const Visitor& v) { return now >= v.dropAt; });

        // One pass: wakes for a new connection, a visitor's bytes, or after at most one interval.
        auto wakeAt = std::min(deadline, now + limits.pollInterval);
        polled.assign(1, pollfd{lfd, POLLIN, 0});
        for (const Visitor& v : visitors) {
            polled.push_back(pollfd{v.socket.fd(), POLLIN, 0});
            wakeAt = std::min(wakeAt, v.dropAt);
        }
        if (::poll(polled.data(), polled.size(), pollMs(limits.pollInterval, wakeAt)) < 0 &&
            errno != EINTR)
            return {false, systemErrorText(errno)};

        for (std::size_t i = 1; i < polled.size(); ++i) {
            if (!polled[i].revents) continue;
            Visitor& v = visitors[i - 1];
            const ssize_t got = ::recv(v.socket.fd(), buffer, sizeof buffer, 0);
            if (got < 0) {
                if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
                return {false, systemErrorText(errno)};
            }
            bool complete = got == 0;  // closed: what came so far is the whole line
            if (const void* lf = std::memchr(buffer, '\n', static_cast<std::size_t>(got))) {
                v.line.append(buffer, static_cast<const char*>(lf) - buffer + 1);
                complete = true;
            } else {
                v.line.append(buffer, static_cast<std::size_t>(got));
            }
            if (!complete) {
                if (v.line.size() > kMaxRequestLine) v.dropAt = now;
                continue;
            }
            if (!isCallbackRequest(v.line)) {
                // The browser on its way to the consent page, or not the browser's return from it
                // (a site icon, a probe, bytes that are not a request): the wait goes on.
                const std::optional<std::string> consent =
                    page && isGetOf(v.line, page->startPath()) ? page->address() : std::nullopt;
                writeAll(v.socket.fd(), consent ? startAnswerBytes(*consent) : notFoundBytes());
                ::shutdown(v.socket.fd(), SHUT_RDWR);
                v.socket.close();
                continue;
            }
            std::string target = requestTarget(v.line);
            writeAll(v.socket.fd(), answerBytes());
            closeGracefully(v.socket.fd(), limits);
            return {true, std::move(target)};
        }
        std::erase_if(visitors, [](const Visitor& v) { return !v.socket.isOpen(); });

        for (;;) {
            const int cfd = ::accept(lfd, nullptr, nullptr);
            if (cfd < 0) {
                const int error = errno;
                // A client that gave up before it was accepted is no reason to end the wait.
                if (error == EINTR || error == ECONNABORTED) continue;
                if (error == EAGAIN || error == EWOULDBLOCK) break;
                return {false, systemErrorText(error)};
            }
            // Another local user's program is answered with nothing: it could otherwise hand the
            // program a code of its own account (the consent page's address is no secret to it)
            // or end the user's sign-in.
            if (!peerIsSameUser(cfd)) {
                ::close(cfd);
                continue;
            }
            configureConnection(cfd);
            if (visitors.size() >= kMaxOpenConnections) visitors.erase(visitors.begin());
            visitors.push_back(
                Visitor{LoopbackSocket(cfd), {}, Clock::now() + limits.requestLineTimeout});
        }
    }
}

}  // namespace stintbar::host::oauth
