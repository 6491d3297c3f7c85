// The system clock: wall time and the local calendar date.
#include "ui/core/Clock.h"

#include <chrono>

#include "ui/core/DateKeys.h"

namespace stintbar::core {

std::int64_t SystemClock::nowMs() const {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::int64_t SystemClock::steadyMs() const {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

DateKey SystemClock::today() const {
    return dateKeyOf(nowMs());
}

}  // namespace stintbar::core
