// The lock, the socket and the message of the one running Stintbar, on Linux.
#include "host/platform/linux/SingleInstance.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include <QCryptographicHash>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/un.h>
#include <unistd.h>

#include "BuildConfig.h"
#include "host/SystemError.h"

namespace stintbar::host::platform {

namespace {

using Clock = std::chrono::steady_clock;

// A socket path must fit sockaddr_un with its terminating zero.
constexpr qsizetype kSocketPathBytes = static_cast<qsizetype>(sizeof(sockaddr_un::sun_path));

// Decides at startup whether this process becomes the running program or passes its links on, and
// serves those who pass theirs. claimInstance loops over the two outcomes: it takes the flock, or
// sends the encodeHandover line through handOver and waits for "ok". On the other end LinkServer
// collects bytes per client in m_buffers until a line break, decodes the line, sends the receipt
// and then emits a signal. The lock must be held before LinkServer::listen, because listen removes
// whatever socket is at the path. Both ends compare the peer's user id with their own.
int msLeft(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    // Never negative: poll takes a negative timeout as "wait forever", while 0 only looks once and
    // returns.
    return left > 0 ? static_cast<int>(left) : 0;
}

// A folder of this user that nobody else may enter, and no symbolic link.
bool isPrivateFolder(const QByteArray& path) {
    struct stat st {};
    // lstat looks at the link itself, so a symbolic link fails the S_ISDIR test even when it leads
    // to a private folder.
    if (::lstat(path.constData(), &st) != 0) return false;
    // 077 covers every permission bit of group and others: mode 0700 passes, 0750 does not.
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
}

std::optional<uid_t> peerUid(int fd) {
    struct ucred cred {};
    socklen_t length = sizeof(cred);
    // The kernel supplies these credentials, not the peer's message. When they can't be had the
    // empty optional compares unequal to any user id, so the callers treat it as a stranger.
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &length) != 0) return std::nullopt;
    return cred.uid;
}

// "stintbar:x" is accepted at the colon; "notes.txt" runs to its end without one and "my file:x"
// stops at the space, so both are refused.
bool hasScheme(const QString& argument) {
    // RFC 3986: a letter, then letters, digits, "+", "-" or ".", then ":".
    const QString text = argument.trimmed();
    if (text.isEmpty() || !text.front().isLetter() || text.front().unicode() > 0x7F) return false;
    for (qsizetype i = 1; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == ':') return true;
        const bool ascii = c.unicode() < 0x80;
        if (!ascii || !(c.isLetterOrNumber() || c == '+' || c == '-' || c == '.')) return false;
    }
    return false;
}

}  // namespace

QStringList linkArguments(int argc, char** argv) {
    QStringList links;
    // Starts at 1 because argv[0] names the program itself.
    for (int i = 1; i < argc; ++i) {
        const QString argument = QString::fromLocal8Bit(argv[i]);
        if (!argument.startsWith('-') && hasScheme(argument)) links << argument;
    }
    return links;
}

std::variant<InstancePaths, std::string> instancePaths(const QString& dataFolder) {
    const QByteArray data = QFile::encodeName(dataFolder);
    struct stat st {};
    // stat, not lstat: the folder is whatever its path leads to.
    if (::stat(data.constData(), &st) != 0)
        return std::string("cannot examine ") + data.constData() + ": " + std::strerror(errno);
    if (!S_ISDIR(st.st_mode)) return std::string(data.constData()) + " is not a folder";
    InstancePaths paths;
    paths.lock = dataFolder + QStringLiteral("/instance.lock");
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && runtime.startsWith('/') && isPrivateFolder(runtime)) {
        // One socket per data folder: the same user may run a second, separate Stintbar on other
        // data (the end-to-end tests do, each with its own home).
        const QByteArray identity = QByteArray::number(static_cast<qulonglong>(st.st_dev)) + ':' +
                                    QByteArray::number(static_cast<qulonglong>(st.st_ino));
        const QByteArray key =
            QCryptographicHash::hash(identity, QCryptographicHash::Sha256).toHex().left(16);
        paths.socket = QFile::decodeName(runtime) + "/" + QString::fromUtf8(build::kAppIdentifier) +
                       "-" + QString::fromLatin1(key) + ".sock";
        // A runtime folder too deep for a socket address is passed over like one that others
        // may enter.
        if (QFile::encodeName(paths.socket).size() < kSocketPathBytes) return paths;
    }
    paths.socket = dataFolder + QStringLiteral("/instance.sock");
    return paths;
}

InstanceLock::~InstanceLock() {
    // Closing the descriptor releases the flock. The lock file stays on disk: if it were removed,
    // a later start could lock a new file while another process still held the old one.
    if (m_fd >= 0) ::close(m_fd);
}

bool InstanceLock::tryAcquire() {
    if (m_fd >= 0) return true;
    m_unusable.reset();
    const QByteArray path = QFile::encodeName(m_path);
    const auto refuse = [this](std::string reason) {
        m_unusable = std::move(reason);
        return false;
    };
    // Only a regular file can be the lock: a folder cannot be opened for writing, and a named
    // pipe or a device would be opened (and perhaps blocked on) instead of locked.
    struct stat st {};
    if (::lstat(path.constData(), &st) == 0 && !S_ISREG(st.st_mode)) {
        if (S_ISDIR(st.st_mode)) return refuse("je to složka, ne soubor");
        if (S_ISFIFO(st.st_mode)) return refuse("je to pojmenovaná roura, ne soubor");
        if (S_ISLNK(st.st_mode)) return refuse("je to symbolický odkaz, ne soubor");
        return refuse("není to obyčejný soubor");
    }
    // Close-on-exec: a program started from this one (the restart after an update) must not
    // inherit the lock, or it could never take it. Non-blocking: whatever appears at the path
    // after the check above is never waited on.
    const int fd =
        ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (fd < 0) return refuse("nelze ho otevřít: " + czechSystemError(errno));
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return refuse("není to obyčejný soubor");
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK) return false;  // the running program holds it
        return refuse("nelze ho zamknout: " + czechSystemError(error));
    }
    if (::ftruncate(fd, 0) != 0) {
        const int error = errno;
        ::close(fd);
        return refuse("nelze do něj zapsat: " + czechSystemError(error));
    }
    m_fd = fd;
    return true;
}

bool InstanceLock::advertise(const QString& socket) {
    if (m_fd < 0) return false;
    const QByteArray line = QFile::encodeName(socket) + '\n';
    if (::ftruncate(m_fd, 0) != 0) return false;
    return ::pwrite(m_fd, line.constData(), static_cast<std::size_t>(line.size()), 0) ==
           static_cast<ssize_t>(line.size());
}

std::optional<QString> InstanceLock::advertisedSocket(const QString& path) {
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    char buffer[4096];
    const ssize_t n = ::pread(fd, buffer, sizeof(buffer), 0);
    ::close(fd);
    if (n <= 1) return std::nullopt;
    const QByteArray text(buffer, n);
    // A whole line with an absolute path; anything else is a holder still writing.
    if (!text.startsWith('/') || text.indexOf('\n') != text.size() - 1) return std::nullopt;
    return QFile::decodeName(text.chopped(1));
}

Handover handOver(const QString& socket, const QByteArray& message, int timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    const SocketPath path(socket);
    if (!path.valid()) return Handover::NoServer;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.address().constData(),
                static_cast<std::size_t>(path.address().size()));

    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return Handover::NoAnswer;
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        // A full queue (EAGAIN) means a program that is there but busy.
        return errno == EAGAIN ? Handover::NoAnswer : Handover::NoServer;
    }
    // Links go only to a program of this same user.
    if (peerUid(fd) != ::geteuid()) return Handover::NoServer;

    qsizetype sent = 0;
    while (sent < message.size()) {
        pollfd p{fd, POLLOUT, 0};
        if (::poll(&p, 1, msLeft(deadline)) <= 0) return Handover::NoAnswer;
        const ssize_t n = ::send(fd, message.constData() + sent,
                                 static_cast<std::size_t>(message.size() - sent), MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EAGAIN || errno == EINTR) continue;
            return Handover::NoAnswer;
        }
        sent += n;
    }
    QByteArray answer;
    while (!answer.contains('\n') && answer.size() < 64) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, msLeft(deadline)) <= 0) return Handover::NoAnswer;
        char buffer[64];
        const ssize_t n = ::recv(fd, buffer, sizeof(buffer), 0);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EAGAIN || errno == EINTR) continue;
            return Handover::NoAnswer;
        }
        answer.append(buffer, n);
    }
    return answer.startsWith("ok\n") ? Handover::Delivered : Handover::NoAnswer;
}

Claim claimInstance(const InstancePaths& paths, InstanceLock& lock, const QStringList& links,
                    int waitMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(waitMs);
    const QByteArray message = encodeHandover(links);
    for (;;) {
        if (lock.tryAcquire()) return Claim::Owner;
        if (lock.unusable()) return Claim::Unusable;
        const QString socket = InstanceLock::advertisedSocket(paths.lock).value_or(paths.socket);
        if (handOver(socket, message, std::max(200, std::min(2000, msLeft(deadline)))) ==
            Handover::Delivered)
            return Claim::HandedOver;
        if (msLeft(deadline) == 0) return Claim::Failed;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

LinkServer::LinkServer(QString socket, int clientTimeoutMs, QObject* parent)
    : QObject(parent), m_socket(std::move(socket)), m_clientTimeoutMs(clientTimeoutMs) {}

LinkServer::~LinkServer() {
    close();
}

std::optional<std::string> LinkServer::listen() {
    close();
    m_address = std::make_unique<SocketPath>(m_socket);
    if (!m_address->valid()) {
        m_address.reset();
        return "cannot reach the folder of " + QFile::encodeName(m_socket).toStdString();
    }
    const QString address = QFile::decodeName(m_address->address());
    // Whatever is at the path belongs to a program that no longer holds the lock.
    QLocalServer::removeServer(address);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    m_server->setMaxPendingConnections(kMaxClients);
    if (!m_server->listen(address)) {
        std::string error = m_server->errorString().toStdString();
        delete m_server;
        m_server = nullptr;
        m_address.reset();
        return error;
    }
    connect(m_server, &QLocalServer::newConnection, this, &LinkServer::onNewConnection);
    return std::nullopt;
}

void LinkServer::close() {
    for (QLocalSocket* client : m_buffers.keys()) drop(client);
    if (m_server) {
        m_server->close();
        delete m_server;
        m_server = nullptr;
    }
    // After the server: closing it removes the socket file through the folder's descriptor.
    m_address.reset();
}

void LinkServer::onNewConnection() {
    // Takes every waiting connection, as several may have queued up before this slot runs.
    while (QLocalSocket* client = m_server->nextPendingConnection()) {
        if (m_buffers.size() >= kMaxClients ||
            peerUid(static_cast<int>(client->socketDescriptor())) != ::geteuid()) {
            client->abort();
            client->deleteLater();
            emit clientDropped();
            continue;
        }
        m_buffers.insert(client, {});
        // The socket may be deleted before the timer fires; the guard is then null. The time runs
        // from the connection, and further bytes do not extend it.
        QPointer<QLocalSocket> guard = client;
        // A client that says nothing, or never finishes its message, is not waited for.
        QTimer::singleShot(m_clientTimeoutMs, this, [this, guard] {
            if (guard && m_buffers.contains(guard)) {
                drop(guard);
                emit clientDropped();
            }
        });
        connect(client, &QLocalSocket::readyRead, this, [this, client] { onReadyRead(client); });
        // Reached when a client leaves before its message is complete. This ends quietly, without
        // clientDropped.
        connect(client, &QLocalSocket::disconnected, this, [this, client] {
            if (m_buffers.contains(client)) drop(client);
        });
        // Bytes that came before readyRead was connected may give no further signal, so they are
        // read now.
        onReadyRead(client);
    }
}

void LinkServer::onReadyRead(QLocalSocket* client) {
    auto it = m_buffers.find(client);
    if (it == m_buffers.end()) return;
    // Reads at most one byte over the bound. A buffer of 1048577 bytes without a line break is
    // thus known to be too long, and it never grows past that.
    it->append(client->read(kMaxMessageBytes + 1 - it->size()));
    const qsizetype end = it->indexOf('\n');
    if (end < 0) {
        if (it->size() > kMaxMessageBytes) {
            drop(client);
            emit clientDropped();
        }
        return;
    }
    const std::optional<QStringList> links = decodeHandover(it->left(end));
    if (!links) {
        drop(client);
        emit clientDropped();
        return;
    }
    // From here the client no longer counts as served: the timeout, the disconnected handler and
    // later bytes all look it up in m_buffers and find nothing.
    m_buffers.erase(it);
    // The receipt handOver waits for. It goes out before the signals below, so the sender need not
    // wait for what their receivers do.
    client->write("ok\n");
    client->flush();
    client->disconnectFromServer();
    connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
    // The disconnect may already have completed above, before the deleteLater connection existed;
    // that signal will not come again.
    if (client->state() == QLocalSocket::UnconnectedState) client->deleteLater();
    if (links->isEmpty())
        emit showRequested();
    else
        emit linksArrived(*links);
}

void LinkServer::drop(QLocalSocket* client) {
    m_buffers.remove(client);
    // Cut off before abort, whose disconnected signal would otherwise call back into this object.
    // Deletion is deferred because drop can run inside one of the client's own signals.
    client->disconnect(this);
    client->abort();
    client->deleteLater();
}

}  // namespace stintbar::host::platform
