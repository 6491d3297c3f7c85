// One Stintbar per data folder. Two programs on the same storage would overwrite each other's time,
// so a second start hands its links (or a request to show the main window) to the running program
// over a local socket and ends. The lock that marks the running program is a file inside the data
// folder itself, so every path that leads to the folder (a symbolic link, another XDG_DATA_HOME
// spelling, a session with or without a runtime folder) meets the same lock. The lock file also
// names the socket the running program listens on; the socket lies in the user's private runtime
// folder or, without one, in the data folder. The running program checks that every client runs
// as the same user.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <variant>

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "host/platform/linux/HandoverMessage.h"
#include "host/platform/linux/SocketPath.h"

class QLocalServer;
class QLocalSocket;

namespace stintbar::host::platform {

// The arguments that are links to deliver: those that start with a URI scheme ("stintbar:…").
// Options ("--preview") and anything else are left to others.
QStringList linkArguments(int argc, char** argv);

struct InstancePaths {
    QString socket;  // where this start listens should it become the running program
    QString lock;
};
// The lock and socket for the existing `dataFolder`. The lock is "instance.lock" in the folder.
// The socket is in $XDG_RUNTIME_DIR when that is a folder of this user that only the user may
// enter, named after the data folder's identity (device and inode, not the spelling of its path);
// else "instance.sock" in the data folder itself, which is private to the user. No name in a
// shared folder, so no other user can take it first. Answers an error text when the data folder
// cannot be examined.
std::variant<InstancePaths, std::string> instancePaths(const QString& dataFolder);

// The lock that marks the running program: an exclusive flock on a file, released by the system
// when the process ends in any way, so a crashed program never blocks the next start. Its holder
// writes the path of its socket into it, so that a second start finds the running program even
// when it would have chosen another socket itself.
class InstanceLock {
public:
    explicit InstanceLock(QString path) : m_path(std::move(path)) {}
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;
    // Taking the lock empties the file: what a crashed holder wrote there names no listener.
    // False when another process holds it, and also when it cannot be a lock at all (see
    // unusable()).
    bool tryAcquire();
    bool held() const { return m_fd >= 0; }
    // Why the last tryAcquire could not take the lock other than because another process holds
    // it: the path is a folder, a named pipe or something else but a regular file, or the
    // system refused to open or lock it (a read-only or full folder). Czech, for the user.
    const std::optional<std::string>& unusable() const { return m_unusable; }
    // Names the socket the holder now listens on. False when not held or the write fails.
    bool advertise(const QString& socket);
    // The socket named in the lock file at `path`; none while the holder has not named one yet.
    static std::optional<QString> advertisedSocket(const QString& path);

private:
    QString m_path;
    int m_fd = -1;
    std::optional<std::string> m_unusable;
};

enum class Handover { Delivered, NoServer, NoAnswer };
// Sends `message` to the program listening on `socket` and waits for its receipt, at most
// `timeoutMs`. Blocking and free of Qt's event machinery, so it runs before the application exists.
Handover handOver(const QString& socket, const QByteArray& message, int timeoutMs);

enum class Claim { Owner, HandedOver, Failed, Unusable };
// Either takes the lock (this process becomes the running program; `lock` then holds it) or hands
// `links` to the program that holds it, at the socket it named (or, until it names one, at
// `paths.socket`). A program that has the lock but does not listen yet (it is
// starting) or no longer (it is ending) is waited for, at most `waitMs`. A lock that cannot be
// taken by anyone (lock.unusable() says why) answers Unusable at once, without waiting.
Claim claimInstance(const InstancePaths& paths, InstanceLock& lock, const QStringList& links,
                    int waitMs);

// The running program's end of the socket. Only clients of the same user are served; a client
// that sends something other than one message, more than the bound, or nothing for
// `clientTimeoutMs`, is dropped. At most kMaxClients are served at once; more are turned away and
// try again.
class LinkServer : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxClients = 32;
    static constexpr int kClientTimeoutMs = 3000;

    explicit LinkServer(QString socket, int clientTimeoutMs = kClientTimeoutMs,
                        QObject* parent = nullptr);
    ~LinkServer() override;

    // Replaces a socket left by a program that ended without removing it. Call while holding the
    // instance lock. Answers an error text on failure.
    std::optional<std::string> listen();
    void close();
    int clients() const { return static_cast<int>(m_buffers.size()); }

signals:
    void linksArrived(const QStringList& links);
    void showRequested();
    void clientDropped();

private:
    void onNewConnection();
    void onReadyRead(QLocalSocket* client);
    void drop(QLocalSocket* client);

    QString m_socket;
    std::unique_ptr<SocketPath> m_address;
    int m_clientTimeoutMs;
    QLocalServer* m_server = nullptr;
    QHash<QLocalSocket*, QByteArray> m_buffers;
};

}  // namespace stintbar::host::platform
