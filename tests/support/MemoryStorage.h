// An in-memory key-value storage for tests, with a switch that makes every call fail.
#pragma once

#include <map>

#include "ui/bridge/KeyValueStorage.h"

namespace stintbar::testing {

// Keeps the pairs in a map that tests can fill and inspect directly through values. While failing
// is set, get, set and remove throw before touching the map, so stored entries survive and are
// readable again once it is cleared.
class MemoryStorage final : public bridge::KeyValueStorage {
public:
    std::optional<std::string> get(const std::string& key) override {
        if (failing) throw bridge::StorageError("storage unavailable");
        auto it = values.find(key);
        // Only a missing key gives nullopt; a stored empty string comes back as a value.
        if (it == values.end()) return std::nullopt;
        return it->second;
    }
    void set(const std::string& key, const std::string& value) override {
        if (failing) throw bridge::StorageError("storage unavailable");
        values[key] = value;
    }
    void remove(const std::string& key) override {
        if (failing) throw bridge::StorageError("storage unavailable");
        values.erase(key);
    }
    std::map<std::string, std::string> values;
    bool failing = false;
};

}  // namespace stintbar::testing
