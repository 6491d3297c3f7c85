// Input idleness on macOS: the event system's seconds since the last keyboard or mouse event.
#include <CoreGraphics/CoreGraphics.h>

#include <cmath>

#include "host/PresenceMonitor.h"

namespace stintbar::host {

namespace {

class MacIdleProbe final : public IdleProbe {
public:
    std::optional<std::uint64_t> idleSeconds() override {
        const CGEventType anyInput = static_cast<CGEventType>(~0u);  // kCGAnyInputEventType
        const double seconds = CGEventSourceSecondsSinceLastEventType(
            kCGEventSourceStateCombinedSessionState, anyInput);
        if (!std::isfinite(seconds) || seconds < 0) return std::nullopt;
        return static_cast<std::uint64_t>(seconds);
    }
};

}  // namespace

std::unique_ptr<IdleProbe> makeIdleProbe(IdleSourceListener listener) {
    if (listener) listener("the event system");
    return std::make_unique<MacIdleProbe>();
}

}  // namespace stintbar::host
