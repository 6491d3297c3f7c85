// Resolution of the per-user folders from the application identifier.
#include "host/Folders.h"

#include <filesystem>
#include <system_error>

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include "BuildConfig.h"

namespace stintbar::host {

namespace {
QString homeJoin(const char* relative) {
    return QDir::home().filePath(QString::fromUtf8(relative));
}

// An unset variable reads as an empty string and gets the fallback under the home folder, as a
// relative path does.
QString xdgOr(const char* variable, const char* fallback) {
    QString v = qEnvironmentVariable(variable);
    // Relative XDG base directories do not count.
    if (!v.isEmpty() && QDir::isAbsolutePath(v)) return v;
    return homeJoin(fallback);
}
}  // namespace

// Only computes the path and creates nothing. With XDG_DATA_HOME=/srv/data the result is
// /srv/data/ plus the identifier; with "data" it is under ~/.local/share.
QString appDataFolder() {
    const QString id = QString::fromUtf8(build::kAppIdentifier);
#ifdef Q_OS_MACOS
    return QDir(homeJoin("Library/Application Support")).filePath(id);
#else
    return QDir(xdgOr("XDG_DATA_HOME", ".local/share")).filePath(id);
#endif
}

// Returns nothing on success, else the system's error message. A folder that already exists is no
// error.
std::optional<std::string> ensurePrivateFolder(const QString& folder) {
    std::error_code ec;
    const std::filesystem::path path(QFile::encodeName(folder).toStdString());
    std::filesystem::create_directories(path, ec);
    if (ec) return ec.message();
    // Replaces the mode with owner-only access, on an existing folder too. Parents created above
    // keep their default mode.
    std::filesystem::permissions(path, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace, ec);
    if (ec) return ec.message();
    return std::nullopt;
}

QString appLogFolder() {
    const QString id = QString::fromUtf8(build::kAppIdentifier);
#ifdef Q_OS_MACOS
    return QDir(homeJoin("Library/Logs")).filePath(id);
#else
    return QDir(xdgOr("XDG_STATE_HOME", ".local/state")).filePath(id);
#endif
}

}  // namespace stintbar::host
