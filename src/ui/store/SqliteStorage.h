// The shared key-value storage on SQLite: one table kv(key, value), one file for all windows.
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "ui/bridge/KeyValueStorage.h"

struct sqlite3;

namespace stintbar::store {

// The file exists but is not a usable database (damaged, or something else in its place).
struct StorageDamaged : bridge::StorageError {
    using bridge::StorageError::StorageError;
};

class SqliteStorage final : public bridge::KeyValueStorage {
public:
    // How long a call waits for another connection's lock before it fails as Locked.
    static constexpr int kBusyTimeoutMs = 5000;

    // Opens (creating when missing) the database file; throws StorageError when it cannot,
    // StorageDamaged when the file is not a usable database.
    // `makeFilesPrivate`: tighten the files' modes first, which opens and closes the database
    // file; never while this process holds another connection to it (see connectAgain).
    explicit SqliteStorage(const std::string& path, int busyTimeoutMs = kBusyTimeoutMs,
                           bool makeFilesPrivate = true);

    // Opens the program's storage. A damaged file is renamed aside (kept for inspection, its name
    // in `setAside`) and a new one is started, so the program still starts and the state can be
    // recovered from the state file; any other failure throws.
    static std::unique_ptr<SqliteStorage> openOrSetAside(const std::string& path,
                                                         std::string* setAside = nullptr);
    ~SqliteStorage() override;
    SqliteStorage(const SqliteStorage&) = delete;
    SqliteStorage& operator=(const SqliteStorage&) = delete;

    std::optional<std::string> get(const std::string& key) override;
    void set(const std::string& key, const std::string& value) override;
    void remove(const std::string& key) override;
    // Another connection to the same file, with the same busy time-out.
    std::unique_ptr<bridge::KeyValueStorage> connectAgain() override;

private:
    void exec(const char* sql);
    [[noreturn]] void fail();
    std::string m_path;
    int m_busyTimeoutMs;
    sqlite3* m_db = nullptr;
    std::mutex m_mutex;
};

}  // namespace stintbar::store
