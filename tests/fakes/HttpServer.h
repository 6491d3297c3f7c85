// A small HTTP/1.1 server on 127.0.0.1 for the fakes: route handlers and a record of requests.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <QUrlQuery>
#include <nlohmann/json.hpp>

namespace stintbar::fakes {

struct HttpRequest {
    QByteArray method;
    QByteArray target;  // path and query as sent
    QByteArray path;
    QByteArray query;  // without the "?"
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;

    QByteArray header(const QByteArray& name) const;  // case-insensitive, first match
    nlohmann::json jsonBody() const;                  // discarded value when not JSON
};

struct HttpResponse {
    int status = 200;
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;
    int delayMs = 0;  // a slow server: the answer is written this long after the request
    // The connection is closed without a word, after the whole request was read.
    bool closeWithoutAnswer = false;

    static HttpResponse json(int status, const nlohmann::json& body);
    static HttpResponse text(int status, QByteArray body, QByteArray contentType = "text/plain");
    static HttpResponse redirect(const QByteArray& location, int status = 302);
    static HttpResponse empty(int status);
};

using HttpHandler = std::function<HttpResponse(const HttpRequest&)>;

class HttpServer : public QObject {
    Q_OBJECT
public:
    // `port` 0 lets the system choose one.
    explicit HttpServer(QObject* parent = nullptr, quint16 port = 0);

    quint16 port() const { return m_server.serverPort(); }
    QString baseUrl() const;  // "http://127.0.0.1:<port>"
    QString url(const QString& path) const { return baseUrl() + path; }

    // Exact path, or (with `prefix`) every path that starts with it; the first match wins.
    void route(const QByteArray& method, const QByteArray& path, HttpHandler handler);
    void routePrefix(const QByteArray& method, const QByteArray& prefix, HttpHandler handler);

    const QList<HttpRequest>& requests() const { return m_requests; }
    QList<HttpRequest> requestsTo(const QByteArray& path) const;
    void clearRecord() { m_requests.clear(); }

signals:
    void requestReceived(const QByteArray& path);

private:
    struct Route {
        QByteArray method;
        QByteArray path;
        bool prefix;
        HttpHandler handler;
    };
    void onConnection();
    HttpResponse dispatch(const HttpRequest& request) const;

    QTcpServer m_server;
    std::vector<Route> m_routes;
    QList<HttpRequest> m_requests;
};

QByteArray reasonPhrase(int status);

}  // namespace stintbar::fakes
