// Semantic versions and their precedence, for deciding whether a release is newer.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace stintbar::host::updater {

struct SemVer {
    std::uint64_t major = 0, minor = 0, patch = 0;
    std::vector<std::string> prerelease;  // dot-separated identifiers; build metadata is dropped

    // "2.3.0", "v2.3.0-beta.2+build.7"; nothing when the text is not a version. Semantic
    // Versioning 2.0.0 strictly (besides the optional leading "v"): pre-release and build
    // identifiers of ASCII letters, digits and hyphens, numbers without leading zeros.
    static std::optional<SemVer> parse(const std::string& text);
};

// Precedence: numbers first; a pre-release sorts before its release; identifiers compare
// numerically when both are numbers, numbers before words, and a longer list after its prefix.
std::strong_ordering operator<=>(const SemVer& a, const SemVer& b);
inline bool operator==(const SemVer& a, const SemVer& b) {
    return (a <=> b) == 0;
}

}  // namespace stintbar::host::updater
