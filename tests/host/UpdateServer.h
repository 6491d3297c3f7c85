// A local HTTPS update server on 127.0.0.1 with a certificate made at test time, and signing of
// test packages with the real minisign tool.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <vector>

#include <exception>
#include <optional>
#include <type_traits>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <qcoro/qcorotask.h>

namespace stintbar::testing {

namespace detail {
// Gives tests the release side of an update: keys, signatures and an HTTPS server with scripted
// answers. Command-line tools do the work in temporary folders, and ok() tells whether the setup
// in a constructor succeeded. A test scripts answers with route(), connects a client to base()
// using clientTls(), and afterwards reads what arrived in requests. The server answers from its
// thread's event loop, so that loop has to run; await() runs it while it waits for a task.
template <class T>
QCoro::Task<std::optional<T>> catching(QCoro::Task<T> task, std::exception_ptr* error) {
    try {
        co_return co_await std::move(task);
    } catch (...) {
        *error = std::current_exception();
    }
    // Reached only after a throw, so an empty optional always comes with *error set.
    co_return std::nullopt;
}

// A task without a result needs its own overload, as there is no std::optional<void>. It returns
// true even after a throw; only *error tells the two apart.
inline QCoro::Task<bool> catching(QCoro::Task<> task, std::exception_ptr* error) {
    try {
        co_await std::move(task);
    } catch (...) {
        *error = std::current_exception();
    }
    co_return true;
}
}  // namespace detail

// QCoro::waitFor that hands a task's exception to the caller (this QCoro's own waitFor never
// returns when the task throws).
template <class T>
T await(QCoro::Task<T> task) {
    std::exception_ptr error;
    [[maybe_unused]] auto result = QCoro::waitFor(detail::catching(std::move(task), &error));
    // Must come before the dereference below: after a throw the optional is empty.
    if (error) std::rethrow_exception(error);
    if constexpr (!std::is_void_v<T>) return std::move(*result);
}

inline bool runTool(const QString& program, const QStringList& args, const QString& dir = {}) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    if (!dir.isEmpty()) p.setWorkingDirectory(dir);
    p.start(program, args);
    // A tool that reads its standard input gets end-of-file here instead of blocking until the
    // timeout.
    p.closeWriteChannel();
    // waitForFinished() is also false when the program could not be started. The exit status and
    // code mean something only after it returned true, hence the order.
    if (!p.waitForFinished(60'000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        qWarning().noquote() << program << args.join(' ') << "failed:" << p.readAll();
        return false;
    }
    return true;
}

// A file that cannot be opened and an empty file both give an empty array.
inline QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline bool writeAll(const QString& path, const QByteArray& data) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size();
}

// A minisign key pair without a password, made by the minisign tool.
class MinisignKeyPair {
public:
    MinisignKeyPair() {
        // Without -W the tool would ask for a password, and runTool() has closed its input.
        m_ok = runTool(QStringLiteral("minisign"),
                       {"-G", "-W", "-p", path("key.pub"), "-s", path("key.sec")});
    }
    bool ok() const { return m_ok; }
    // The form of the build setting: base64 of the public-key file.
    std::string publicKeyBase64() const {
        return readAll(path("key.pub")).toBase64().toStdString();
    }
    // The form of the release record: base64 of the signature file.
    std::string sign(const QString& file, bool legacy = false,
                     const QString& trusted = QStringLiteral("timestamp:1 file:package")) const {
        QStringList args{"-S", "-s",   path("key.sec"), "-m", file, "-x", file + ".minisig",
                         "-t", trusted};
        if (legacy) args.prepend("-l");
        // An empty string means that signing failed; the tool's output is then in the warning from
        // runTool().
        if (!runTool(QStringLiteral("minisign"), args)) return {};
        return readAll(file + ".minisig").toBase64().toStdString();
    }

private:
    QString path(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }
    QTemporaryDir m_dir;
    bool m_ok = false;
};

class UpdateServer : public QObject {
public:
    // The order of the first two fields matters: answer() builds its 404 by position.
    struct Response {
        int status = 200;
        QByteArray body;
        bool hang = false;         // accept the request and never answer
        QByteArray location = {};  // sent as the Location header when not empty
        bool unannounced = false;  // no Content-Length: the body ends when the connection does
    };
    struct Request {
        QByteArray path;
        std::map<QByteArray, QByteArray> headers;  // lower-case names
    };

    UpdateServer() {
        const QString cert = m_dir.filePath("cert.pem"), key = m_dir.filePath("key.pem");
        // The address has to be in subjectAltName, because clients check an IP host against that
        // entry.
        m_ok = runTool(QStringLiteral("openssl"),
                       {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                        "-nodes", "-keyout", key, "-out", cert, "-days", "2", "-subj",
                        "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"});
        // The server never listens in this case, and base() would name port 0.
        if (!m_ok) return;
        m_certificate = QSslCertificate(readAll(cert));
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setLocalCertificate(m_certificate);
        // The algorithm must match the key made above; QSslKey does not detect it from the data.
        tls.setPrivateKey(QSslKey(readAll(key), QSsl::Ec));
        tls.setPeerVerifyMode(QSslSocket::VerifyNone);
        m_server.setSslConfiguration(tls);
        // With QSslServer this signal comes once the TLS handshake is done, so accept() gets
        // sockets that are ready for HTTP.
        connect(&m_server, &QTcpServer::pendingConnectionAvailable, this, &UpdateServer::accept);
        // Port 0 lets the system pick a free port, so tests running side by side do not collide;
        // base() reads it back.
        m_ok = m_server.listen(QHostAddress::LocalHost, 0);
    }

    bool ok() const { return m_ok; }
    QString base() const {
        return QStringLiteral("https://127.0.0.1:%1").arg(m_server.serverPort());
    }

    // What a client must trust to reach this server: the system's authorities plus ours.
    QSslConfiguration clientTls() const {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.addCaCertificate(m_certificate);
        return tls;
    }

    // Answers for a path, in order; the last one stays for every later request.
    void route(const QByteArray& path, std::vector<Response> responses) {
        // Replaces whatever was left of an earlier script for the path. An empty list answers 404,
        // like an unknown path.
        m_routes[path] = std::deque<Response>(responses.begin(), responses.end());
    }

    // Grows by one for each complete request head, including those answered with 404 or left
    // hanging.
    std::vector<Request> requests;

private:
    void accept() {
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            // One buffer per connection, kept alive by the lambda, joins a head that arrives in
            // several pieces.
            auto buffer = std::make_shared<QByteArray>();
            connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
                *buffer += socket->readAll();
                const qsizetype end = buffer->indexOf("\r\n\r\n");
                if (end < 0) return;
                answer(socket, buffer->left(end));
                buffer->clear();
            });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    }

    void answer(QTcpSocket* socket, const QByteArray& head) {
        // Splitting at the line feed leaves a carriage return at each line's end. It does no harm:
        // the path is the middle word of the first line, and header values are trimmed.
        const QList<QByteArray> lines = head.split('\n');
        Request request;
        request.path = lines.value(0).split(' ').value(1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon > 0)
                request.headers[lines[i].left(colon).trimmed().toLower()] =
                    lines[i].mid(colon + 1).trimmed();
        }
        requests.push_back(request);

        Response response{404, "not found"};
        if (auto it = m_routes.find(request.path); it != m_routes.end() && !it->second.empty()) {
            response = it->second.front();
            // Answers 500 then 200 give 500 once and 200 from then on. The response was copied
            // above, so removing the front entry does not affect it.
            if (it->second.size() > 1) it->second.pop_front();
        }
        if (response.hang) return;
        QByteArray out = "HTTP/1.1 " + QByteArray::number(response.status) + " X\r\n";
        if (response.status != 204 && !response.unannounced)
            out += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
        if (!response.location.isEmpty()) out += "Location: " + response.location + "\r\n";
        out += "Connection: close\r\n\r\n";
        if (response.status != 204) out += response.body;
        socket->write(out);
        // Closes only after the pending bytes are written, so a long body is not cut off.
        socket->disconnectFromHost();
    }

    QTemporaryDir m_dir;
    QSslServer m_server;
    QSslCertificate m_certificate;
    std::map<QByteArray, std::deque<Response>> m_routes;
    bool m_ok = false;
};

}  // namespace stintbar::testing
