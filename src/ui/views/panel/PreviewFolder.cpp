// The preview's temporary folder: made, marked as in use, removed, and swept when left behind.
#include "ui/views/panel/PreviewFolder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace stintbar::views {

namespace {

// A folder without its lock file is one a preview is just making (or one killed in that
// moment): left alone while it is this young.
constexpr qint64 kUnmarkedGraceSecs = 60;

bool isStale(const QByteArray& folder) {
    struct stat st {};
    // Only real folders of this user: another user's folder of the same name is not ours to judge.
    if (::lstat(folder.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        return false;
    const QByteArray lock = folder + '/' + PreviewFolder::kLockName;
    const int fd = ::open(lock.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        return errno == ENOENT &&
               st.st_mtime < QDateTime::currentSecsSinceEpoch() - kUnmarkedGraceSecs;
    }
    // A running preview holds the lock; taking it means its preview has ended.
    const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return free;
}

}  // namespace

PreviewFolder::PreviewFolder(const QString& temporaryFolder)
    : m_folder(temporaryFolder + QStringLiteral("/") + QString::fromUtf8(kPrefix) +
               QStringLiteral("XXXXXX")) {
    sweepStale(temporaryFolder);
    if (!m_folder.isValid()) {
        m_error = m_folder.errorString();
        return;
    }
    const QByteArray lock = QFile::encodeName(m_folder.filePath(QString::fromUtf8(kLockName)));
    const int fd =
        ::open(lock.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        m_error = QString::fromLocal8Bit(std::strerror(errno));
        if (fd >= 0) ::close(fd);
        return;
    }
    m_lockFd = fd;
}

PreviewFolder::~PreviewFolder() {
    // The folder goes first (QTemporaryDir's own destructor would come after the lock is gone,
    // when a sweeping preview could already be removing it too).
    m_folder.remove();
    if (m_lockFd >= 0) ::close(m_lockFd);
}

int PreviewFolder::sweepStale(const QString& temporaryFolder) {
    const QDir dir(temporaryFolder);
    int removed = 0;
    const QStringList names = dir.entryList({QString::fromUtf8(kPrefix) + QStringLiteral("*")},
                                            QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        const QString path = dir.filePath(name);
        if (isStale(QFile::encodeName(path)) && QDir(path).removeRecursively()) ++removed;
    }
    return removed;
}

}  // namespace stintbar::views
