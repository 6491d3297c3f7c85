// The thread that keeps the session's idle figure current, so that the report on the event-loop
// thread reads it without waiting.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "host/PresenceMonitor.h"

namespace stintbar::host {

class IdleWatch {
public:
    // A notice that comes sooner than this after the previous question waits out the rest: a
    // descriptor that stays readable must not spin the thread.
    static constexpr std::chrono::milliseconds kQuickestQuestion{100};

    // `probe` is asked only on the watch's thread. A probe with a notice descriptor is asked when
    // it becomes readable, one without once every `period`. `monotonicMs` never goes back.
    IdleWatch(std::unique_ptr<IdleProbe> probe,
              std::chrono::milliseconds period = std::chrono::seconds(1),
              std::function<std::int64_t()> monotonicMs = {});
    ~IdleWatch();
    IdleWatch(const IdleWatch&) = delete;
    IdleWatch& operator=(const IdleWatch&) = delete;

    // Starts the thread, whose first question comes at once; throws std::system_error when it
    // cannot be started.
    void start();

    // The figure now, on any thread, without waiting: the last answer, and an answer above 0
    // grown by the time since (nobody has touched anything since, or the probe would have said
    // so). Empty before the first answer and once the probe cannot measure any more.
    std::optional<std::uint64_t> idleSeconds() const;
    // The number of questions answered so far (tests wait on it).
    std::uint64_t answers() const;

private:
    void run();
    // Waits for the next question: the notice descriptor, or the period. False once stopping.
    bool waitForQuestion(int noticeFd, bool lost);

    struct Answer {
        std::optional<std::uint64_t> seconds;
        std::int64_t atMs = 0;  // monotonic
    };

    std::unique_ptr<IdleProbe> m_probe;
    std::chrono::milliseconds m_period;
    std::function<std::int64_t()> m_monotonicMs;
    int m_stopPipe[2] = {-1, -1};
    mutable std::mutex m_mutex;
    Answer m_answer;
    std::uint64_t m_answers = 0;
    std::thread m_thread;
};

}  // namespace stintbar::host
