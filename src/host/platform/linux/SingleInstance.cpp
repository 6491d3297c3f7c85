// The lock, the socket and the message of the one running Stintbar, on Linux.
#include "host/platform/linux/SingleInstance.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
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

namespace stintbar::host::platform {

namespace {

using Clock = std::chrono::steady_clock;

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
    QByteArray folder = qgetenv("XDG_RUNTIME_DIR");
    // Falls back when the variable is unset, holds a relative path or names a folder that fails
    // the check.
    if (folder.isEmpty() || !QDir::isAbsolutePath(QFile::decodeName(folder)) ||
        !isPrivateFolder(folder)) {
        // No usable runtime folder (a session without one, or one others may enter): a private
        // folder of our own under /tmp. One that exists but is not private is not used.
        folder = "/tmp/stintbar-" + QByteArray::number(static_cast<qulonglong>(::geteuid()));
        // An existing folder is no error here, since an earlier run may have made it. Anyone can
        // create a name under /tmp, though, so the owner and mode are checked after mkdir in
        // either case.
        if (::mkdir(folder.constData(), 0700) != 0 && errno != EEXIST)
            return std::string("cannot create ") + folder.constData() + ": " + std::strerror(errno);
        if (!isPrivateFolder(folder))
            return std::string(folder.constData()) + " is not a private folder of this user";
    }
    // One program per data folder: the same user may run a second, separate Stintbar on other
    // data (the end-to-end tests do, each with its own home).
    const QByteArray key =
        QCryptographicHash::hash(QDir::cleanPath(dataFolder).toUtf8(), QCryptographicHash::Sha256)
            .toHex()
            .left(16);
    // Both names share one base, so the same data folder leads each start to the same lock and
    // socket. cleanPath makes "/a/b/../c" and "/a/c" equal, but does not resolve symbolic links.
    const QString base = QFile::decodeName(folder) + "/" +
                         QString::fromUtf8(build::kAppIdentifier) + "-" + QString::fromLatin1(key);
    InstancePaths paths{base + ".sock", base + ".lock"};
    // A path as long as sun_path is refused too, because its terminating zero needs a byte.
    if (QFile::encodeName(paths.socket).size() >=
        static_cast<qsizetype>(sizeof(sockaddr_un::sun_path)))
        return std::string("the runtime folder's path is too long for a local socket");
    return paths;
}

QByteArray encodeHandover(const QStringList& links) {
    QJsonArray list;
    // Room for the fixed part of the message: {"links":[]} and the line break take 13 bytes.
    qsizetype size = 16;
    for (const QString& link : links) {
        const qsizetype bytes = link.toUtf8().size();
        // Escapes can make a link up to six times longer in JSON.
        if (bytes > kMaxLinkBytes || list.size() >= kMaxLinks ||
            size + 6 * bytes + 3 > kMaxMessageBytes)
            continue;
        // Counts the worst case: six bytes for each byte of the link, two quotes and a comma. Two
        // links of 100000 bytes show the effect: the first brings the size to 600019, the second
        // would bring it to 1200022, over 1048576, and is left out. A shorter link after it may
        // still fit.
        size += 6 * bytes + 3;
        list.append(link);
    }
    QJsonObject message{{QStringLiteral("links"), list}};
    // Compact JSON escapes every control character, so the line break ends the message.
    return QJsonDocument(message).toJson(QJsonDocument::Compact) + '\n';
}

std::optional<QStringList> decodeHandover(const QByteArray& line) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(line, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) return std::nullopt;
    const QJsonObject message = doc.object();
    // Exactly one member is accepted, so a message with additional fields is refused rather than
    // partly understood.
    if (message.size() != 1 || !message.value(QStringLiteral("links")).isArray())
        return std::nullopt;
    const QJsonArray list = message.value(QStringLiteral("links")).toArray();
    if (list.size() > kMaxLinks) return std::nullopt;
    QStringList links;
    for (const QJsonValue& v : list) {
        // One entry that is not a string refuses the whole message; no part of the list is
        // delivered.
        if (!v.isString()) return std::nullopt;
        links << v.toString();
    }
    return links;
}

InstanceLock::~InstanceLock() {
    // Closing the descriptor releases the flock. The lock file stays on disk: if it were removed,
    // a later start could lock a new file while another process still held the old one.
    if (m_fd >= 0) ::close(m_fd);
}

// Does not block. False covers both a file that cannot be opened and a lock held elsewhere;
// claimInstance goes on to the handover in either case.
bool InstanceLock::tryAcquire() {
    // A second open would get a lock of its own that conflicts with the first, even within one
    // process, so a held lock is answered here.
    if (m_fd >= 0) return true;
    // Close-on-exec: a program started from this one (the restart after an update) must not
    // inherit the lock, or it could never take it.
    const int fd = ::open(QFile::encodeName(m_path).constData(),
                          O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    return true;
}

Handover handOver(const QString& socket, const QByteArray& message, int timeoutMs) {
    // One deadline covers sending and receiving together; each poll gets only what is left of it.
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    const QByteArray path = QFile::encodeName(socket);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= static_cast<qsizetype>(sizeof(address.sun_path))) return Handover::NoServer;
    std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));

    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return Handover::NoAnswer;
    // Closes the descriptor on every return below.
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
        // The socket does not block, so send may take only part of the message and `sent` keeps
        // the position. MSG_NOSIGNAL turns a closed peer into an error; otherwise SIGPIPE could
        // end this process.
        const ssize_t n = ::send(fd, message.constData() + sent,
                                 static_cast<std::size_t>(message.size() - sent), MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EAGAIN || errno == EINTR) continue;
            return Handover::NoAnswer;
        }
        sent += n;
    }
    QByteArray answer;
    // The receipt may arrive in pieces, so reading goes on to a line break, to 64 bytes or to the
    // peer's close. An "ok" without its line break does not count as delivered.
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

// Tries the lock first in each round, so when the running program ends during the wait, this
// process takes over. The message is encoded once and sent again unchanged in later rounds.
Claim claimInstance(const InstancePaths& paths, InstanceLock& lock, const QStringList& links,
                    int waitMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(waitMs);
    const QByteArray message = encodeHandover(links);
    for (;;) {
        if (lock.tryAcquire()) return Claim::Owner;
        // Each attempt gets what is left, held between 200 and 2000 ms: with 5000 ms left it gets
        // 2000, with 90 left it gets 200, so that even the last one has time for an answer.
        if (handOver(paths.socket, message, std::max(200, std::min(2000, msLeft(deadline)))) ==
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
    // Makes a repeated call start afresh, with the earlier server and its clients gone.
    close();
    // Whatever is at the path belongs to a program that no longer holds the lock.
    QLocalServer::removeServer(m_socket);
    m_server = new QLocalServer(this);
    // Has to be set before listen, which applies the access rights when it creates the socket.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    m_server->setMaxPendingConnections(kMaxClients);
    if (!m_server->listen(m_socket)) {
        std::string error = m_server->errorString().toStdString();
        delete m_server;
        m_server = nullptr;
        return error;
    }
    connect(m_server, &QLocalServer::newConnection, this, &LinkServer::onNewConnection);
    return std::nullopt;
}

void LinkServer::close() {
    // keys() gives a copy of the list, which is needed because drop removes entries from m_buffers
    // during the loop. Clients go before the server, which is the parent of their sockets and
    // would delete them with itself.
    for (QLocalSocket* client : m_buffers.keys()) drop(client);
    if (m_server) {
        m_server->close();
        delete m_server;
        m_server = nullptr;
    }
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
