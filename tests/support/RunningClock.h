// A clock for tests of the owner's real ticks: the wall time and the day stand still as a
// ManualClock's do, while the monotonic time runs as the system's does.
#pragma once

#include <chrono>

#include "ui/core/Clock.h"

namespace stintbar::testing {

class RunningClock final : public core::Clock {
public:
    RunningClock(std::int64_t nowMs, core::DateKey today)
        : m_now(nowMs), m_today(std::move(today)) {}
    std::int64_t nowMs() const override { return m_now; }
    core::DateKey today() const override { return m_today; }
    std::int64_t steadyMs() const override {
        using namespace std::chrono;
        return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count() +
               m_ahead;
    }
    // Sets the wall time, as the system clock can be set; the monotonic time is not affected.
    void set(std::int64_t nowMs, core::DateKey today) {
        m_now = nowMs;
        m_today = std::move(today);
    }
    // Moves the monotonic time on, as a thread that was stopped for that long sees it.
    void skipMs(std::int64_t ms) { m_ahead += ms; }

private:
    std::int64_t m_now;
    core::DateKey m_today;
    std::int64_t m_ahead = 0;
};

}  // namespace stintbar::testing
