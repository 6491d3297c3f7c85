// The time and size limits of the sign-in receiver and the token request.
#pragma once

#include <chrono>
#include <cstdint>

namespace stintbar::host::oauth {

struct OauthLimits {
    // How long a receiver waits for the browser's visit.
    std::chrono::milliseconds deadline{120'000};
    // One pass of the receiver: a cancel or a new connection is noticed within it.
    std::chrono::milliseconds pollInterval{150};
    // A connection that has not sent its request line by then is dropped, so that a local program
    // that connects and stays silent cannot hold the receiver while the browser queues behind it.
    std::chrono::milliseconds requestLineTimeout{10'000};
    // How long the receiver waits for the browser to close after the answer page (see the
    // receiver).
    std::chrono::milliseconds lingerTimeout{1'000};
    std::chrono::milliseconds tokenConnectTimeout{30'000};
    std::int64_t tokenMaxBodyBytes = 10 * 1024 * 1024;
};

}  // namespace stintbar::host::oauth
