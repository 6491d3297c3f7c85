// The one source of "now" and "today" for the user interface, injectable for tests.
#pragma once

#include <cstdint>
#include <string>

namespace stintbar::core {

using DateKey = std::string;  // local calendar date, "YYYY-MM-DD"

class Clock {
public:
    virtual ~Clock() = default;
    virtual std::int64_t nowMs() const = 0;  // epoch milliseconds
    virtual DateKey today() const = 0;       // local date of now
    // Milliseconds that only ever move forward, for intervals; unaffected by clock changes.
    virtual std::int64_t steadyMs() const = 0;
};

// Wall time and the system's local time zone.
class SystemClock final : public Clock {
public:
    std::int64_t nowMs() const override;
    DateKey today() const override;
    std::int64_t steadyMs() const override;
};

// A clock that stands still until a test moves it; "today" is given as a key.
class ManualClock final : public Clock {
public:
    ManualClock(std::int64_t nowMs, DateKey today) : m_now(nowMs), m_today(std::move(today)) {}
    std::int64_t nowMs() const override { return m_now; }
    DateKey today() const override { return m_today; }
    std::int64_t steadyMs() const override { return m_steady; }
    // Sets the wall time, as the system clock can be set; intervals are not affected.
    void set(std::int64_t nowMs, DateKey today) {
        m_now = nowMs;
        m_today = std::move(today);
    }
    void advanceMs(std::int64_t ms) {
        m_now += ms;
        m_steady += ms;
    }

private:
    std::int64_t m_now;
    std::int64_t m_steady = 0;
    DateKey m_today;
};

}  // namespace stintbar::core
