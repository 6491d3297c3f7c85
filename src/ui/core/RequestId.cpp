// Request identifiers from the system's cryptographic random source.
#include "ui/core/RequestId.h"

#include <unistd.h>

#include <array>
#include <cstdio>

namespace stintbar::core {

std::string newRequestId(std::int64_t nowMs, std::int64_t startMs) {
    std::array<unsigned char, 16> b{};
    // getentropy returns 0 only when the whole buffer is filled; any other result falls through to
    // the time-based form.
    if (getentropy(b.data(), b.size()) == 0) {
        b[6] = static_cast<unsigned char>((b[6] & 0x0f) | 0x40);  // version 4
        b[8] = static_cast<unsigned char>((b[8] & 0x3f) | 0x80);  // RFC 4122 variant
        // 36 characters of UUID text plus the terminating null.
        char out[37];
        std::snprintf(out, sizeof out,
                      "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", b[0],
                      b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12],
                      b[13], b[14], b[15]);
        return out;
    }
    std::string base36;
    auto v = static_cast<unsigned long long>(nowMs < 0 ? 0 : nowMs);
    // Testing at the end makes 0 produce "0" instead of nothing; 37 gives "1", then "1" in front:
    // "11".
    do {
        base36.insert(base36.begin(), "0123456789abcdefghijklmnopqrstuvwxyz"[v % 36]);
        v /= 36;
    } while (v > 0);
    // "r" is no hexadecimal digit, so this form cannot equal a UUID from the branch above.
    return "r" + base36 + std::to_string(nowMs - startMs);
}

}  // namespace stintbar::core
