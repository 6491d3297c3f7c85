// The Google sign-in of one window end to end: real host commands, a fake Google, the fake company
// server and a browser that follows the consent page, all on 127.0.0.1.
#include <QtTest>

#include "support/SignInRig.h"

using namespace stintbar;
using namespace std::chrono_literals;
using server::AuthService;
using server::SessionUser;
using testing::SignInRig;
using testing::start;

namespace {

// Filled by captureLog. It sits at namespace scope because a Qt message handler is a plain
// function that can carry no context of its own.
QStringList capturedLog;
// Keeps the bare text and passes nothing on, so while it is installed the messages go to the list
// instead of the usual output.
void captureLog(QtMsgType, const QMessageLogContext&, const QString& text) {
    capturedLog << text;
}

// Runs the event loop until the outcome is done or ms milliseconds have passed. A timeout gives
// false and no failure of its own, so calls belong inside QVERIFY. The const reference also binds
// a temporary, which lets settle(start(...)) wait for a result nobody looks at.
template <class T>
bool settle(const std::shared_ptr<testing::Outcome<T>>& o, int ms = 10000) {
    return QTest::qWaitFor([&] { return o->done; }, ms);
}

// Splits the raw query, so the names come back in the order they were sent: "a=1&b=2" gives "a",
// "b". A piece without "=" counts as a name as a whole, and an empty query yields one empty name.
QStringList queryNames(const QByteArray& query) {
    QStringList names;
    for (const QByteArray& piece : query.split('&'))
        names << QString::fromLatin1(piece.split('=').value(0));
    return names;
}

}  // namespace

// The sign-in tests share one shape: a SignInRig is set up, start() turns a call on the service
// into an outcome, settle() runs the event loop until it is done, and the checks then read what
// the fakes and the rig recorded. Rigs are local to their test, so counts such as rig.opened start
// at zero each time. Setup that reaches the service through its config must come before
// rig.service(), while the fakes can be changed between two calls.
class TestAuthService : public QObject {
    Q_OBJECT
private slots:
    void fullSignInThroughTheHost() {
        capturedLog.clear();
        // Installed before the rig exists, so messages from its construction are searched for
        // secrets too.
        QtMessageHandler previous = qInstallMessageHandler(captureLog);
        SignInRig rig;
        auto auth = rig.service();

        auto token = start(auth->ensureToken());
        QVERIFY(settle(token));
        QVERIFY2(token->value, token->error.value_or("").c_str());
        // The fake server numbers its session tokens, so this is the first one issued; a renewal
        // in another test gets "session-2".
        QCOMPARE(*token->value, std::string("session-1"));

        // The authorization address: parameters in their order, the PKCE values' lengths.
        QCOMPARE(rig.opened.size(), 1);
        QVERIFY(rig.opened[0].startsWith(rig.google.authUrl() + "?"));
        const auto auths = rig.google.server().requestsTo("/o/oauth2/v2/auth");
        QCOMPARE(auths.size(), 1);
        // Compared on the raw query because the order counts here; the parsed copy below is used
        // for the values.
        QCOMPARE(
            queryNames(auths[0].query),
            QStringList({"client_id", "redirect_uri", "response_type", "scope", "code_challenge",
                         "code_challenge_method", "state", "access_type", "prompt", "hd"}));
        // The "&" on both sides pins the whole value: an additional scope at either end would
        // break the match. Spaces travel as "+".
        QVERIFY(auths[0].query.contains("&scope=openid+email+profile&"));
        QVERIFY(auths[0].query.contains("&prompt=select_account+consent&"));
        const QUrlQuery q = rig.google.authorizations()[0];
        QCOMPARE(q.queryItemValue("client_id"), testing::kClientId);
        // Fully decoded, because the default decoding leaves escaped delimiters such as %3A and
        // %2F as they are and the pattern below would not match.
        const QString redirectUri = q.queryItemValue("redirect_uri", QUrl::FullyDecoded);
        QVERIFY(QRegularExpression("^http://127\\.0\\.0\\.1:\\d+/callback$")
                    .match(redirectUri)
                    .hasMatch());
        QCOMPARE(q.queryItemValue("response_type"), QString("code"));
        // S256 is a SHA-256 digest in base64url without padding: 32 bytes are 256 bits, at 6 bits
        // a character 43 characters.
        QCOMPARE(q.queryItemValue("code_challenge").size(), 43);
        QCOMPARE(q.queryItemValue("code_challenge_method"), QString("S256"));
        QCOMPARE(q.queryItemValue("state").size(), 22);
        QCOMPARE(q.queryItemValue("access_type"), QString("offline"));
        QCOMPARE(q.queryItemValue("hd"), QString("firma.cz"));

        // The token request went through the host with the verifier that matches the challenge.
        QCOMPARE(rig.google.tokenForms().size(), 1);
        const QUrlQuery form = rig.google.tokenForms()[0];
        QCOMPARE(form.queryItemValue("grant_type"), QString("authorization_code"));
        // PKCE allows a verifier of 43 to 128 characters. Only the length is checked here; that it
        // fits the challenge is the fake Google's part.
        QCOMPARE(form.queryItemValue("code_verifier").size(), 64);
        // OAuth wants the token request to repeat the redirect address of the authorization
        // request, port included.
        QCOMPARE(form.queryItemValue("redirect_uri", QUrl::FullyDecoded), redirectUri);

        // The browser ended on the loopback page.
        QTRY_VERIFY(rig.browserClient.idle());
        const auto& visit = rig.browserClient.visits().front();
        // Two hops: the consent page and the loopback address it redirected to. The second is
        // compared without its query, which carries the answer's parameters.
        QCOMPARE(visit.hops.size(), 2);
        QCOMPARE(visit.hops[1].toString(QUrl::RemoveQuery), redirectUri);
        QCOMPARE(visit.status, 200);
        QVERIFY(visit.body.contains("Přihlášení dokončeno"));
        // The page has letters such as "ř" that take two bytes in UTF-8, so a length counted in
        // characters would be too small and cut the page short.
        QCOMPARE(visit.contentLength, qint64(visit.body.size()));

        // The exchange, the session and the refresh token offered to the secret store.
        QCOMPARE(rig.company.receivedIdTokens().size(), 1);
        QCOMPARE(auth->currentUser(),
                 (SessionUser{"Jan", "Novák", "JNO", testing::kEmail.toStdString()}));
        // secretCalls holds entries of the form "operation:key", in the order the service made
        // them.
        QVERIFY(rig.secretCalls.contains("set:google_refresh_token"));
        QCOMPARE(rig.offeredSecrets.size(), 1);
        QVERIFY(rig.offeredSecrets[0].startsWith("1//refresh-"));

        // The cached session serves the next needs without Google or the server.
        auto again = start(auth->ensureAuthenticated());
        QVERIFY(settle(again));
        QCOMPARE(again->value->value().shortName, std::optional<std::string>("JNO"));
        // Google's two requests are the consent page and the token request, the server's one is
        // the exchange. The totals are those of the first sign-in, which shows that the second
        // call sent nothing.
        QCOMPARE(rig.google.server().requests().size(), 2);
        QCOMPARE(rig.company.server().requests().size(), 1);

        // Put back before the search, so the list no longer grows while the loops walk through it.
        qInstallMessageHandler(previous);
        // Looks for each secret of the rig in each captured line; a hit fails with the offending
        // line as the message.
        for (const QString& secret : rig.secretValues()) {
            for (const QString& line : capturedLog)
                QVERIFY2(!line.contains(secret), qPrintable(line));
        }
    }

    // The setup number selects the case in the switch of the test below, so a new row needs a case
    // of the same number. An empty code column stands for an outcome without a code.
    void failuresCarryTheirMessages_data() {
        QTest::addColumn<int>("setup");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("code");
        QTest::newRow("refused at Google") << 0 << "Google odmítl přihlášení: access_denied"
                                           << "";
        QTest::newRow("wrong state") << 1 << "Neplatný state v OAuth odpovědi."
                                     << "";
        QTest::newRow("missing state") << 2 << "Neplatný state v OAuth odpovědi."
                                       << "";
        QTest::newRow("no code") << 3 << "Google nevrátil autorizační kód."
                                 << "";
        // With both fields present the description wins: the answer also says "invalid_grant",
        // which must not show up. The next row has the error alone and falls back to it.
        QTest::newRow("token error with description") << 4 << "Google token: Bad Request"
                                                      << "";
        QTest::newRow("token error alone") << 5 << "Google token: invalid_request"
                                           << "";
        // No failure is forced in this row. The service is given a wrong secret and the fake
        // Google turns it down by itself.
        QTest::newRow("wrong client secret") << 6 << "Google token: Unauthorized"
                                             << "";
        QTest::newRow("no id_token") << 7 << "Google nevrátil id_token."
                                     << "";
        // A readable detail from the server becomes the message. The code comes with the 403
        // status, as the next row shows with no body at all.
        QTest::newRow("403 with detail") << 8 << "Účet je zablokován."
                                         << "not_in_kartex";
        QTest::newRow("403 without body") << 9 << "Tento účet nemá přístup (není v kartexu)."
                                          << "not_in_kartex";
        QTest::newRow("account unknown to the server") << 10 << "Uživatel není v Kartexu."
                                                       << "not_in_kartex";
        // The code belongs to the 403 answers; another status gives a message with its number and
        // no code.
        QTest::newRow("server failure") << 11 << "Přihlášení selhalo (HTTP 500)."
                                        << "";
        QTest::newRow("403 body not JSON") << 12 << "Tento účet nemá přístup (není v kartexu)."
                                           << "not_in_kartex";
        // A 600 kB answer: the detail was once written out recursively as the message.
        QTest::newRow("403 detail nested 300,000 deep")
            << 13 << "Tento účet nemá přístup (není v kartexu)."
            << "not_in_kartex";
        // A detail of the wrong type is treated like a missing one: the fixed text replaces it and
        // the code stays.
        QTest::newRow("403 detail not a text") << 14 << "Tento účet nemá přístup (není v kartexu)."
                                               << "not_in_kartex";
        QTest::newRow("token error not a text") << 15 << "Google token: chyba bez popisu."
                                                << "";
        // The fallback goes field by field: an unusable description gives way to the error, and an
        // unusable error, in the row above, to a fixed text.
        QTest::newRow("token description not a text") << 16 << "Google token: invalid_grant"
                                                      << "";
        // From here to the token answer, the status is 200 and the body is unusable. Success is
        // not decided by the status alone, and the message names whose answer it was, the server's
        // or Google's.
        QTest::newRow("session answer not JSON")
            << 17 << "Přihlášení selhalo: server poslal odpověď, které Stintbar nerozumí."
            << "";
        QTest::newRow("session answer without token")
            << 18 << "Přihlášení selhalo: server poslal odpověď, které Stintbar nerozumí."
            << "";
        QTest::newRow("session token not a text")
            << 19 << "Přihlášení selhalo: server poslal odpověď, které Stintbar nerozumí."
            << "";
        QTest::newRow("token answer not JSON")
            << 20 << "Přihlášení selhalo: Google poslal odpověď, které Stintbar nerozumí."
            << "";
        // A session that would be valid, buried at the end of 17 MiB: not read that far.
        QTest::newRow("session answer past 16 MiB")
            << 21 << "Server poslal příliš velkou odpověď (víc než 16 MiB)."
            << "";
        // The status has already decided the outcome, so an oversized body does not turn the
        // refusal into the "too large" message; it merely costs the detail.
        QTest::newRow("403 with a body past 16 MiB")
            << 22 << "Tento účet nemá přístup (není v kartexu)."
            << "not_in_kartex";
    }
    // Each row must end as an authentication error with its exact message and code, with no user
    // set and no secret in the text, and must leave the service able to start over.
    void failuresCarryTheirMessages() {
        QFETCH(int, setup);
        QFETCH(QString, message);
        QFETCH(QString, code);
        using Consent = fakes::FakeGoogle::Consent;
        SignInRig rig;
        // A copy that a case may change; it takes effect because the service is built from it
        // after the switch.
        server::AuthConfig config = rig.config();
        switch (setup) {
            case 0:
                rig.google.setConsent(Consent::Deny);
                break;
            case 1:
                rig.google.setConsent(Consent::WrongState);
                break;
            case 2:
                rig.google.setConsent(Consent::NoState);
                break;
            case 3:
                rig.google.setConsent(Consent::NoCode);
                break;
            case 4:
                rig.google.failTokenRequests(
                    400, {{"error", "invalid_grant"}, {"error_description", "Bad Request"}});
                break;
            case 5:
                rig.google.failTokenRequests(400, {{"error", "invalid_request"}});
                break;
            case 6:
                config.googleClientSecret = "wrong";
                break;
            case 7:
                rig.google.setIssueIdToken(false);
                break;
            case 8:
                rig.company.failSignIn(403, R"({"detail":"Účet je zablokován."})");
                break;
            case 9:
                rig.company.failSignIn(403, std::nullopt);
                break;
            case 10:
                // An account the fake company server does not know. Google's part succeeds, and
                // the refusal comes from the server without being forced.
                rig.google.setAccount("cizi@firma.cz");
                break;
            case 11:
                rig.company.failSignIn(500, "{}");
                break;
            case 12:
                rig.company.failSignIn(403, "<html>Forbidden</html>");
                break;
            case 13:
                // Well-formed JSON of 10 + 300,000 + 300,000 + 1 = 600,011 bytes, far below the 16
                // MiB limit, so the depth and not the size is what gets tested.
                rig.company.failSignIn(
                    403, "{\"detail\":" + QByteArray(300000, '[') + QByteArray(300000, ']') + "}");
                break;
            case 14:
                rig.company.failSignIn(403, R"({"detail":{"text":"x"}})");
                break;
            case 15:
                rig.google.failTokenRequests(400, {{"error", {{"reason", "x"}}}});
                break;
            case 16:
                rig.google.failTokenRequests(
                    400, {{"error", "invalid_grant"}, {"error_description", {1, 2}}});
                break;
            case 17:
                rig.company.failSignIn(200, "<html>Vítejte</html>");
                break;
            case 18:
                // The expiry is valid and far ahead, so the missing token is the only reason to
                // reject this answer.
                rig.company.failSignIn(200, R"({"expiresAt":"2099-01-01T00:00:00Z"})");
                break;
            case 19:
                rig.company.failSignIn(200, R"({"token":42})");
                break;
            case 20:
                // What a Wi-Fi login page does to a request: status 200 with HTML in place of the
                // expected JSON.
                rig.google.answerTokenRequestsWithText(200, "<html>Přihlaste se k Wi-Fi</html>");
                break;
            case 21:
                // The padding alone is 17 << 20 = 17,825,792 bytes against a limit of 16,777,216.
                // The token comes after it, so the answer would be accepted only by a reader that
                // goes past the limit.
                rig.company.failSignIn(200, "{\"padding\":\"" + QByteArray(17 << 20, 'x') +
                                                "\",\"token\":\"s\",\"expiresAt\":"
                                                "\"2099-01-01T00:00:00Z\"}");
                break;
            case 22:
                // The detail sits behind the padding, out of reach of the limit, which is why the
                // row expects the fixed text and not this one.
                rig.company.failSignIn(403, "{\"padding\":\"" + QByteArray(17 << 20, 'x') +
                                                "\",\"detail\":\"Účet je zablokován.\"}");
                break;
        }
        auto auth = rig.service(config);
        auto token = start(auth->ensureToken());
        QVERIFY(settle(token));
        QVERIFY(!token->value);
        // Tells a refused sign-in from one that was canceled, where the error is set but this flag
        // is not.
        QVERIFY(token->authError);
        QCOMPARE(QString::fromStdString(*token->error), message);
        QCOMPARE(QString::fromStdString(token->code.value_or("")), code);
        QVERIFY(!auth->currentUser());
        for (const QString& secret : rig.secretValues())
            QVERIFY(!QString::fromStdString(*token->error).contains(secret));

        // A settled failure is forgotten: the next need starts a new sign-in.
        rig.secrets.clear();
        // The store was emptied because the failed attempt may have left a refresh token, which
        // would be tried before the browser. Deny ends the second sign-in at the consent page
        // whatever the row has set up; one opened address per attempt makes two.
        rig.google.setConsent(Consent::Deny);
        auto next = start(auth->ensureToken());
        QVERIFY(settle(next));
        QCOMPARE(rig.opened.size(), 2);
    }

    // All four calls are made before the event loop runs, so the later ones meet a sign-in that is
    // still under way and have to wait for its result.
    void concurrentCallersShareOneSignIn() {
        SignInRig rig;
        auto auth = rig.service();
        auto a = start(auth->ensureToken());
        auto b = start(auth->ensureToken());
        auto forced = start(auth->forceRefresh());  // joins rather than starting another
        auto user = start(auth->ensureAuthenticated());
        QVERIFY(settle(a) && settle(b) && settle(forced) && settle(user));
        QCOMPARE(rig.opened.size(), 1);
        QCOMPARE(rig.google.authorizations().size(), 1);
        // Counted at each station: one browser, one consent, one session. A second sign-in that
        // got only part of the way would show in one of these.
        QCOMPARE(rig.company.issuedSessionTokens().size(), 1);
        QCOMPARE(*a->value, std::string("session-1"));
        QCOMPARE(*b->value, *a->value);
        QCOMPARE(*forced->value, *a->value);
        // Two layers: the outer optional says that the call delivered a result, the inner one that
        // the result holds a user.
        QVERIFY(user->value && *user->value);

        // A failure reaches every caller alike.
        SignInRig refused;
        // A rig of its own, so the count of opened addresses starts at zero again.
        refused.google.setConsent(fakes::FakeGoogle::Consent::Deny);
        auto auth2 = refused.service();
        auto c = start(auth2->ensureToken());
        auto d = start(auth2->ensureToken());
        QVERIFY(settle(c) && settle(d));
        QCOMPARE(refused.opened.size(), 1);
        QVERIFY(c->error && d->error);
        QCOMPARE(*c->error, *d->error);
    }

    // A cached token is reused only with more than 30 s left. The rows at 31 s, exactly 30 s and
    // 20 s fix the border, the others the time formats that must be understood.
    void cachedTokenKeepsAMargin_data() {
        QTest::addColumn<QString>("expiresAt");
        QTest::addColumn<bool>("reused");
        // The test clock stands at 2026-12-15 10:00:00 UTC.
        QTest::newRow("an hour left") << "2026-12-15T11:00:00Z" << true;
        QTest::newRow("31 s left, with milliseconds") << "2026-12-15T10:00:31.000Z" << true;
        QTest::newRow("microseconds") << "2026-12-15T10:05:00.123456Z" << true;
        // 12:00 at +01:00 is 11:00 UTC, an hour ahead of the clock. The later row with 10:00 at
        // +01:00 is 09:00 UTC and already past.
        QTest::newRow("offset") << "2026-12-15T12:00:00+01:00" << true;
        QTest::newRow("20 s left") << "2026-12-15T10:00:20Z" << false;
        QTest::newRow("exactly 30 s left") << "2026-12-15T10:00:30Z" << false;
        QTest::newRow("offset, an hour ago") << "2026-12-15T10:00:00+01:00" << false;
        // An expiry that cannot be read does not fail the sign-in; the token is handed out once
        // and not reused.
        QTest::newRow("unparseable") << "soon" << false;
    }
    // The first call signs in and gets its token in every row, even one that is about to expire.
    // The margin matters from the second call on, which either finds the cached token or signs in
    // through the browser again.
    void cachedTokenKeepsAMargin() {
        QFETCH(QString, expiresAt);
        QFETCH(bool, reused);
        SignInRig rig;
        rig.secretStore = SignInRig::SecretStore::Unsupported;  // every new token needs the browser
        rig.company.setExpiresAt(expiresAt);
        auto auth = rig.service();
        auto first = start(auth->ensureToken());
        QVERIFY(settle(first));
        auto second = start(auth->ensureToken());
        QVERIFY(settle(second));
        QVERIFY(second->value);
        QCOMPARE(rig.opened.size(), reused ? 1 : 2);
        // Checks both directions: the same token when it is reused, a different one when it is
        // not.
        QCOMPARE(*second->value == *first->value, reused);

        auto silent = start(auth->trySilent());
        QVERIFY(settle(silent));
        // The silent path obeys the same margin. With no stored refresh token to fall back on, it
        // ends with an empty result, not with an error.
        QCOMPARE(silent->value->has_value(), reused);
    }

    // Reads the cache through all three entry points, three times over. A read that moved the
    // value out instead of copying it would still pass once, and the emptied cache would show up
    // in a later read.
    void readingTheCacheLeavesItIntact() {
        SignInRig rig;
        auto auth = rig.service();
        QVERIFY(settle(start(auth->ensureToken())));
        for (int i = 0; i < 3; ++i) {
            auto token = start(auth->ensureToken());
            QVERIFY(settle(token));
            QCOMPARE(token->value, std::optional<std::string>("session-1"));
            auto silent = start(auth->trySilent());
            QVERIFY(settle(silent));
            QCOMPARE(*silent->value, std::optional<std::string>("session-1"));
            auto user = start(auth->ensureAuthenticated());
            QVERIFY(settle(user));
            QCOMPARE((*user->value)->firstName, std::optional<std::string>("Jan"));
        }
        QCOMPARE(rig.opened.size(), 1);
    }

    // The token lives 600 s from the clock's start. 569 s later 31 s are left and it is reused; 2
    // s more leave 29 s, under the margin of 30, and the browser opens again. The remaining time
    // therefore has to be worked out at each call, not once at sign-in.
    void cachedTokenRunsOutWithTheClock() {
        SignInRig rig;
        rig.secretStore = SignInRig::SecretStore::Unsupported;
        rig.company.setExpiresAt("2026-12-15T10:10:00Z");
        auto auth = rig.service();
        QVERIFY(settle(start(auth->ensureToken())));
        rig.host.clock.advanceMs(9 * 60'000 + 29'000);  // 31 s left
        QVERIFY(settle(start(auth->ensureToken())));
        QCOMPARE(rig.opened.size(), 1);
        rig.host.clock.advanceMs(2'000);  // 29 s left
        QVERIFY(settle(start(auth->ensureToken())));
        QCOMPARE(rig.opened.size(), 2);
    }

    void silentRenewalUsesTheStoredRefreshToken() {
        SignInRig rig;
        // Puts a refresh token that the fake Google recognizes straight into the store, as if an
        // earlier run had left it there.
        rig.secrets[AuthService::kRefreshTokenKey] =
            rig.google.grantRefreshToken(testing::kEmail).toStdString();
        rig.google.setRefreshGrantIssuesRefreshToken(true);
        auto auth = rig.service("panel");
        auto a = start(auth->trySilent());
        auto b = start(auth->trySilent());
        QVERIFY(settle(a) && settle(b));
        // The outcome holds an optional token: a value that is present but empty would mean that
        // nothing could be renewed silently.
        QVERIFY(a->value && a->value->has_value());
        QCOMPARE(**a->value, std::string("session-1"));
        QCOMPARE(**b->value, **a->value);
        QVERIFY(rig.opened.isEmpty());
        QCOMPARE(rig.google.tokenForms().size(), 1);  // one renewal for both callers
        const QUrlQuery form = rig.google.tokenForms()[0];
        QCOMPARE(form.queryItemValue("grant_type"), QString("refresh_token"));
        QCOMPARE(form.queryItemValue("client_id"), testing::kClientId);
        QCOMPARE(form.queryItemValue("client_secret"), testing::kClientSecret);
        // Google's new refresh token replaces the stored one.
        QCOMPARE(rig.offeredSecrets.size(), 1);
        QCOMPARE(QString::fromStdString(rig.secrets[AuthService::kRefreshTokenKey]),
                 rig.offeredSecrets[0]);
        // The silent path goes through the exchange as well, so the user is known afterwards
        // without any browser.
        QVERIFY(auth->currentUser());
    }

    void deadRefreshTokenIsDeleted_data() {
        QTest::addColumn<bool>("revoked");  // else: the answer has no id_token
        QTest::newRow("revoked at Google") << true;
        QTest::newRow("answer without id_token") << false;
    }
    // A stored token that brings no ID token is useless whichever way it fails. The silent call
    // deletes it and ends empty, so the next need does not run into it again and goes to the
    // browser.
    void deadRefreshTokenIsDeleted() {
        QFETCH(bool, revoked);
        SignInRig rig;
        rig.secrets[AuthService::kRefreshTokenKey] =
            rig.google.grantRefreshToken(testing::kEmail).toStdString();
        if (revoked)
            rig.google.revokeRefreshTokens();
        else
            rig.google.setIssueIdToken(false);
        auto auth = rig.service();
        auto silent = start(auth->trySilent());
        QVERIFY(settle(silent));
        // Not an error: the call succeeds and reports that there is no session.
        QVERIFY(silent->value && !silent->value->has_value());
        QVERIFY(rig.secretCalls.contains("delete:google_refresh_token"));
        QVERIFY(rig.secrets.empty());
        QVERIFY(rig.opened.isEmpty());

        // The next need opens the browser.
        rig.google.setIssueIdToken(true);
        auto token = start(auth->ensureToken());
        QVERIFY(settle(token));
        QVERIFY(token->value);
        QCOMPARE(rig.opened.size(), 1);
    }

    void trySilentWithNothingStoredOpensNothing() {
        SignInRig rig;
        auto auth = rig.service();
        auto silent = start(auth->trySilent());
        QVERIFY(settle(silent));
        QVERIFY(silent->value && !silent->value->has_value());
        QVERIFY(rig.opened.isEmpty());
        QVERIFY(rig.google.server().requests().isEmpty());
        // The whole list is compared: one read, with no write and no delete after it.
        QCOMPARE(rig.secretCalls, QStringList{"get:google_refresh_token"});
    }

    // Demo data, no server: the secret store is not asked (a locked keyring would prompt the user
    // at every start for nothing), and a stored token stays where it is.
    void trySilentWithoutServerLeavesTheSecretStoreAlone() {
        SignInRig rig;
        rig.secrets[AuthService::kRefreshTokenKey] = "stored-refresh";
        server::AuthConfig config = rig.config();
        // Without the server address there is nowhere to exchange an ID token, so a renewal could
        // not lead to a session.
        config.apiBaseUrl.clear();
        auto auth = rig.service(config);
        auto silent = start(auth->trySilent());
        QVERIFY(settle(silent));
        QVERIFY(silent->value && !silent->value->has_value());
        QVERIFY(rig.secretCalls.isEmpty());
        QVERIFY(rig.google.server().requests().isEmpty());
    }

    // Google accepts the stored token here and the company server refuses the account. That ends
    // ensureToken with the refusal, unlike a dead refresh token, after which the browser opens.
    void failedSilentExchangeDoesNotOpenTheBrowser() {
        SignInRig rig;
        rig.secrets[AuthService::kRefreshTokenKey] =
            rig.google.grantRefreshToken(testing::kEmail).toStdString();
        rig.company.failSignIn(403, std::nullopt);
        auto auth = rig.service();
        auto token = start(auth->ensureToken());
        QVERIFY(settle(token));
        QCOMPARE(token->code, std::optional<std::string>("not_in_kartex"));
        QVERIFY(rig.opened.isEmpty());
    }

    // The cached session is still valid, yet forceRefresh gets a new one. It uses the refresh
    // token stored by the first sign-in, so one more token request and one more exchange are
    // expected, and no second browser.
    void forcedRenewalAsksGoogleAndTheServerAgain() {
        SignInRig rig;
        auto auth = rig.service();
        auto first = start(auth->ensureToken());
        QVERIFY(settle(first));
        const auto googleCalls = rig.google.tokenForms().size();
        auto forced = start(auth->forceRefresh());
        QVERIFY(settle(forced));
        QCOMPARE(*forced->value, std::string("session-2"));
        QCOMPARE(rig.google.tokenForms().size(), googleCalls + 1);
        QCOMPARE(rig.google.tokenForms().last().queryItemValue("grant_type"),
                 QString("refresh_token"));
        QCOMPARE(rig.company.issuedSessionTokens().size(), 2);
        QCOMPARE(rig.opened.size(), 1);
    }

    // The write is attempted and fails, but the session is handed out all the same. The failure
    // shows only in a second service, which has no cache of its own to draw on.
    void unsupportedSecretStoreStillSignsIn() {
        SignInRig rig;
        rig.secretStore = SignInRig::SecretStore::Unsupported;
        auto main = rig.service("main");
        auto token = start(main->ensureToken());
        QVERIFY(settle(token));
        QVERIFY(token->value);
        QVERIFY(rig.secretCalls.contains("set:google_refresh_token"));

        // Another window finds nothing to renew from.
        auto panel = rig.service("panel");
        auto silent = start(panel->trySilent());
        QVERIFY(settle(silent));
        QVERIFY(!silent->value->has_value());
    }

    // Why a sign-in is not remembered, as the window learns it from the secret commands' errors.
    void secretStoreProblemsAreToldByTheirErrors_data() {
        // The error is the text the host's read command fails with. The problem travels as an int
        // so that -1 can stand for none.
        QTest::addColumn<QString>("error");  // empty: the store works
        QTest::addColumn<int>("problem");    // -1: none
        using P = server::SecretStoreProblem;
        QTest::newRow("works") << QString() << -1;
        QTest::newRow("no keyring")
            << "Systémové úložiště hesel není dostupné." << int(P::Unavailable);
        QTest::newRow("locked, prompt dismissed")
            << "Přístup do systémového úložiště hesel byl odepřen." << int(P::Locked);
        QTest::newRow("locked, prompt unanswered")
            << "Systémové úložiště hesel neodpovídá." << int(P::Locked);
        QTest::newRow("another host's text")
            << "secure storage not supported on this platform" << int(P::Failed);
    }

    void secretStoreProblemsAreToldByTheirErrors() {
        QFETCH(QString, error);
        QFETCH(int, problem);
        SignInRig rig;
        // Set before the service makes its first read; left unset, reads succeed and find nothing
        // stored.
        if (!error.isEmpty()) rig.secretGetError = error.toStdString();
        auto panel = rig.service("panel");
        QSignalSpy changed(panel.get(), &server::AuthService::secretStoreChanged);
        auto silent = start(panel->trySilent());
        QVERIFY(settle(silent));
        QCOMPARE(panel->secretStoreProblem() ? int(*panel->secretStoreProblem()) : -1, problem);
        // Exactly one signal when a problem appears, and none when the store works from the
        // beginning.
        QCOMPARE(changed.size(), problem < 0 ? 0 : 1);
        // Asked again with the same answer: no news.
        panel->probeSecretStore();
        QTRY_COMPARE(rig.secretCalls.size(), 2);
        // The second read has been made, but its answer may still be on the way; a wrongly
        // repeated signal would arrive in this time.
        QTest::qWait(20);
        QCOMPARE(changed.size(), problem < 0 ? 0 : 1);
        if (problem < 0) return;
        // The store works again (unlocked): the problem is gone.
        rig.secretGetError.reset();
        panel->probeSecretStore();
        QTRY_VERIFY(!panel->secretStoreProblem());
        // Two signals in all, one when the problem appeared and one when it went away.
        QCOMPARE(changed.size(), 2);
    }

    // A keyring that waits for its unlock prompt holds the sign-in a few seconds, not for as long
    // as the prompt stays up: the browser opens and the window knows why nothing is remembered.
    void aSecretStoreThatDoesNotAnswerHoldsTheSignInOnlyBriefly() {
        SignInRig rig;
        rig.secretGetHangs = true;
        auto main = rig.service("main");
        // Keeps the problem as it stood at each signal. The last state alone would not show that
        // Locked was ever told, since it is cleared again by the end.
        std::vector<std::optional<server::SecretStoreProblem>> told;
        connect(main.get(), &server::AuthService::secretStoreChanged, this,
                [&] { told.push_back(main->secretStoreProblem()); });
        auto token = start(main->ensureToken());
        // Longer than the 10 s of settle(), because the service first waits for the store, gives
        // up, and only then goes through the whole sign-in.
        QTRY_VERIFY_WITH_TIMEOUT(token->done, 15000);
        QVERIFY(token->value);
        QCOMPARE(rig.opened.size(), 1);
        // The hanging read was made once and not repeated during the sign-in.
        QCOMPARE(rig.unansweredReads.size(), std::size_t(1));
        // Told at once; the new token's write then worked, so the sign-in is remembered after all.
        QVERIFY(!told.empty());
        QCOMPARE(told.front(), std::optional(server::SecretStoreProblem::Locked));
        QTRY_COMPARE(main->secretStoreProblem(), std::nullopt);
    }

    // Given up before the receiver listens (while the secret store or the listener is still
    // being asked): the sign-in ends as canceled and no browser opens.
    void cancelBeforeTheReceiverListensOpensNoBrowser() {
        SignInRig rig;
        rig.browser = SignInRig::Browser::StaysAway;
        auto auth = rig.service();
        auto waiting = start(auth->ensureToken());
        // Called before the event loop has run again, so the sign-in is still at one of its first
        // steps.
        auth->cancel();
        QVERIFY(settle(waiting));
        QCOMPARE(waiting->error, std::optional<std::string>("canceled"));
        // Time for a leftover step to open the browser late; without the wait the count would be
        // zero merely because nothing had run yet.
        QTest::qWait(200);
        QCOMPARE(rig.opened.size(), 0);
    }

    void cancelReleasesTheWaitingSignIn() {
        SignInRig rig;
        rig.browser = SignInRig::Browser::StaysAway;
        auto auth = rig.service();
        auto waiting = start(auth->ensureToken());
        // An opened address means that the sign-in has reached the browser stage. With a browser
        // that stays away it can then end only by cancel or a timeout.
        QTRY_COMPARE(rig.opened.size(), 1);
        QTest::qWait(200);
        QVERIFY(!waiting->done);

        QElapsedTimer t;
        t.start();
        auth->cancel();
        QVERIFY(settle(waiting));
        qInfo("cancel ended the waiting sign-in after %lld ms", t.elapsed());
        // Well under any wait for a browser, so the end is due to the cancel and not to a timeout.
        QVERIFY(t.elapsed() < 1000);
        QCOMPARE(waiting->error, std::optional<std::string>("canceled"));
        // Giving up is not a refusal, so the window can tell the two apart without reading the
        // text.
        QVERIFY(!waiting->authError);

        // The next request starts a new sign-in, which completes.
        rig.browser = SignInRig::Browser::Visits;
        auto next = start(auth->ensureToken());
        QVERIFY(settle(next));
        QVERIFY(next->value);
        QCOMPARE(rig.opened.size(), 2);
    }

    void silentLocalClientDoesNotBlockTheBrowser() {
        host::oauth::OauthLimits limits;
        // The silent client connects and sends nothing. Half a second is far below the 10 s of
        // settle(), so the browser gets its turn in time even if the receiver first waits that
        // client out.
        limits.requestLineTimeout = 500ms;
        SignInRig rig(limits);
        rig.browser = SignInRig::Browser::SilentClientFirst;
        auto auth = rig.service();
        auto token = start(auth->ensureToken());
        QVERIFY(settle(token));
        QVERIFY2(token->value, token->error.value_or("").c_str());
        // Makes sure the silent connection really existed; otherwise the test would pass without
        // having tested anything.
        QCOMPARE(rig.silentClients.size(), std::size_t(1));
        QTRY_VERIFY(rig.browserClient.idle());
        QCOMPARE(rig.browserClient.visits().front().status, 200);
    }

    void browserThatCannotOpenEndsTheSignIn() {
        SignInRig rig;
        rig.browser = SignInRig::Browser::StaysAway;
        rig.openExternalError = "no handler";
        auto auth = rig.service();
        auto token = start(auth->ensureToken());
        // A shorter wait than usual: the failure must come from the open command itself, not from
        // the receiver running out of time.
        QVERIFY(settle(token, 2000));
        QCOMPARE(token->error, std::optional<std::string>("no handler"));
        // The receiver that no browser will reach is released at once.
        const QUrl redirect(QUrlQuery(QUrl(rig.opened.value(0)))
                                .queryItemValue("redirect_uri", QUrl::FullyDecoded));
        // The address is recorded although opening it failed, and its redirect_uri tells which
        // port the receiver took.
        const auto port = static_cast<std::uint16_t>(redirect.port());
        QVERIFY(port != 0);
        // Polled, because the sign-in may report its error before the host has let go of the port.
        QTRY_VERIFY(!rig.oauth->state().flag(port));
    }

    // The first row carries a readable text that could mislead the user if it were shown; "+"
    // stands for a space in it. The second looks like a genuine refusal by Google and lacks only
    // the state.
    void onlyAVisitWithOurStateMayCarryAnError_data() {
        QTest::addColumn<QString>("query");
        QTest::newRow("error with a forged state") << "error=Zadejte+heslo+na+evil.example&state=x";
        QTest::newRow("error without a state") << "error=access_denied";
    }
    void onlyAVisitWithOurStateMayCarryAnError() {
        // Any local program can reach the redirect address; its text must not pass for Google's.
        QFETCH(QString, query);
        SignInRig rig;
        rig.browser = SignInRig::Browser::StaysAway;
        auto auth = rig.service();
        auto token = start(auth->ensureToken());
        // The redirect address, with its port, is known only once the browser has been asked to
        // open.
        QTRY_COMPARE(rig.opened.size(), 1);
        const QString redirect =
            QUrlQuery(QUrl(rig.opened.value(0))).queryItemValue("redirect_uri", QUrl::FullyDecoded);
        rig.browserClient.open(QUrl(redirect + "?" + query));
        QVERIFY(settle(token));
        QVERIFY(token->authError);
        // The state is checked before the error parameter, so nothing from the forged query
        // reaches the message.
        QCOMPARE(QString::fromStdString(*token->error),
                 QString("Neplatný state v OAuth odpovědi."));
    }

    // On a 302 many clients repeat the request as a GET without its body, while 307 and 308 keep
    // the method and the body, ID token included. None of the three may be followed.
    void exchangeIsPinnedToTheServersOrigin_data() {
        QTest::addColumn<int>("status");
        QTest::newRow("302") << 302;
        QTest::newRow("307") << 307;
        QTest::newRow("308") << 308;
    }
    void exchangeIsPinnedToTheServersOrigin() {
        // The configured server redirects the exchange to another origin, which would receive the
        // ID token and hand back a session token of its own.
        QFETCH(int, status);
        SignInRig rig;
        fakes::HttpServer redirector;
        // The target is the working company server, so a redirect that was followed would complete
        // the sign-in and be noticed.
        const QByteArray elsewhere = rig.company.baseUrl().toUtf8() + "/api/v1/auth/google";
        redirector.route("POST", "/api/v1/auth/google", [&](const fakes::HttpRequest&) {
            return fakes::HttpResponse::redirect(elsewhere, status);
        });
        server::AuthConfig config = rig.config();
        config.apiBaseUrl = redirector.baseUrl().toStdString();
        auto auth = rig.service(config);
        auto token = start(auth->ensureToken());
        QVERIFY(settle(token));
        QVERIFY(!token->value);
        QVERIFY(token->authError);
        // The redirect status is reported like any other unexpected one, with its number in the
        // message.
        QCOMPARE(QString::fromStdString(*token->error),
                 QString("Přihlášení selhalo (HTTP %1).").arg(status));
        QCOMPARE(redirector.requests().size(), 1);
        // Nothing arrived at the target, which shows that the redirect was not followed, and not
        // merely that its answer was dropped.
        QVERIFY(rig.company.receivedIdTokens().isEmpty());
        QVERIFY(rig.company.issuedSessionTokens().isEmpty());
        QVERIFY(!auth->currentUser());
    }

    void logoutForgetsTheSession() {
        SignInRig rig;
        auto auth = rig.service();
        QVERIFY(settle(start(auth->ensureToken())));
        QVERIFY(auth->currentUser());
        auth->logout();
        // The session is gone as soon as logout() returns. The delete in the secret store goes
        // through the host and is therefore waited for below.
        QVERIFY(!auth->currentUser());
        QTRY_VERIFY(rig.secretCalls.contains("delete:google_refresh_token"));
        QVERIFY(rig.secrets.empty());
        auto next = start(auth->ensureToken());
        QVERIFY(settle(next));
        // With neither a session nor a refresh token left, the only way back is the browser.
        QCOMPARE(rig.opened.size(), 2);
    }

    // Both values are needed. A base address made of slashes counts as empty, so a mere check for
    // an empty string would not do.
    void isConfigured_data() {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("clientId");
        QTest::addColumn<bool>("configured");
        QTest::newRow("both") << "https://kartex.firma.cz"
                              << "id" << true;
        QTest::newRow("no server") << ""
                                   << "id" << false;
        QTest::newRow("slashes only") << "///"
                                      << "id" << false;
        QTest::newRow("no client") << "https://kartex.firma.cz"
                                   << "" << false;
    }
    void isConfigured() {
        QFETCH(QString, base);
        QFETCH(QString, clientId);
        QFETCH(bool, configured);
        testing::TestHost host;
        // The config is filled by position: server address first, client id second, the rest
        // empty. A field added in front of these would shift the values without a compile error.
        // No event loop runs, since isConfigured() answers directly.
        AuthService auth(host.bridge("main"),
                         {base.toStdString(), clientId.toStdString(), "", "", "", ""});
        QCOMPARE(auth.isConfigured(), configured);
    }
};

// Provides main() with the application and event loop the tests wait on. The moc file has to be
// included here because the class with Q_OBJECT is declared in a source file and not in a header.
QTEST_MAIN(TestAuthService)
#include "TestAuthService.moc"
