// The update server's release record and the decision whether it offers an update.
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace stintbar::host::updater {

struct ReleaseRecord {
    std::string version;
    std::string notes;
    std::string pubDate;
    std::string url;
    std::string signature;

    // Reads a success answer for the platform `platformKey` ("linux-x86_64"): "url" and
    // "signature" from that entry of "platforms" when the record has that object, else from its
    // top level. Throws UpdateError when a field is missing, mistyped or the address is not https.
    static ReleaseRecord parse(const nlohmann::json& body, const std::string& platformKey);
};

// The record when its version is newer than `currentVersion`, nothing otherwise.
// Throws UpdateError when either version is no semantic version.
std::optional<ReleaseRecord> newerRelease(ReleaseRecord record, const std::string& currentVersion);

}  // namespace stintbar::host::updater
