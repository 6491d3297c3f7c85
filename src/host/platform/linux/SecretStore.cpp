// Linux: the Secret Service on the session bus (GNOME Keyring, KWallet, KeePassXC) through
// QtKeychain. Without a session bus or a service on it the calls fail; nothing is kept elsewhere.
#include "host/platform/SecretStore.h"

#include "BuildConfig.h"
#include "host/platform/KeychainSecretStore.h"

namespace stintbar::host::platform {

std::shared_ptr<SecretStore> systemSecretStore() {
    return std::make_shared<KeychainSecretStore>(QString::fromUtf8(build::kAppIdentifier));
}

}  // namespace stintbar::host::platform
