// Parsing and ordering of semantic versions.
#include "host/updater/SemVer.h"

#include <algorithm>
#include <charconv>
#include <tuple>

namespace stintbar::host::updater {

namespace {
bool isDigits(const std::string& s) {
    return !s.empty() &&
           std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Digits that overflow 64 bits are refused through the error code of from_chars:
// 18446744073709551615 still passes, one more does not. "0" is valid, "01" is not.
std::optional<std::uint64_t> number(const std::string& s) {
    // No leading zeros in a version number.
    if (!isDigits(s) || (s.size() > 1 && s[0] == '0')) return std::nullopt;
    std::uint64_t v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
}

// Empty parts are kept, and an empty text gives one empty part. The identifier checks depend on
// this to refuse "1.2.3-", "1.2.3+" and "1.2.3-a..b".
std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = s.find(sep, start);
        parts.push_back(s.substr(start, at - start));
        if (at == std::string::npos) return parts;
        start = at + 1;
    }
}

// An identifier of ASCII letters, digits and hyphens, not empty.
bool plainIdentifier(const std::string& s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
               c == '-';
    });
}

// A pre-release identifier: a number has no leading zero.
bool validIdentifier(const std::string& s) {
    return plainIdentifier(s) && (!isDigits(s) || s.size() == 1 || s[0] != '0');
}
}  // namespace

std::optional<SemVer> SemVer::parse(const std::string& input) {
    std::string text = input;
    if (!text.empty() && text[0] == 'v') text.erase(0, 1);
    // Build metadata has to go before the search for a hyphen, since it may hold one itself:
    // "1.0.0+a-b" has no pre-release.
    if (const auto plus = text.find('+'); plus != std::string::npos) {
        // Build metadata is dropped, but must still be made of proper identifiers.
        for (const auto& id : split(text.substr(plus + 1), '.')) {
            if (!plainIdentifier(id)) return std::nullopt;
        }
        text.resize(plus);
    }
    SemVer v;
    // Only the first hyphen separates; later ones belong to the identifiers, so "1.0.0-x-y" has
    // the single identifier "x-y".
    if (const auto dash = text.find('-'); dash != std::string::npos) {
        v.prerelease = split(text.substr(dash + 1), '.');
        for (const auto& id : v.prerelease) {
            if (!validIdentifier(id)) return std::nullopt;
        }
        text.resize(dash);
    }
    const auto core = split(text, '.');
    if (core.size() != 3) return std::nullopt;
    const auto major = number(core[0]), minor = number(core[1]), patch = number(core[2]);
    if (!major || !minor || !patch) return std::nullopt;
    v.major = *major;
    v.minor = *minor;
    v.patch = *patch;
    return v;
}

std::strong_ordering operator<=>(const SemVer& a, const SemVer& b) {
    if (auto c = std::tie(a.major, a.minor, a.patch) <=> std::tie(b.major, b.minor, b.patch);
        c != 0)
        return c;
    // On booleans false sorts before true, so 1.0.0 (empty list, true) compares greater than
    // 1.0.0-beta (false). Two releases come out equal.
    if (a.prerelease.empty() || b.prerelease.empty())
        return a.prerelease.empty() <=> b.prerelease.empty();
    for (std::size_t i = 0; i < std::min(a.prerelease.size(), b.prerelease.size()); ++i) {
        const std::string& x = a.prerelease[i];
        const std::string& y = b.prerelease[i];
        const bool xn = isDigits(x), yn = isDigits(y);
        if (xn && yn) {
            // Compared as text, so a numeric identifier may be longer than any integer type holds.
            // The shorter one is smaller ("9" before "10"), and at equal length text order is
            // number order.
            if (auto c = x.size() <=> y.size(); c != 0) return c;  // no leading zeros
            if (auto c = x <=> y; c != 0) return c;
        } else if (xn != yn) {
            return xn ? std::strong_ordering::less : std::strong_ordering::greater;
        } else if (auto c = x <=> y; c != 0) {
            return c;
        }
    }
    // Reached when the shared identifiers are all equal: "beta" sorts before "beta.1".
    return a.prerelease.size() <=> b.prerelease.size();
}

}  // namespace stintbar::host::updater
