// Asking the idle source on its own thread: when it gives notice, or once a period.
#include "host/IdleWatch.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

namespace stintbar::host {

namespace {

std::int64_t steadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

IdleWatch::IdleWatch(std::unique_ptr<IdleProbe> probe, std::chrono::milliseconds period,
                     std::function<std::int64_t()> monotonicMs)
    : m_probe(std::move(probe)),
      m_period(period),
      m_monotonicMs(monotonicMs ? std::move(monotonicMs) : &steadyMs) {}

IdleWatch::~IdleWatch() {
    if (m_thread.joinable()) {
        // One byte on the pipe ends the wait, whatever the thread waits on.
        const char stop = 1;
        while (::write(m_stopPipe[1], &stop, 1) < 0 && errno == EINTR) {
        }
        // Joined rather than left running: the probe goes with this object.
        m_thread.join();
    }
    for (int fd : m_stopPipe)
        if (fd >= 0) ::close(fd);
}

void IdleWatch::start() {
    if (::pipe(m_stopPipe) != 0) throw std::system_error(errno, std::generic_category(), "pipe");
    for (int fd : m_stopPipe) ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    m_thread = std::thread(&IdleWatch::run, this);
}

std::optional<std::uint64_t> IdleWatch::idleSeconds() const {
    std::lock_guard lock(m_mutex);
    if (!m_answer.seconds || *m_answer.seconds == 0) return m_answer.seconds;
    const std::int64_t since = std::max<std::int64_t>(m_monotonicMs() - m_answer.atMs, 0);
    return *m_answer.seconds + static_cast<std::uint64_t>(since) / 1000;
}

std::uint64_t IdleWatch::answers() const {
    std::lock_guard lock(m_mutex);
    return m_answers;
}

void IdleWatch::run() {
    for (;;) {
        std::optional<std::uint64_t> seconds;
        try {
            seconds = m_probe ? m_probe->idleSeconds() : std::nullopt;
        } catch (...) {
            seconds.reset();
        }
        const bool lost = !m_probe || !m_probe->lostReason().empty();
        {
            std::lock_guard lock(m_mutex);
            m_answer = {seconds, m_monotonicMs()};
            ++m_answers;
        }
        if (!waitForQuestion(lost ? -1 : m_probe->noticeFd(), lost)) return;
    }
}

bool IdleWatch::waitForQuestion(int noticeFd, bool lost) {
    const std::int64_t askedAt = m_monotonicMs();
    pollfd fds[2] = {{m_stopPipe[0], POLLIN, 0}, {noticeFd, POLLIN, 0}};
    // Without a notice descriptor the probe is asked once a period; a lost probe never again.
    const int nfds = noticeFd >= 0 ? 2 : 1;
    const int timeout = lost || noticeFd >= 0 ? -1 : static_cast<int>(m_period.count());
    for (;;) {
        const int n = ::poll(fds, static_cast<nfds_t>(nfds), timeout);
        if (n < 0 && errno == EINTR) continue;
        if (fds[0].revents != 0) return false;
        if (n < 0) {
            // Not to be waited on at all: once a period, then.
            if (::poll(fds, 1, static_cast<int>(m_period.count())) > 0) return false;
            return true;
        }
        break;
    }
    if (noticeFd < 0) return true;
    // A notice right after the last question waits out the rest of the shortest interval.
    const std::int64_t wait = askedAt + kQuickestQuestion.count() - m_monotonicMs();
    if (wait > 0) {
        fds[0].revents = 0;
        while (::poll(fds, 1, static_cast<int>(wait)) < 0 && errno == EINTR) {
        }
        if (fds[0].revents != 0) return false;
    }
    return true;
}

}  // namespace stintbar::host
