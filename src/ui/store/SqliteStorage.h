// The shared key-value storage on SQLite: one table kv(key, value), one file for all windows.
#pragma once

#include <mutex>
#include <string>

#include "ui/bridge/KeyValueStorage.h"

struct sqlite3;

namespace stintbar::store {

class SqliteStorage final : public bridge::KeyValueStorage {
public:
    // Opens (creating when missing) the database file; throws StorageError when it cannot.
    explicit SqliteStorage(const std::string& path);
    ~SqliteStorage() override;
    SqliteStorage(const SqliteStorage&) = delete;
    SqliteStorage& operator=(const SqliteStorage&) = delete;

    std::optional<std::string> get(const std::string& key) override;
    void set(const std::string& key, const std::string& value) override;
    void remove(const std::string& key) override;

private:
    void exec(const char* sql);
    sqlite3* m_db = nullptr;
    std::mutex m_mutex;
};

}  // namespace stintbar::store
