// Identifiers of request rows.
#pragma once

#include <cstdint>
#include <string>

namespace stintbar::core {

// A random version-4 UUID from the system's cryptographic source; if that source fails,
// "r" + epoch ms in base 36 + ms since `startMs` in decimal.
std::string newRequestId(std::int64_t nowMs, std::int64_t startMs);

}  // namespace stintbar::core
