// System error numbers in the user's words, for the messages the user reads.
#pragma once

#include <string>

namespace stintbar::host {

// Czech for the errors a user can act on (no room, read-only, no permission, ...); the system's
// own text with its number for the rest.
std::string czechSystemError(int error);

}  // namespace stintbar::host
