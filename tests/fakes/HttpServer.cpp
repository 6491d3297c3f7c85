// Reads one request per connection (head, then a Content-Length body), answers and closes.
#include "fakes/HttpServer.h"

#include <memory>

#include <QTcpSocket>
#include <QTimer>

namespace stintbar::fakes {

// Reads HTTP requests from loopback sockets, records them and answers each from the first route
// that matches. Handlers are registered through route or routePrefix; onConnection then gathers
// the bytes of each socket until head and body are complete. The request is recorded, announced by
// requestReceived and handed to dispatch, in that order. The handler's HttpResponse decides the
// bytes sent, the delay before them, or a close without an answer. All of this happens in socket
// callbacks, so nothing is answered unless the owning thread runs its event loop.
QByteArray HttpRequest::header(const QByteArray& name) const {
    for (const auto& [n, v] : headers) {
        if (n.compare(name, Qt::CaseInsensitive) == 0) return v;
    }
    return {};
}

// The last argument turns exceptions off, so a malformed or empty body cannot throw out of the
// socket callback in which handlers run.
nlohmann::json HttpRequest::jsonBody() const {
    return nlohmann::json::parse(body.begin(), body.end(), nullptr, false);
}

// dump() throws on strings that are not valid UTF-8, so text put into `body` must already be
// UTF-8.
HttpResponse HttpResponse::json(int status, const nlohmann::json& body) {
    return {status, {{"Content-Type", "application/json"}}, QByteArray::fromStdString(body.dump())};
}

HttpResponse HttpResponse::text(int status, QByteArray body, QByteArray contentType) {
    return {status, {{"Content-Type", std::move(contentType)}}, std::move(body)};
}

HttpResponse HttpResponse::redirect(const QByteArray& location, int status) {
    return {status, {{"Location", location}}, {}};
}

HttpResponse HttpResponse::empty(int status) {
    return {status, {}, {}};
}

QByteArray reasonPhrase(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 201:
            return "Created";
        case 204:
            return "No Content";
        case 301:
            return "Moved Permanently";
        case 302:
            return "Found";
        case 303:
            return "See Other";
        case 307:
            return "Temporary Redirect";
        case 308:
            return "Permanent Redirect";
        case 400:
            return "Bad Request";
        case 401:
            return "Unauthorized";
        case 403:
            return "Forbidden";
        case 404:
            return "Not Found";
        case 422:
            return "Unprocessable Entity";
        case 500:
            return "Internal Server Error";
        case 503:
            return "Service Unavailable";
        default:
            return "Status";
    }
}

// Listening starts here, so port() and url() are valid once the constructor returns, also when
// port 0 made the system choose. A port already in use ends the process.
HttpServer::HttpServer(QObject* parent, quint16 port) : QObject(parent) {
    connect(&m_server, &QTcpServer::newConnection, this, &HttpServer::onConnection);
    if (!m_server.listen(QHostAddress::LocalHost, port))
        qFatal("fake server cannot listen: %s", qPrintable(m_server.errorString()));
}

QString HttpServer::baseUrl() const {
    return QStringLiteral("http://127.0.0.1:%1").arg(port());
}

// Order of registration matters, as dispatch stops at the first match: after a prefix "/api/", an
// exact "/api/me" for the same method is never reached.
void HttpServer::route(const QByteArray& method, const QByteArray& path, HttpHandler handler) {
    m_routes.push_back({method, path, false, std::move(handler)});
}

void HttpServer::routePrefix(const QByteArray& method, const QByteArray& prefix,
                             HttpHandler handler) {
    m_routes.push_back({method, prefix, true, std::move(handler)});
}

QList<HttpRequest> HttpServer::requestsTo(const QByteArray& path) const {
    QList<HttpRequest> out;
    for (const auto& r : m_requests) {
        if (r.path == path) out.push_back(r);
    }
    return out;
}

// Matches on the path without its query; the method must be equal to the letter, case included.
HttpResponse HttpServer::dispatch(const HttpRequest& request) const {
    for (const Route& r : m_routes) {
        if (r.method != request.method) continue;
        if (r.prefix ? request.path.startsWith(r.path) : request.path == r.path)
            return r.handler(request);
    }
    return HttpResponse::json(404, {{"title", "Not Found"}});
}

void HttpServer::onConnection() {
    // One newConnection signal can stand for several waiting clients, so the queue is emptied each
    // time.
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        // Shared with the lambda, because a request may arrive over several readyRead signals,
        // long after this function has returned.
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
            buffer->append(socket->readAll());
            const qsizetype headEnd = buffer->indexOf("\r\n\r\n");
            if (headEnd < 0) return;
            HttpRequest request;
            const QList<QByteArray> lines = buffer->left(headEnd).split('\n');
            const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
            request.method = first.value(0);
            request.target = first.value(1);
            // For "/token?x=1" the mark is at 6, which gives the path "/token" and the query
            // "x=1".
            const qsizetype mark = request.target.indexOf('?');
            request.path = mark < 0 ? request.target : request.target.left(mark);
            request.query = mark < 0 ? QByteArray() : request.target.mid(mark + 1);
            for (qsizetype i = 1; i < lines.size(); ++i) {
                const QByteArray line = lines[i].trimmed();
                const qsizetype colon = line.indexOf(':');
                if (colon > 0)
                    request.headers.push_back(
                        {line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
            }
            // Without the header this is 0, and the request counts as complete once its head is
            // in.
            const qsizetype length = request.header("Content-Length").toLongLong();
            // The 4 is the blank line's "\r\n\r\n": with headEnd 100 and length 20, the buffer
            // must hold 124 bytes.
            if (buffer->size() - (headEnd + 4) < length) return;  // body still arriving
            request.body = buffer->mid(headEnd + 4, length);
            buffer->clear();
            // One request per connection: bytes that come later no longer reach this lambda.
            disconnect(socket, &QTcpSocket::readyRead, this, nullptr);

            // Recorded before the signal, so a listener finds this request as the last of
            // requests().
            m_requests.push_back(request);
            emit requestReceived(request.path);
            const HttpResponse response = dispatch(request);
            QByteArray out = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' +
                             reasonPhrase(response.status) + "\r\n";
            for (const auto& [n, v] : response.headers) out += n + ": " + v + "\r\n";
            out += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
            out += "Connection: close\r\n\r\n";
            out += response.body;
            // Holds its own copies, since it may run after this callback has ended.
            // disconnectFromHost still sends what write has queued before it closes.
            auto answer = [socket, out, close = response.closeWithoutAnswer] {
                if (!close) socket->write(out);
                socket->disconnectFromHost();
            };
            // The socket as context: a client that gave up meanwhile gets nothing written.
            if (response.delayMs > 0) {
                QTimer::singleShot(response.delayMs, socket, answer);
            } else {
                answer();
            }
        });
    }
}

}  // namespace stintbar::fakes
