// The key-value storage that every window of the program shares.
#pragma once

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace stintbar::bridge {

// Why a storage call failed, as far as the user can do something about it.
enum class StorageFailure {
    Other,
    Full,      // no space left on the disk (or the user's quota)
    ReadOnly,  // the file or its folder cannot be written
    Locked,    // another program holds the storage
};

struct StorageError : std::runtime_error {
    explicit StorageError(const std::string& what, StorageFailure why = StorageFailure::Other)
        : std::runtime_error(what), failure(why) {}
    StorageFailure failure;
};

// A write has committed when the call returns. Failures throw StorageError.
class KeyValueStorage {
public:
    virtual ~KeyValueStorage() = default;
    virtual std::optional<std::string> get(const std::string& key) = 0;  // nullopt: absent
    virtual void set(const std::string& key, const std::string& value) = 0;
    virtual void remove(const std::string& key) = 0;
    // A connection of its own to the same storage, for use on another thread; null where the
    // storage has none (its calls then stay on the caller's thread).
    virtual std::unique_ptr<KeyValueStorage> connectAgain() { return nullptr; }
};

}  // namespace stintbar::bridge
