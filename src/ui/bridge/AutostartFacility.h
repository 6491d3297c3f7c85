// Start at login as a window's user interface reaches it: ask whether it is on, switch it on or
// off.
#pragma once

#include <stdexcept>

namespace stintbar::bridge {

// A failure to read or change the start at login; the message is Czech and may carry the
// system's own description of the cause.
class AutostartError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class AutostartFacility {
public:
    virtual ~AutostartFacility() = default;
    // Whether the system starts this program when the user logs in. Throws AutostartError.
    virtual bool isEnabled() = 0;
    // Throws AutostartError; the previous setting is then left as it was.
    virtual void enable() = 0;
    virtual void disable() = 0;
};

}  // namespace stintbar::bridge
