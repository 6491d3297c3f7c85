// The sign-in configuration from the build settings.
#include "ui/server/AuthConfig.h"

#include <cstdlib>

#include "BuildConfig.h"

namespace stintbar::server {

AuthConfig AuthConfig::fromBuildSettings() {
    AuthConfig config{build::kApiBaseUrl,         build::kGoogleClientId,
                      build::kGoogleClientSecret, build::kGoogleHostedDomain,
                      build::kGoogleAuthUrl,      build::kGoogleTokenUrl};
#if defined(STINTBAR_ENDPOINTS_FROM_ENVIRONMENT)
    // Test builds only (never a package): the end-to-end tests point the program at their fake
    // company server and fake Google.
    auto take = [](const char* name, std::string& value) {
        if (const char* v = std::getenv(name); v && *v) value = v;
    };
    take("STINTBAR_API_BASE_URL", config.apiBaseUrl);
    take("STINTBAR_GOOGLE_AUTH_URL", config.googleAuthUrl);
    take("STINTBAR_GOOGLE_TOKEN_URL", config.googleTokenUrl);
    take("STINTBAR_GOOGLE_CLIENT_ID", config.googleClientId);
    take("STINTBAR_GOOGLE_CLIENT_SECRET", config.googleClientSecret);
#endif
    return config;
}

}  // namespace stintbar::server
