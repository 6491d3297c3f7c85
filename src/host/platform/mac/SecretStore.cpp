// macOS: the user's login Keychain through QtKeychain, entries filed under the application
// identifier as their service.
#include "host/platform/SecretStore.h"

#include "BuildConfig.h"
#include "host/platform/KeychainSecretStore.h"

namespace stintbar::host::platform {

std::shared_ptr<SecretStore> systemSecretStore() {
    return std::make_shared<KeychainSecretStore>(QString::fromUtf8(build::kAppIdentifier));
}

}  // namespace stintbar::host::platform
