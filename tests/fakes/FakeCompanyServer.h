// The fake company server on 127.0.0.1. For now its sign-in exchange: POST /api/v1/auth/google
// turns a fake Google ID token of a known account into a session token.
#pragma once

#include <map>
#include <optional>

#include <QString>
#include <nlohmann/json.hpp>

#include "fakes/HttpServer.h"

namespace stintbar::fakes {

class FakeCompanyServer : public QObject {
    Q_OBJECT
public:
    explicit FakeCompanyServer(QObject* parent = nullptr);

    QString baseUrl() const { return m_server.baseUrl(); }
    HttpServer& server() { return m_server; }

    // An account that may use the server, with the user record the server answers.
    void addUser(const QString& email, nlohmann::json user);
    // The `expiresAt` text of the next sessions.
    void setExpiresAt(QString text) { m_expiresAt = std::move(text); }
    // Every exchange answers this status and raw body instead (a body of nullopt: none at all).
    void failSignIn(int status, std::optional<QByteArray> body);
    void clearFailure() { m_failure.reset(); }

    // The ID tokens that arrived, and the session tokens handed out, in order.
    QStringList receivedIdTokens() const;
    QStringList issuedSessionTokens() const { return m_sessions; }
    // The session token is valid for this server.
    bool isSession(const QString& token) const { return m_sessions.contains(token); }

private:
    HttpResponse signIn(const HttpRequest& request);

    HttpServer m_server;
    std::map<QString, nlohmann::json> m_users;
    QString m_expiresAt = QStringLiteral("2099-01-01T00:00:00Z");
    std::optional<std::pair<int, std::optional<QByteArray>>> m_failure;
    QStringList m_sessions;
};

}  // namespace stintbar::fakes
