// The secret store asked once per process: every window's sign-in shares what the first read
// found, so a locked keyring shows its unlock prompt at most once per start.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/platform/SecretStore.h"

namespace stintbar::host::platform {

// Wraps the system's store. The first read of a key goes to the store, and reads that come while
// it runs wait for it; later reads answer what it found, as changed since by this process's own
// writes and removals (nobody else files entries under the program's name). Once the store has
// failed (no store, a locked keyring whose prompt was dismissed, no answer in time), every later
// call answers that failure without asking again, so the prompt does not come back. Nothing is
// asked before the first call.
class CachedSecretStore final : public SecretStore {
public:
    explicit CachedSecretStore(std::shared_ptr<SecretStore> store);

    void read(const std::string& key, Done done) override;
    void write(const std::string& key, const std::string& value, Done done) override;
    void remove(const std::string& key, Done done) override;

    // How many calls went to the store itself.
    int storeCalls() const { return m_shared->storeCalls; }

private:
    struct Entry {
        bool known = false;
        std::optional<std::string> value;
        bool reading = false;
        std::vector<Done> waiting;
        int changes = 0;  // writes and removals since the program started
    };
    struct Shared {
        std::shared_ptr<SecretStore> store;
        std::map<std::string, Entry> entries;
        std::optional<Result> failure;
        int storeCalls = 0;
    };
    static void answerLater(Done done, Result result);
    static Result known(const Entry& entry);

    std::shared_ptr<Shared> m_shared;
};

}  // namespace stintbar::host::platform
