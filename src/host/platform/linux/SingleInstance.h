// One Stintbar per user session and data folder. Two programs on the same storage would overwrite
// each other's time, so a second start hands its links (or a request to show the main window) to
// the running program over a local socket and ends. The socket and the lock that marks the running
// program live in the user's runtime folder, which only the user can enter; the running program
// also checks that every client runs as the same user.
#pragma once

#include <optional>
#include <string>
#include <variant>

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class QLocalServer;
class QLocalSocket;

namespace stintbar::host::platform {

// The arguments that are links to deliver: those that start with a URI scheme ("stintbar:…").
// Options ("--preview") and anything else are left to others.
QStringList linkArguments(int argc, char** argv);

struct InstancePaths {
    QString socket;
    QString lock;
};
// The socket and lock of the program that owns `dataFolder`: in $XDG_RUNTIME_DIR when it is a
// folder of this user that only the user may enter, else in a private folder of this user under
// /tmp. Answers an error text when no such folder can be had.
std::variant<InstancePaths, std::string> instancePaths(const QString& dataFolder);

// The message of a second start, one line of JSON: {"links":[…]}; no links asks to show the main
// window. Links over kMaxLinkBytes and those beyond kMaxLinks or the message size are left out.
inline constexpr qsizetype kMaxMessageBytes = 1 << 20;
inline constexpr qsizetype kMaxLinkBytes = 256 * 1024;
inline constexpr qsizetype kMaxLinks = 1000;
QByteArray encodeHandover(const QStringList& links);
// The links of a received line (without its line break); none when it is not such a message.
std::optional<QStringList> decodeHandover(const QByteArray& line);

// The lock that marks the running program: an exclusive flock on a file, released by the system
// when the process ends in any way, so a crashed program never blocks the next start.
class InstanceLock {
public:
    explicit InstanceLock(QString path) : m_path(std::move(path)) {}
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;
    bool tryAcquire();
    bool held() const { return m_fd >= 0; }

private:
    QString m_path;
    int m_fd = -1;
};

enum class Handover { Delivered, NoServer, NoAnswer };
// Sends `message` to the program listening on `socket` and waits for its receipt, at most
// `timeoutMs`. Blocking and free of Qt's event machinery, so it runs before the application exists.
Handover handOver(const QString& socket, const QByteArray& message, int timeoutMs);

enum class Claim { Owner, HandedOver, Failed };
// Either takes the lock (this process becomes the running program; `lock` then holds it) or hands
// `links` to the program that holds it. A program that has the lock but does not listen yet (it is
// starting) or no longer (it is ending) is waited for, at most `waitMs`.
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
    int m_clientTimeoutMs;
    QLocalServer* m_server = nullptr;
    QHash<QLocalSocket*, QByteArray> m_buffers;
};

}  // namespace stintbar::host::platform
