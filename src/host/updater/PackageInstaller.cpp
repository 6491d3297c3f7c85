// Unpacking beside the installed tree, checking the result and switching it in atomically.
#include "host/updater/PackageInstaller.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <qcoro/qcoroprocess.h>

#include "host/updater/SemVer.h"
#include "host/updater/UpdateError.h"

namespace stintbar::host::updater {

namespace {
constexpr int kUnpackTimeoutMs = 300'000;

bool isPackageTree(const QString& folder) {
    return QFileInfo(QDir(folder).filePath(QString::fromLatin1(kVersionFile))).isFile();
}

// Only plain files, folders and links that resolve inside the unpacked tree are accepted. A link
// is judged by where the system takes it, chains of links included, and by its own text: both
// must stay inside, and it must lead to something. Set-id bits never survive.
void checkUnpackedEntries(const QString& root) {
    char rootReal[PATH_MAX];
    if (!::realpath(QFile::encodeName(root).constData(), rootReal))
        throw UpdateError("Balíček aktualizace nelze rozbalit: " +
                          std::string(std::strerror(errno)));
    const std::string rootPrefix = std::string(rootReal) + '/';
    const QString prefix = QDir::cleanPath(root) + QLatin1Char('/');
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QByteArray native = QFile::encodeName(path);
        struct stat st {};
        if (::lstat(native.constData(), &st) != 0)
            throw UpdateError("Balíček aktualizace obsahuje nečitelný soubor.");
        if (S_ISLNK(st.st_mode)) {
            char target[4096];
            const ssize_t n = ::readlink(native.constData(), target, sizeof target - 1);
            if (n < 0) throw UpdateError("Balíček aktualizace obsahuje nečitelný odkaz.");
            const QString link = QFile::decodeName(QByteArray(target, int(n)));
            const QString resolved =
                QDir::cleanPath(QFileInfo(path).absolutePath() + QLatin1Char('/') + link);
            char real[PATH_MAX];
            if (QDir::isAbsolutePath(link) || !resolved.startsWith(prefix) ||
                !::realpath(native.constData(), real) || !std::string(real).starts_with(rootPrefix))
                throw UpdateError("Balíček aktualizace obsahuje odkaz mimo instalaci.");
        } else if (S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)) {
            if (st.st_mode & (S_ISUID | S_ISGID))
                ::chmod(native.constData(), st.st_mode & 07777 & ~mode_t(S_ISUID | S_ISGID));
        } else {
            throw UpdateError("Balíček aktualizace obsahuje nepovolený druh souboru.");
        }
    }
}

// The package's own table of contents, read before anything is unpacked: programs that would
// run as another user (set-id bits) and devices, pipes and sockets are refused outright.
QCoro::Task<> checkPackageListing(const QString& package) {
    QProcess tar;
    tar.setProcessChannelMode(QProcess::SeparateChannels);
    tar.start(QStringLiteral("tar"), {QStringLiteral("-t"), QStringLiteral("-v"),
                                      QStringLiteral("-z"), QStringLiteral("-f"), package});
    const bool finished = co_await qCoro(tar).waitForFinished(kUnpackTimeoutMs);
    if (!finished || tar.exitStatus() != QProcess::NormalExit || tar.exitCode() != 0) {
        if (!finished) tar.kill();
        throw UpdateError(
            "Balíček aktualizace nelze rozbalit: " +
            QString::fromLocal8Bit(tar.readAllStandardError()).trimmed().toStdString());
    }
    // Every entry's line starts with its type and mode ("-rwsr-xr-x"); a name with a line break
    // can only add lines, never hide an entry's own.
    for (const QByteArray& line : tar.readAllStandardOutput().split('\n')) {
        if (line.size() < 10) continue;
        const char type = line[0];
        if (type == 'c' || type == 'b' || type == 'p' || type == 's')
            throw UpdateError("Balíček aktualizace obsahuje nepovolený druh souboru.");
        // A set-id folder only passes its group on to new files; its bits go after unpacking.
        if ((type == '-' || type == 'h') &&
            (line[3] == 's' || line[3] == 'S' || line[6] == 's' || line[6] == 'S'))
            throw UpdateError(
                "Balíček aktualizace obsahuje program, který by běžel pod jiným "
                "uživatelem.");
    }
}

void checkUnpackedTree(const QString& root, const InstalledTree& tree, const std::string& version) {
    checkUnpackedEntries(root);
    QFile versionFile(QDir(root).filePath(QString::fromLatin1(kVersionFile)));
    if (!versionFile.open(QIODevice::ReadOnly))
        throw UpdateError("Balíček aktualizace nemá soubor VERSION.");
    const auto packaged = SemVer::parse(versionFile.readAll().trimmed().toStdString());
    const auto expected = SemVer::parse(version);
    if (!packaged || !expected || !(*packaged == *expected))
        throw UpdateError("Balíček aktualizace obsahuje jinou verzi, než server nabízí.");
    const QFileInfo executable(QDir(root).filePath(tree.executable));
    if (executable.isSymLink() || !executable.isFile() || !executable.isExecutable())
        throw UpdateError("Balíček aktualizace neobsahuje spustitelný program.");
}

// Both folders change places in one step; where the system cannot do that, two renames with
// the first undone when the second fails.
void exchange(const QString& fresh, const QString& installed) {
    const QByteArray a = QFile::encodeName(fresh), b = QFile::encodeName(installed);
#ifdef __linux__
    if (::renameat2(AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_EXCHANGE) == 0) return;
    if (errno != EINVAL && errno != ENOSYS)
        throw UpdateError(std::string("Instalaci nelze vyměnit: ") + std::strerror(errno));
#endif
    const QByteArray aside = QFile::encodeName(fresh + QStringLiteral(".old"));
    if (::rename(b.constData(), aside.constData()) != 0)
        throw UpdateError(std::string("Instalaci nelze vyměnit: ") + std::strerror(errno));
    if (::rename(a.constData(), b.constData()) != 0) {
        const int err = errno;
        ::rename(aside.constData(), b.constData());
        throw UpdateError(std::string("Instalaci nelze vyměnit: ") + std::strerror(err));
    }
    // The fresh folder's name now holds the old tree, like after an exchange.
    ::rename(aside.constData(), a.constData());
}
}  // namespace

InstalledTree InstalledTree::ofRunningProgram() {
    const QFileInfo exe(QCoreApplication::applicationFilePath());
    QDir dir = exe.absoluteDir();
    if (dir.dirName() == QLatin1String("bin") && !isPackageTree(dir.path()) &&
        isPackageTree(QFileInfo(dir.path()).absolutePath())) {
        const QString root = QFileInfo(dir.path()).absolutePath();
        return {root, QStringLiteral("bin/") + exe.fileName()};
    }
    return {dir.path(), exe.fileName()};
}

QCoro::Task<> installPackage(QString verifiedPackage, InstalledTree tree, std::string version) {
    const QFileInfo installed(tree.folder);
    if (!installed.isDir() || installed.isSymLink() || !isPackageTree(tree.folder))
        throw UpdateError(kNotReplaceable);

    // Beside the tree, so that the final switch is a rename within one file system.
    const QString parent = installed.absolutePath();
    QTemporaryDir staging(parent + QLatin1Char('/') + QLatin1String(".") + installed.fileName() +
                          QStringLiteral("-update-XXXXXX"));
    if (!staging.isValid())
        throw UpdateError("Pro aktualizaci nelze vytvořit složku vedle instalace: " +
                          staging.errorString().toStdString());

    co_await checkPackageListing(verifiedPackage);
    // Owned by the user and with the user's umask, whoever made the package (as root, tar would
    // otherwise keep the archive's owners and modes).
    QProcess tar;
    tar.setProcessChannelMode(QProcess::MergedChannels);
    tar.start(QStringLiteral("tar"),
              {QStringLiteral("-x"), QStringLiteral("-z"), QStringLiteral("--no-same-owner"),
               QStringLiteral("--no-same-permissions"), QStringLiteral("-f"), verifiedPackage,
               QStringLiteral("-C"), staging.path()});
    const bool finished = co_await qCoro(tar).waitForFinished(kUnpackTimeoutMs);
    if (!finished || tar.exitStatus() != QProcess::NormalExit || tar.exitCode() != 0) {
        if (!finished) tar.kill();
        QString why = QString::fromLocal8Bit(tar.readAll()).trimmed();
        if (why.isEmpty()) why = tar.errorString();
        throw UpdateError("Balíček aktualizace nelze rozbalit: " + why.toStdString());
    }
    checkUnpackedTree(staging.path(), tree, version);
    QFile::setPermissions(staging.path(), QFile::permissions(tree.folder));
    exchange(staging.path(), tree.folder);
    // `staging` now holds the old tree and goes with the temporary folder.
    co_return;
}

}  // namespace stintbar::host::updater
