// The company server's sign-in exchange with the answers the program relies on.
#include "fakes/FakeCompanyServer.h"

#include "fakes/FakeGoogle.h"

namespace stintbar::fakes {

using nlohmann::json;

FakeCompanyServer::FakeCompanyServer(QObject* parent) : QObject(parent) {
    m_server.route("POST", "/api/v1/auth/google",
                   [this](const HttpRequest& r) { return signIn(r); });
}

void FakeCompanyServer::addUser(const QString& email, json user) {
    m_users[email] = std::move(user);
}

void FakeCompanyServer::failSignIn(int status, std::optional<QByteArray> body) {
    m_failure = {status, std::move(body)};
}

QStringList FakeCompanyServer::receivedIdTokens() const {
    QStringList out;
    for (const auto& r : m_server.requestsTo("/api/v1/auth/google")) {
        const json body = r.jsonBody();
        if (body.is_object() && body.contains("idToken") && body["idToken"].is_string())
            out << QString::fromStdString(body["idToken"].get<std::string>());
    }
    return out;
}

HttpResponse FakeCompanyServer::signIn(const HttpRequest& request) {
    if (m_failure) {
        const auto& [status, body] = *m_failure;
        if (!body) return HttpResponse::empty(status);
        return HttpResponse::text(status, *body, "application/json");
    }
    const json body = request.jsonBody();
    if (!request.header("Content-Type").startsWith("application/json") || !body.is_object() ||
        !body.contains("idToken") || !body["idToken"].is_string())
        return HttpResponse::json(400, {{"title", "Bad Request"}});
    const QString email =
        FakeGoogle::emailOfIdToken(QString::fromStdString(body["idToken"].get<std::string>()));
    auto user = m_users.find(email);
    if (user == m_users.end())
        return HttpResponse::json(
            403, {{"detail", "Uživatel není v Kartexu."}, {"code", "not_in_kartex"}});
    const QString token = QStringLiteral("session-%1").arg(m_sessions.size() + 1);
    m_sessions << token;
    return HttpResponse::json(200, {{"token", token.toStdString()},
                                    {"expiresAt", m_expiresAt.toStdString()},
                                    {"user", user->second}});
}

}  // namespace stintbar::fakes
