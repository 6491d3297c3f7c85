// SQLite-backed key-value storage. Every write is its own committed transaction.
#include "ui/store/SqliteStorage.h"

#include <sqlite3.h>

namespace stintbar::store {

using bridge::StorageError;

namespace {
struct Statement {
    sqlite3_stmt* s = nullptr;
    ~Statement() { sqlite3_finalize(s); }
};
}  // namespace

SqliteStorage::SqliteStorage(const std::string& path) {
    if (sqlite3_open_v2(path.c_str(), &m_db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        std::string why = m_db ? sqlite3_errmsg(m_db) : "out of memory";
        sqlite3_close(m_db);
        m_db = nullptr;
        throw StorageError("cannot open storage " + path + ": " + why);
    }
    sqlite3_busy_timeout(m_db, 5000);
    // WAL with full sync: a committed write survives a crash of the program or the machine.
    exec("PRAGMA journal_mode=WAL");
    exec("PRAGMA synchronous=FULL");
    exec("CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY, value TEXT NOT NULL)");
}

SqliteStorage::~SqliteStorage() {
    sqlite3_close(m_db);
}

void SqliteStorage::exec(const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        std::string why = err ? err : "unknown error";
        sqlite3_free(err);
        throw StorageError(why);
    }
}

std::optional<std::string> SqliteStorage::get(const std::string& key) {
    std::lock_guard lock(m_mutex);
    Statement st;
    if (sqlite3_prepare_v2(m_db, "SELECT value FROM kv WHERE key = ?1", -1, &st.s, nullptr) !=
        SQLITE_OK)
        throw StorageError(sqlite3_errmsg(m_db));
    sqlite3_bind_text(st.s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    int rc = sqlite3_step(st.s);
    if (rc == SQLITE_DONE) return std::nullopt;
    if (rc != SQLITE_ROW) throw StorageError(sqlite3_errmsg(m_db));
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st.s, 0));
    int len = sqlite3_column_bytes(st.s, 0);
    return std::string(text ? text : "", static_cast<std::size_t>(len));
}

void SqliteStorage::set(const std::string& key, const std::string& value) {
    std::lock_guard lock(m_mutex);
    Statement st;
    if (sqlite3_prepare_v2(m_db,
                           "INSERT INTO kv(key, value) VALUES(?1, ?2) "
                           "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                           -1, &st.s, nullptr) != SQLITE_OK)
        throw StorageError(sqlite3_errmsg(m_db));
    sqlite3_bind_text(st.s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(st.s, 2, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(st.s) != SQLITE_DONE) throw StorageError(sqlite3_errmsg(m_db));
}

void SqliteStorage::remove(const std::string& key) {
    std::lock_guard lock(m_mutex);
    Statement st;
    if (sqlite3_prepare_v2(m_db, "DELETE FROM kv WHERE key = ?1", -1, &st.s, nullptr) != SQLITE_OK)
        throw StorageError(sqlite3_errmsg(m_db));
    sqlite3_bind_text(st.s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(st.s) != SQLITE_DONE) throw StorageError(sqlite3_errmsg(m_db));
}

}  // namespace stintbar::store
