// The secret store through QtKeychain, which speaks to the Secret Service on Linux and to the
// Keychain on macOS.
#pragma once

#include <QString>

#include "host/platform/SecretStore.h"

namespace QKeychain {
class Job;
}

namespace stintbar::host::platform {

class KeychainSecretStore : public SecretStore {
public:
    explicit KeychainSecretStore(QString service,
                                 std::chrono::milliseconds timeout = kSecretStoreTimeout);

    void read(const std::string& key, Done done) override;
    void write(const std::string& key, const std::string& value, Done done) override;
    void remove(const std::string& key, Done done) override;

private:
    enum class Kind { Read, Write, Remove };
    void run(QKeychain::Job* job, Kind kind, Done done);

    QString m_service;
    std::chrono::milliseconds m_timeout;
};

}  // namespace stintbar::host::platform
