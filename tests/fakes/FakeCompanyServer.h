// The fake company server on 127.0.0.1: the sign-in exchange (a fake Google ID token of a known
// account becomes a session token) and the API that needs a session token — assignable requests,
// number lookups and worklogs — with switches for the failures the program must survive.
#pragma once

#include <map>
#include <optional>

#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>

#include "fakes/HttpServer.h"

namespace stintbar::fakes {

class FakeCompanyServer : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kAssignablePath = "/api/v1/assignable";
    static constexpr const char* kWorklogsPath = "/api/v1/worklogs";
    static constexpr const char* kLookupPrefix = "/api/v1/subrequirements/";

    // `port` 0 lets the system choose one.
    explicit FakeCompanyServer(QObject* parent = nullptr, quint16 port = 0);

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

    // --- The API: what it answers.
    // The body of GET /api/v1/assignable, any JSON (a demo list to start with).
    void setAssignable(nlohmann::json body) { m_assignable = std::move(body); }
    // The answer for one number; numbers without one answer 404, or, with `answerAnyNumber`,
    // names made up from the number.
    void setSubRequirement(const QString& tno, nlohmann::json body);
    void setAnswerAnyNumber(bool on) { m_answerAnyNumber = on; }

    // --- The API: switches for failures. Sign-in is not affected.
    // The next API call answers 401 whatever its token, as if the session had been revoked.
    void rejectNextApiCall() { m_rejectOnce = true; }
    // Every API call answers 401 while on.
    void rejectApiCalls(bool on) { m_rejectAll = on; }
    // Every API call with a valid token answers this status and raw body (nullopt: no body).
    void failApi(int status, std::optional<QByteArray> body,
                 QByteArray contentType = "application/json");
    void clearApiFailure() { m_apiFailure.reset(); }
    // Every API answer is written this long after its request arrived.
    void setApiDelayMs(int ms) { m_apiDelayMs = ms; }
    // While on, POST /api/v1/worklogs reads the whole body, stores the worklogs and closes the
    // connection without answering, as a server that fails after its commit.
    void closeAfterStoringWorklogs(bool on) { m_closeAfterStoring = on; }

    // --- The API: what arrived.
    QList<HttpRequest> apiRequests() const;
    // The JSON bodies of POST /api/v1/worklogs, as received.
    QList<nlohmann::json> receivedWorklogs() const;
    // The bodies the server stored: a repeated Idempotency-Key gets the first answer again and
    // stores nothing.
    QList<nlohmann::json> storedWorklogs() const { return m_stored; }
    // The numbers that were looked up, percent-decoded, in order.
    QStringList lookedUpNumbers() const;
    // The bearer token each API call carried ("" for none), in order.
    QStringList apiBearerTokens() const;

    // A one-line description of a request for a developer's console: method, target, whether
    // the bearer was a valid session (never the token itself) and the body.
    QString describe(const HttpRequest& request) const;

    static nlohmann::json demoAssignable();

private:
    HttpResponse signIn(const HttpRequest& request);
    // The faults and the bearer check shared by every API endpoint, then the endpoint itself.
    HttpResponse api(const HttpRequest& request,
                     const std::function<HttpResponse(const HttpRequest&)>& endpoint);
    HttpResponse worklogs(const HttpRequest& request);
    HttpResponse lookup(const HttpRequest& request);

    HttpServer m_server;
    std::map<QString, nlohmann::json> m_users;
    QString m_expiresAt = QStringLiteral("2099-01-01T00:00:00Z");
    std::optional<std::pair<int, std::optional<QByteArray>>> m_failure;
    QStringList m_sessions;

    nlohmann::json m_assignable;
    std::map<QString, nlohmann::json> m_subRequirements;
    bool m_answerAnyNumber = false;
    bool m_rejectOnce = false;
    bool m_rejectAll = false;
    struct Failure {
        int status;
        std::optional<QByteArray> body;
        QByteArray contentType;
    };
    std::optional<Failure> m_apiFailure;
    int m_apiDelayMs = 0;
    bool m_closeAfterStoring = false;
    QList<nlohmann::json> m_stored;
    std::map<QByteArray, HttpResponse> m_answerOfKey;
};

// The bearer token of a request's Authorization header, or empty.
QString bearerToken(const HttpRequest& request);

}  // namespace stintbar::fakes
