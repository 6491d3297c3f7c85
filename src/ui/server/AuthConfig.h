// The sign-in's configuration: server base URL, Google client and endpoints.
#pragma once

#include <string>

namespace stintbar::server {

struct AuthConfig {
    std::string apiBaseUrl;  // empty: no server configured
    std::string googleClientId;
    std::string googleClientSecret;
    std::string googleHostedDomain;
    std::string googleAuthUrl;
    std::string googleTokenUrl;

    // The values compiled into the program.
    static AuthConfig fromBuildSettings();
};

}  // namespace stintbar::server
