// The system's secret store as the host's secret commands use it: text values under text keys,
// answered asynchronously on the calling thread's event loop.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace stintbar::host::platform {

class SecretStore {
public:
    enum class Status {
        Ok,        // done; a read carries the value
        NotFound,  // no entry under the key (a read answers nothing, a removal has nothing to do)
        Failed,    // no store answered, or it refused
    };
    struct Result {
        Status status = Status::Ok;
        std::optional<std::string> value;  // the value read, never anything else
        std::string error;                 // Czech, for the caller
        std::string detail;  // the system's reason, for the log; never carries a value
    };
    using Done = std::function<void(Result)>;

    virtual ~SecretStore() = default;
    // Each answers exactly once through `done`, later on this thread's event loop.
    virtual void read(const std::string& key, Done done) = 0;
    virtual void write(const std::string& key, const std::string& value, Done done) = 0;
    virtual void remove(const std::string& key, Done done) = 0;
};

// How long a store may take before the call counts as failed: long enough for the user to
// answer the system's unlock prompt of a locked keyring.
inline constexpr std::chrono::milliseconds kSecretStoreTimeout{60'000};

// The platform's store, entries filed under the application identifier. Never a plain file.
std::shared_ptr<SecretStore> systemSecretStore();

}  // namespace stintbar::host::platform
