// SQLite-backed key-value storage. Every write is its own committed transaction.
#include "ui/store/SqliteStorage.h"

#include <cerrno>
#include <chrono>
#include <filesystem>

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace stintbar::store {

using bridge::StorageError;

namespace {
struct Statement {
    sqlite3_stmt* s = nullptr;
    ~Statement() { sqlite3_finalize(s); }
};
// The storage holds the tracking state and the request names: readable by the user alone. SQLite
// gives its journal files the database file's mode, so the file is made (or tightened) first.
void makePrivate(const std::string& path) {
    if (path.empty() || path == ":memory:" || path.starts_with("file:")) return;
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::fchmod(fd, 0600);
        ::close(fd);
    }
    for (const char* journal : {"-wal", "-shm", "-journal"})
        ::chmod((path + journal).c_str(), 0600);
}
// What the user can be told about a failed call: SQLite's own code, or the system's error behind
// an I/O failure.
bridge::StorageFailure failureOf(sqlite3* db) {
    using bridge::StorageFailure;
    if (!db) return StorageFailure::Other;
    switch (sqlite3_extended_errcode(db) & 0xff) {
        case SQLITE_FULL:
            return StorageFailure::Full;
        case SQLITE_READONLY:
        case SQLITE_PERM:
            return StorageFailure::ReadOnly;
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return StorageFailure::Locked;
        default:
            break;
    }
    switch (sqlite3_system_errno(db)) {
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return StorageFailure::Full;
        case EROFS:
        case EACCES:
        case EPERM:
            return StorageFailure::ReadOnly;
        default:
            return StorageFailure::Other;
    }
}
}  // namespace

SqliteStorage::SqliteStorage(const std::string& path, int busyTimeoutMs, bool makeFilesPrivate)
    : m_path(path), m_busyTimeoutMs(busyTimeoutMs) {
    if (makeFilesPrivate) makePrivate(path);
    if (sqlite3_open_v2(path.c_str(), &m_db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        std::string why = m_db ? sqlite3_errmsg(m_db) : "out of memory";
        sqlite3_close(m_db);
        m_db = nullptr;
        throw StorageError("cannot open storage " + path + ": " + why, failureOf(m_db));
    }
    try {
        sqlite3_busy_timeout(m_db, busyTimeoutMs);
        // WAL with full sync: a committed write survives a crash of the program or the machine.
        exec("PRAGMA journal_mode=WAL");
        exec("PRAGMA synchronous=FULL");
        exec("CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY, value TEXT NOT NULL)");
    } catch (...) {
        sqlite3_close(m_db);
        m_db = nullptr;
        throw;
    }
}

std::unique_ptr<SqliteStorage> SqliteStorage::openOrSetAside(const std::string& path,
                                                             std::string* setAside) {
    try {
        return std::make_unique<SqliteStorage>(path);
    } catch (const StorageDamaged&) {
        // For path "a.db" at millisecond 1700000000000 the name is "a.db.damaged-1700000000000".
        // The journals get the same base plus their suffix, so the set still opens as one
        // database.
        const std::string aside =
            path + ".damaged-" +
            std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(
                               std::chrono::system_clock::now().time_since_epoch())
                               .count());
        // The journal files belong to the damaged database; a new one must not replay them.
        for (const char* suffix : {"", "-wal", "-shm"}) {
            std::error_code ec;
            if (std::filesystem::exists(path + suffix, ec))
                std::filesystem::rename(path + suffix, aside + suffix, ec);
            if (ec) throw StorageError("cannot set aside the damaged storage: " + ec.message());
        }
        if (setAside) *setAside = aside;
        // A second failure is not caught: it reaches the caller instead of renaming again.
        return std::make_unique<SqliteStorage>(path);
    }
}

std::unique_ptr<bridge::KeyValueStorage> SqliteStorage::connectAgain() {
    // A database in memory belongs to its one connection.
    if (m_path.empty() || m_path == ":memory:" || m_path.find("mode=memory") != std::string::npos)
        return nullptr;
    // Closing a descriptor of the file drops every POSIX lock this process holds on it, the first
    // connection's too: another program's connection could then take the storage for unused,
    // checkpoint it and delete the write-ahead log under this one, whose later writes would go
    // to a deleted file. The first connection made the files private already.
    return std::make_unique<SqliteStorage>(m_path, m_busyTimeoutMs, false);
}

void SqliteStorage::fail() {
    const int code = sqlite3_extended_errcode(m_db) & 0xff;
    if (code == SQLITE_CORRUPT || code == SQLITE_NOTADB) throw StorageDamaged(sqlite3_errmsg(m_db));
    throw StorageError(sqlite3_errmsg(m_db), failureOf(m_db));
}

SqliteStorage::~SqliteStorage() {
    // Close refuses while statements are open; each method finalises its own before it returns.
    sqlite3_close(m_db);
}

void SqliteStorage::exec(const char* sql) {
    char* err = nullptr;
    const int rc = sqlite3_exec(m_db, sql, nullptr, nullptr, &err);
    sqlite3_free(err);
    if (rc != SQLITE_OK) fail();
}

std::optional<std::string> SqliteStorage::get(const std::string& key) {
    std::lock_guard lock(m_mutex);
    Statement st;
    if (sqlite3_prepare_v2(m_db, "SELECT value FROM kv WHERE key = ?1", -1, &st.s, nullptr) !=
        SQLITE_OK)
        fail();
    sqlite3_bind_text(st.s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    int rc = sqlite3_step(st.s);
    // A missing key gives nullopt, which callers can tell from a stored empty text.
    if (rc == SQLITE_DONE) return std::nullopt;
    if (rc != SQLITE_ROW) fail();
    // The text is fetched before its length, as the fetch may convert the value. The pointer is
    // valid only until the statement is stepped or finalised, so the string is built while the
    // guard lives.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st.s, 0));
    int len = sqlite3_column_bytes(st.s, 0);
    return std::string(text ? text : "", static_cast<std::size_t>(len));
}

// The insert-or-update is a single statement that commits by itself. Two calls are thus two
// transactions: a crash between the backup and main writes of saveTrackerState leaves both keys
// with the previous text.
void SqliteStorage::set(const std::string& key, const std::string& value) {
    std::lock_guard lock(m_mutex);
    Statement st;
    if (sqlite3_prepare_v2(m_db,
                           "INSERT INTO kv(key, value) VALUES(?1, ?2) "
                           "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                           -1, &st.s, nullptr) != SQLITE_OK)
        fail();
    sqlite3_bind_text(st.s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(st.s, 2, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(st.s) != SQLITE_DONE) fail();
}

void SqliteStorage::remove(const std::string& key) {
    std::lock_guard lock(m_mutex);
    Statement st;
    if (sqlite3_prepare_v2(m_db, "DELETE FROM kv WHERE key = ?1", -1, &st.s, nullptr) != SQLITE_OK)
        fail();
    sqlite3_bind_text(st.s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    // Deleting a key that does not exist also ends in SQLITE_DONE and is no error.
    if (sqlite3_step(st.s) != SQLITE_DONE) fail();
}

}  // namespace stintbar::store
