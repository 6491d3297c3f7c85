// A fake Google OAuth 2.0 on 127.0.0.1: an authorization endpoint that redirects to the loopback
// with a code and the state (or an error), and a token endpoint that checks PKCE and the client.
#pragma once

#include <map>
#include <optional>

#include <QString>
#include <nlohmann/json.hpp>

#include "fakes/HttpServer.h"

namespace stintbar::fakes {

class FakeGoogle : public QObject {
    Q_OBJECT
public:
    // What the user does on the consent page.
    enum class Consent { Approve, Deny, WrongState, NoState, NoCode };

    // `port` 0 lets the system choose one.
    FakeGoogle(QString clientId, QString clientSecret, QObject* parent = nullptr, quint16 port = 0);

    QString authUrl() const { return m_server.url("/o/oauth2/v2/auth"); }
    QString tokenUrl() const { return m_server.url("/token"); }
    HttpServer& server() { return m_server; }

    void setConsent(Consent consent) { m_consent = consent; }
    void setAccount(QString email) { m_email = std::move(email); }
    // Leaves id_token or refresh_token out of successful token answers.
    void setIssueIdToken(bool issue) { m_issueIdToken = issue; }
    void setIssueRefreshToken(bool issue) { m_issueRefreshToken = issue; }
    void setRefreshGrantIssuesRefreshToken(bool issue) { m_refreshIssuesRefresh = issue; }
    // The next token answers are this error (status and body) instead of tokens.
    void failTokenRequests(int status, const nlohmann::json& body) {
        m_tokenFailure = HttpResponse::json(status, body);
    }
    // The next token answers are this text (a page of something in between, say).
    void answerTokenRequestsWithText(int status, QByteArray text) {
        m_tokenFailure = HttpResponse::text(status, std::move(text), "text/html");
    }

    // A refresh token Google would honour, for a user who signed in earlier.
    QString grantRefreshToken(const QString& email);
    void revokeRefreshTokens() { m_refreshTokens.clear(); }

    // What arrived: authorization queries and token forms, in order.
    QList<QUrlQuery> authorizations() const;
    QList<QUrlQuery> tokenForms() const;
    // The tokens handed out, so tests can check that none of them leaks.
    QStringList issuedSecrets() const { return m_issuedSecrets; }

    // The ID token for an account, as this fake issues it (a JWT with an unsigned payload).
    static QString idTokenFor(const QString& email, const QString& clientId, int serial);
    // The email inside such an ID token, or empty.
    static QString emailOfIdToken(const QString& idToken);

private:
    HttpResponse authorize(const HttpRequest& request);
    HttpResponse token(const HttpRequest& request);
    HttpResponse issueTokens(const QString& email, bool withRefresh);

    struct Grant {
        QString challenge;
        QString redirectUri;
        QString email;
        bool used = false;
    };

    HttpServer m_server;
    QString m_clientId;
    QString m_clientSecret;
    Consent m_consent = Consent::Approve;
    QString m_email = QStringLiteral("jan.novak@firma.cz");
    bool m_issueIdToken = true;
    bool m_issueRefreshToken = true;
    bool m_refreshIssuesRefresh = false;
    std::optional<HttpResponse> m_tokenFailure;
    std::map<QString, Grant> m_codes;
    std::map<QString, QString> m_refreshTokens;  // token -> email
    QStringList m_issuedSecrets;
    int m_serial = 0;
};

}  // namespace stintbar::fakes
