// The sign-in configuration from the build settings.
#include "ui/server/AuthConfig.h"

#include "BuildConfig.h"

namespace stintbar::server {

AuthConfig AuthConfig::fromBuildSettings() {
    return {build::kApiBaseUrl,         build::kGoogleClientId, build::kGoogleClientSecret,
            build::kGoogleHostedDomain, build::kGoogleAuthUrl,  build::kGoogleTokenUrl};
}

}  // namespace stintbar::server
