// The company server's sign-in exchange and API with the answers the program relies on.
#include "fakes/FakeCompanyServer.h"

#include <cstring>
#include <functional>

#include <QDate>
#include <QUrl>

#include "fakes/FakeGoogle.h"

namespace stintbar::fakes {

using nlohmann::json;

namespace {

// Trades an ID token for a numbered session token at sign-in, then answers the list, worklog and
// lookup endpoints for callers that present such a token. Sign-in appends to the session list and
// api() checks bearers against it, so a test has to sign in before an API call can succeed. The
// API routes pass through api(), which applies the failure switches, the bearer check and the
// delay around the endpoint's own answer. What arrived is read back from the HTTP server's request
// log, while accepted worklogs are kept apart, next to the answer given for their idempotency key.
QString decodedNumber(const QByteArray& path) {
    return QUrl::fromPercentEncoding(path.mid(qsizetype(strlen(FakeCompanyServer::kLookupPrefix))));
}

}  // namespace

// The 7 is the length of "Bearer ", matched with its exact case and one space. Another scheme
// gives an empty string just like a missing header, and api() then answers 401 because signIn()
// never issues an empty token.
QString bearerToken(const HttpRequest& request) {
    const QByteArray value = request.header("Authorization");
    if (!value.startsWith("Bearer ")) return {};
    return QString::fromLatin1(value.mid(7));
}

FakeCompanyServer::FakeCompanyServer(QObject* parent, quint16 port)
    : QObject(parent), m_server(nullptr, port), m_assignable(demoAssignable()) {
    // Routed straight to signIn() and not through api(): the caller has no session yet, and the
    // API's failure switches and delay must leave sign-in alone.
    m_server.route("POST", "/api/v1/auth/google",
                   [this](const HttpRequest& r) { return signIn(r); });
    // The handler reads m_assignable when a request arrives, so setAssignable() takes effect on
    // the next call without routing again.
    m_server.route("GET", kAssignablePath, [this](const HttpRequest& r) {
        return api(r, [this](const HttpRequest&) { return HttpResponse::json(200, m_assignable); });
    });
    m_server.route("POST", kWorklogsPath, [this](const HttpRequest& r) {
        return api(r, [this](const HttpRequest& q) { return worklogs(q); });
    });
    m_server.routePrefix("GET", kLookupPrefix, [this](const HttpRequest& r) {
        return api(r, [this](const HttpRequest& q) { return lookup(q); });
    });
}

void FakeCompanyServer::addUser(const QString& email, json user) {
    m_users[email] = std::move(user);
}

void FakeCompanyServer::failSignIn(int status, std::optional<QByteArray> body) {
    m_failure = {status, std::move(body)};
}

void FakeCompanyServer::setSubRequirement(const QString& tno, json body) {
    m_subRequirements[tno] = std::move(body);
}

void FakeCompanyServer::failApi(int status, std::optional<QByteArray> body,
                                QByteArray contentType) {
    m_apiFailure = Failure{status, std::move(body), std::move(contentType)};
}

// Filters the request log by path and body, not by the answer given. Bodies without a string
// idToken are skipped; contains() has to come before the index, because a const json must not be
// indexed with an absent key.
QStringList FakeCompanyServer::receivedIdTokens() const {
    QStringList out;
    for (const auto& r : m_server.requestsTo("/api/v1/auth/google")) {
        const json body = r.jsonBody();
        if (body.is_object() && body.contains("idToken") && body["idToken"].is_string())
            out << QString::fromStdString(body["idToken"].get<std::string>());
    }
    return out;
}

QList<HttpRequest> FakeCompanyServer::apiRequests() const {
    QList<HttpRequest> out;
    for (const auto& r : m_server.requests()) {
        // Sign-in shares the /api/v1/ prefix, so it has to be taken out by its full path;
        // otherwise apiBearerTokens() would gain an entry for each sign-in.
        if (r.path.startsWith("/api/v1/") && r.path != "/api/v1/auth/google") out.push_back(r);
    }
    return out;
}

QList<json> FakeCompanyServer::receivedWorklogs() const {
    QList<json> out;
    for (const auto& r : m_server.requestsTo(kWorklogsPath)) out.push_back(r.jsonBody());
    return out;
}

QStringList FakeCompanyServer::lookedUpNumbers() const {
    QStringList out;
    for (const auto& r : m_server.requests()) {
        // decodedNumber() cuts by length without looking at the prefix, so this test must come
        // first. A path ending in T%2F1 gives T/1.
        if (r.path.startsWith(kLookupPrefix)) out << decodedNumber(r.path);
    }
    return out;
}

QStringList FakeCompanyServer::apiBearerTokens() const {
    QStringList out;
    for (const auto& r : apiRequests()) out << bearerToken(r);
    return out;
}

QString FakeCompanyServer::describe(const HttpRequest& request) const {
    QString line = QString::fromLatin1(request.method + ' ' + request.target);
    // A header with another scheme is shown as an unknown token too, since bearerToken() returns
    // empty for it.
    if (!request.header("Authorization").isEmpty())
        line += isSession(bearerToken(request)) ? QStringLiteral(" [bearer: valid session]")
                                                : QStringLiteral(" [bearer: unknown token]");
    // The sign-in body carries Google's ID token: only its size is shown.
    if (request.path == "/api/v1/auth/google") {
        line += QStringLiteral(" (%1 bytes)").arg(request.body.size());
    } else if (!request.body.isEmpty()) {
        line += ' ' + QString::fromUtf8(request.body);
    }
    return line;
}

HttpResponse FakeCompanyServer::signIn(const HttpRequest& request) {
    // A forced failure wins over the checks below and stays until clearFailure(). A body of
    // nullopt gives an answer without one, whereas an empty QByteArray still goes out as
    // application/json.
    if (m_failure) {
        const auto& [status, body] = *m_failure;
        if (!body) return HttpResponse::empty(status);
        return HttpResponse::text(status, *body, "application/json");
    }
    const json body = request.jsonBody();
    if (!request.header("Content-Type").startsWith("application/json") || !body.is_object() ||
        !body.contains("idToken") || !body["idToken"].is_string())
        return HttpResponse::json(400, {{"title", "Bad Request"}});
    // A token that cannot be read gives an empty email, which normally ends in the same 403 as an
    // unknown account.
    const QString email =
        FakeGoogle::emailOfIdToken(QString::fromStdString(body["idToken"].get<std::string>()));
    auto user = m_users.find(email);
    if (user == m_users.end())
        return HttpResponse::json(
            403, {{"detail", "Uživatel není v Kartexu."}, {"code", "not_in_kartex"}});
    // signIn() only appends to the list, so its size yields a fresh number: after session-1 and
    // session-2 comes session-3.
    const QString token = QStringLiteral("session-%1").arg(m_sessions.size() + 1);
    m_sessions << token;
    return HttpResponse::json(200, {{"token", token.toStdString()},
                                    {"expiresAt", m_expiresAt.toStdString()},
                                    {"user", user->second}});
}

HttpResponse FakeCompanyServer::api(
    const HttpRequest& request, const std::function<HttpResponse(const HttpRequest&)>& endpoint) {
    HttpResponse response = [&] {
        const json unauthorized = {{"title", "Unauthorized"}, {"code", "invalid_session"}};
        // The order matters: while m_rejectAll is on, the exchange is not evaluated, so a pending
        // single rejection stays armed for later. Otherwise the exchange reads and clears the flag
        // in one step, and just one call is refused.
        if (m_rejectAll || std::exchange(m_rejectOnce, false))
            return HttpResponse::json(401, unauthorized);
        if (!isSession(bearerToken(request))) return HttpResponse::json(401, unauthorized);
        // Checked after the bearer, so a call without a valid session still gets 401 and not the
        // forced failure.
        if (m_apiFailure) {
            if (!m_apiFailure->body) return HttpResponse::empty(m_apiFailure->status);
            return HttpResponse::text(m_apiFailure->status, *m_apiFailure->body,
                                      m_apiFailure->contentType);
        }
        return endpoint(request);
    }();
    // Set on the finished response, so the 401s and forced failures above are delayed as well.
    response.delayMs = m_apiDelayMs;
    return response;
}

HttpResponse FakeCompanyServer::worklogs(const HttpRequest& request) {
    const json body = request.jsonBody();
    if (!request.header("Content-Type").startsWith("application/json") || !body.is_object() ||
        !body.contains("entries") || !body["entries"].is_array())
        return HttpResponse::json(
            422, {{"detail", "Tělo požadavku nemá seznam entries."}, {"code", "invalid_body"}});
    // The whole list is checked before anything is stored: one bad entry among several rejects the
    // request, leaves m_stored as it was and does not use up the idempotency key.
    for (const json& e : body["entries"]) {
        if (!e.is_object() || !e.contains("tno") || !e["tno"].is_string() ||
            !e.contains("perDay") || !e["perDay"].is_object())
            return HttpResponse::json(422, {{"detail", "Položka výkazu nemá tno nebo perDay."},
                                            {"code", "invalid_entry"}});
    }
    const QByteArray key = request.header("Idempotency-Key");
    // The key alone decides, and the body is not compared with the first one. Requests without a
    // key skip this and are stored each time.
    if (!key.isEmpty()) {
        if (auto it = m_answerOfKey.find(key); it != m_answerOfKey.end()) return it->second;
    }
    m_stored.push_back(body);
    HttpResponse answer = HttpResponse::empty(204);
    // The answer is remembered before closeWithoutAnswer is set. The first call may thus lose its
    // connection after storing, while a retry with the same key gets the plain 204 and adds no
    // second copy.
    if (!key.isEmpty()) m_answerOfKey[key] = answer;
    answer.closeWithoutAnswer = m_closeAfterStoring;
    return answer;
}

HttpResponse FakeCompanyServer::lookup(const HttpRequest& request) {
    const QString tno = decodedNumber(request.path);
    // A body set for this number wins over the made-up names below.
    if (auto it = m_subRequirements.find(tno); it != m_subRequirements.end())
        return HttpResponse::json(200, it->second);
    if (m_answerAnyNumber && !tno.isEmpty()) {
        const std::string number = tno.toStdString();
        return HttpResponse::json(200, {{"tno", number},
                                        {"subRequirementId", 1},
                                        {"requirementId", 1},
                                        {"requirementName", "Požadavek " + number},
                                        {"projectName", "Projekt ze serveru"},
                                        {"subRequirementName", "Úkol " + number},
                                        {"resolved", false},
                                        {"priority", "medium"}});
    }
    return HttpResponse::json(404, {{"detail", "Požadavek " + tno.toStdString() + " neexistuje."},
                                    {"code", "not_found"}});
}

// The constructor calls this once, so the plan entry's date is the day the server was created and
// does not move on at midnight. json::array is spelled out because a braced list with one element,
// as in the plan, may otherwise collapse to that element, depending on the compiler.
json FakeCompanyServer::demoAssignable() {
    const std::string today = QDate::currentDate().toString(Qt::ISODate).toStdString();
    return {{"helpdesk", json::array({{{"tno", "T200101"},
                                       {"project", "Servis"},
                                       {"desc", "Tiskárna na recepci netiskne"},
                                       {"task", "Diagnostika"},
                                       {"priority", "high"}},
                                      {{"tno", "T200102"},
                                       {"project", "Servis"},
                                       {"desc", "Obnova hesla do VPN"},
                                       {"priority", "low"},
                                       {"resolved", true}}})},
            {"plan", json::array({{{"tno", "T200201"},
                                   {"project", "Vývoj"},
                                   {"desc", "Přehled odpracovaných hodin"},
                                   {"task", "Implementace"},
                                   {"date", today},
                                   {"est", "4h"}}})}};
}

}  // namespace stintbar::fakes
