// Short socket addresses through a descriptor of the socket's folder.
#include "host/platform/linux/SocketPath.h"

#include <QFile>

#include <fcntl.h>
#include <sys/un.h>
#include <unistd.h>

namespace stintbar::host::platform {

namespace {
constexpr qsizetype kMostBytes = static_cast<qsizetype>(sizeof(sockaddr_un::sun_path)) - 1;
}  // namespace

SocketPath::SocketPath(const QString& path) {
    const QByteArray full = QFile::encodeName(path);
    if (full.size() <= kMostBytes) {
        m_address = full;
        return;
    }
    const qsizetype slash = full.lastIndexOf('/');
    if (slash < 0) return;
    const QByteArray folder = slash == 0 ? QByteArray("/") : full.left(slash);
    // O_PATH: the descriptor only names the folder; close-on-exec, so no program started from
    // this one inherits it.
    m_folderFd = ::open(folder.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (m_folderFd < 0) return;
    const QByteArray shortPath =
        "/proc/self/fd/" + QByteArray::number(m_folderFd) + full.mid(slash);
    if (shortPath.size() <= kMostBytes) m_address = shortPath;
}

SocketPath::~SocketPath() {
    if (m_folderFd >= 0) ::close(m_folderFd);
}

}  // namespace stintbar::host::platform
