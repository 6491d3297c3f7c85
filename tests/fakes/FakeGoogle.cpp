// The fake Google: the parts of the authorization code flow with PKCE that the program uses,
// answering errors with Google's JSON shapes.
#include "fakes/FakeGoogle.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

namespace stintbar::fakes {

using nlohmann::json;

namespace {
// Plays both ends of a Google sign-in: the consent page, which redirects back with a code, and the
// token endpoint, which trades a code or a refresh token for new tokens. authorize() stores the
// code with its PKCE challenge, redirect address and account, and token() later holds the exchange
// against that record. Codes, access tokens and refresh tokens draw their numbers from one shared
// counter. The consent setting and the issue flags choose which variant of the flow a test sees.
QByteArray base64Url(const QByteArray& bytes) {
    return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

HttpResponse oauthError(int status, const char* error, const char* description) {
    return HttpResponse::json(status, {{"error", error}, {"error_description", description}});
}

// Form encoding writes a space as '+', which QUrlQuery leaves as it is, so it is turned into %20
// first. A real plus arrives as %2B and is not touched: a+b%2Bc reads as "a b+c".
QUrlQuery formOf(const QByteArray& text) {
    QByteArray plusless = text;
    plusless.replace('+', "%20");
    return QUrlQuery(QString::fromLatin1(plusless));
}

// A missing item gives an empty string, so the callers cannot tell it from one sent empty.
QString value(const QUrlQuery& q, const char* name) {
    return q.queryItemValue(QString::fromLatin1(name), QUrl::FullyDecoded);
}
}  // namespace

FakeGoogle::FakeGoogle(QString clientId, QString clientSecret, QObject* parent, quint16 port)
    : QObject(parent),
      m_server(nullptr, port),
      m_clientId(std::move(clientId)),
      m_clientSecret(std::move(clientSecret)) {
    m_server.route("GET", "/o/oauth2/v2/auth",
                   [this](const HttpRequest& r) { return authorize(r); });
    m_server.route("POST", "/token", [this](const HttpRequest& r) { return token(r); });
}

QList<QUrlQuery> FakeGoogle::authorizations() const {
    QList<QUrlQuery> out;
    for (const auto& r : m_server.requestsTo("/o/oauth2/v2/auth")) out.push_back(formOf(r.query));
    return out;
}

QList<QUrlQuery> FakeGoogle::tokenForms() const {
    QList<QUrlQuery> out;
    for (const auto& r : m_server.requestsTo("/token")) out.push_back(formOf(r.body));
    return out;
}

// Adds a token beside those the account already holds rather than replacing them. The raised
// counter keeps two tokens for the same email distinct.
QString FakeGoogle::grantRefreshToken(const QString& email) {
    const QString token = QStringLiteral("1//refresh-%1-%2").arg(++m_serial).arg(email);
    m_refreshTokens[token] = email;
    m_issuedSecrets << token;
    return token;
}

QString FakeGoogle::idTokenFor(const QString& email, const QString& clientId, int serial) {
    const QByteArray header = base64Url(R"({"alg":"RS256","typ":"JWT"})");
    const json payload = {{"iss", "https://accounts.google.com"},
                          {"aud", clientId.toStdString()},
                          {"email", email.toStdString()},
                          {"email_verified", true},
                          {"hd", email.section('@', 1).toStdString()},
                          {"jti", serial}};
    return QString::fromLatin1(header + '.' + base64Url(QByteArray::fromStdString(payload.dump())) +
                               ".signature");
}

QString FakeGoogle::emailOfIdToken(const QString& idToken) {
    const QStringList parts = idToken.split('.');
    if (parts.size() != 3) return {};
    const QByteArray raw =
        QByteArray::fromBase64(parts[1].toLatin1(), QByteArray::Base64UrlEncoding);
    // With exceptions turned off, broken JSON yields a discarded value that is not an object, so
    // the next line returns an empty email instead of throwing.
    const json payload = json::parse(raw.begin(), raw.end(), nullptr, false);
    if (!payload.is_object() || !payload.contains("email")) return {};
    return QString::fromStdString(payload["email"].get<std::string>());
}

HttpResponse FakeGoogle::authorize(const HttpRequest& request) {
    const QUrlQuery q = formOf(request.query);
    const QString redirectUri = value(q, "redirect_uri");
    // These faults are answered with an error page and no redirect, since the redirect address
    // itself may be the wrong part. The prefix ends in a colon, so the loopback address must name
    // a port.
    if (value(q, "client_id") != m_clientId || value(q, "response_type") != "code" ||
        value(q, "code_challenge_method") != "S256" || value(q, "code_challenge").isEmpty() ||
        !redirectUri.startsWith("http://127.0.0.1:"))
        return HttpResponse::text(400, "Error 400: invalid_request", "text/html");

    QUrlQuery back;
    const QString state = value(q, "state");
    switch (m_consent) {
        case Consent::Deny:
            back.addQueryItem("error", "access_denied");
            back.addQueryItem("state", state);
            break;
        case Consent::Approve:
        case Consent::WrongState:
        case Consent::NoState: {
            const QString code = QStringLiteral("4/code-%1").arg(++m_serial);
            // The challenge and redirect address are kept because the token request must match
            // them. The final false marks the code as not yet used.
            m_codes[code] = {value(q, "code_challenge"), redirectUri, m_email, false};
            m_issuedSecrets << code;
            back.addQueryItem("code", code);
            // WrongState sends back a changed value, "abc" becoming "abcx"; NoState matches
            // neither line and so leaves the item out.
            if (m_consent == Consent::WrongState) back.addQueryItem("state", state + "x");
            if (m_consent == Consent::Approve) back.addQueryItem("state", state);
            break;
        }
        case Consent::NoCode:
            back.addQueryItem("state", state);
            break;
    }
    QUrl target(redirectUri);
    // Replaces any query the redirect address already had.
    target.setQuery(back);
    return HttpResponse::redirect(target.toEncoded());
}

HttpResponse FakeGoogle::issueTokens(const QString& email, bool withRefresh) {
    // The ID token reuses the number raised here as its jti, and a refresh token then takes the
    // next one. After code 4 come access token 5, jti 5 and refresh token 6.
    json answer = {{"access_token", "ya29.access-" + std::to_string(++m_serial)},
                   {"expires_in", 3599},
                   {"token_type", "Bearer"},
                   {"scope", "openid email profile"}};
    if (m_issueIdToken) {
        const QString id = idTokenFor(email, m_clientId, m_serial);
        answer["id_token"] = id.toStdString();
        m_issuedSecrets << id;
    }
    if (withRefresh) answer["refresh_token"] = grantRefreshToken(email).toStdString();
    return HttpResponse::json(200, answer);
}

HttpResponse FakeGoogle::token(const HttpRequest& request) {
    if (!request.header("Content-Type").startsWith("application/x-www-form-urlencoded"))
        return oauthError(400, "invalid_request", "Bad Request");
    // A forced failure comes before the client and grant checks, so it leaves codes unused; a
    // request with the wrong content type never reaches it.
    if (m_tokenFailure) return *m_tokenFailure;
    const QUrlQuery form = formOf(request.body);
    if (value(form, "client_id") != m_clientId || value(form, "client_secret") != m_clientSecret)
        return oauthError(401, "invalid_client", "Unauthorized");

    const QString grant = value(form, "grant_type");
    if (grant == "authorization_code") {
        auto it = m_codes.find(value(form, "code"));
        if (it == m_codes.end() || it->second.used)
            return oauthError(400, "invalid_grant", "Malformed auth code.");
        // Marked before the remaining checks, so a failed attempt spends the code too: after a
        // wrong verifier, a second try with the right one gets invalid_grant.
        it->second.used = true;
        if (value(form, "redirect_uri") != it->second.redirectUri)
            return oauthError(400, "redirect_uri_mismatch", "Bad Request");
        const QString verifier = value(form, "code_verifier");
        if (verifier.isEmpty()) return oauthError(400, "invalid_request", "Missing code verifier.");
        // The S256 rule of PKCE: the unpadded base64url text of the verifier's SHA-256 must equal
        // the challenge sent to authorize(). Padding would add a trailing '=' and break the
        // comparison.
        const QByteArray challenge =
            base64Url(QCryptographicHash::hash(verifier.toLatin1(), QCryptographicHash::Sha256));
        if (QString::fromLatin1(challenge) != it->second.challenge)
            return oauthError(400, "invalid_grant", "Invalid code verifier.");
        return issueTokens(it->second.email, m_issueRefreshToken);
    }
    if (grant == "refresh_token") {
        auto it = m_refreshTokens.find(value(form, "refresh_token"));
        if (it == m_refreshTokens.end())
            return oauthError(400, "invalid_grant", "Token has been expired or revoked.");
        // The refresh token stays in the map and can be used again, whether or not the answer
        // carries a new one.
        return issueTokens(it->second, m_refreshIssuesRefresh);
    }
    return oauthError(400, "unsupported_grant_type", "Invalid grant_type: ");
}

}  // namespace stintbar::fakes
