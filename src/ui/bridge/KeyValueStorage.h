// The key-value storage that every window of the program shares.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>

namespace stintbar::bridge {

struct StorageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A write has committed when the call returns. Failures throw StorageError.
class KeyValueStorage {
public:
    virtual ~KeyValueStorage() = default;
    virtual std::optional<std::string> get(const std::string& key) = 0;  // nullopt: absent
    virtual void set(const std::string& key, const std::string& value) = 0;
    virtual void remove(const std::string& key) = 0;
};

}  // namespace stintbar::bridge
