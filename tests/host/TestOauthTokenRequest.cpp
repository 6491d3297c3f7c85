// oauth_token_request against a real HTTP server on 127.0.0.1: the form POST, bodies of every
// status, the size limit, redirects and the connect time-out.
#include <QtTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QTcpServer>

#include "fakes/HttpServer.h"
#include "host/HostCommands.h"
#include "host/oauth/OauthCommands.h"
#include "support/CommandCall.h"

using namespace stintbar;
using namespace std::chrono_literals;
using fakes::HttpRequest;
using fakes::HttpResponse;
using fakes::HttpServer;
using host::oauth::OauthHost;
using host::oauth::OauthLimits;
using nlohmann::json;

namespace {

// The server is declared last and therefore destroyed first, before the host and its commands.
struct Fixture {
    explicit Fixture(OauthLimits limits = {}) : oauth(limits) { oauth.registerCommands(commands); }

    // Waits up to 20 s. Without an answer it returns a failure with a marker text, so tests handle
    // both cases through the same `ok` and `error`.
    host::CommandAnswer post(const QString& url, const json& form) {
        auto a = testing::startCall(commands, "oauth_token_request",
                                    {{"tokenUrl", url.toStdString()}, {"form", form}});
        if (!a->wait(20000)) return host::CommandAnswer::failure("<no answer>");
        return a->answer;
    }

    // The secret in this default form is the one unreachableTokenUrlAnswersTheClientsError looks
    // for in the error text.
    host::CommandAnswer post(const QString& url) {
        return post(url, {{"client_id", "cid"}, {"client_secret", "s3cr3t"}});
    }

    host::CommandAnswer postTo(int status, const QByteArray& body) {
        // Status and body are captured by value, because the handler stays with the server after
        // this function has returned.
        server.route("POST", "/token", [status, body](const HttpRequest&) {
            return HttpResponse::text(status, body, "application/json");
        });
        return post(server.url("/token"));
    }

    host::HostCommands commands;
    OauthHost oauth;
    HttpServer server;
};

// get<std::string>() throws if the value is not a string, so tests check `ok` before they call
// this.
QString text(const host::CommandAnswer& a) {
    return QString::fromStdString(a.value.get<std::string>());
}

}  // namespace

class TestOauthTokenRequest : public QObject {
    Q_OBJECT
private slots:
    void postsTheFormEncoded() {
        Fixture f;
        f.server.route("POST", "/token", [](const HttpRequest&) {
            return HttpResponse::json(200, {{"ok", true}});
        });
        // The code value holds the characters that would break a form if sent raw: the space
        // becomes +, a real + becomes %2B, & becomes %26, = becomes %3D, and é becomes its two
        // UTF-8 bytes %C3%A9.
        const json form = {{"code", "4/a b+c&d=é"},
                           {"redirect_uri", "http://127.0.0.1:5/callback"}};
        const auto a = f.post(f.server.url("/token"), form);
        QVERIFY2(a.ok, a.error.c_str());
        QCOMPARE(text(a), QString(R"({"ok":true})"));

        QCOMPARE(f.server.requests().size(), 1);
        const HttpRequest& r = f.server.requests().front();
        QCOMPARE(r.method, QByteArray("POST"));
        QCOMPARE(r.header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
        // Splitting at & is reliable because an & inside a value is encoded. Sorting makes the
        // check independent of the order in which the fields are sent.
        QList<QByteArray> fields = r.body.split('&');
        std::sort(fields.begin(), fields.end());
        QCOMPARE(fields, (QList<QByteArray>{"code=4%2Fa+b%2Bc%26d%3D%C3%A9",
                                            "redirect_uri=http%3A%2F%2F127.0.0.1%3A5%2Fcallback"}));
    }

    // An HTTP error status is not a failed command: the caller gets `ok` and the body unchanged,
    // and reads the error from there. A 204 gives an empty string.
    void everyStatusAnswersItsBody_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("200 tokens") << 200 << QByteArray(R"({"id_token":"x"})");
        QTest::newRow("400 Google error")
            << 400 << QByteArray(R"({"error":"invalid_grant","error_description":"Bad Request"})");
        QTest::newRow("401 invalid client")
            << 401
            << QByteArray(R"({"error":"invalid_client","error_description":"Unauthorized"})");
        QTest::newRow("500 not JSON") << 500 << QByteArray("<html>oops</html>");
        QTest::newRow("204 empty") << 204 << QByteArray();
    }
    void everyStatusAnswersItsBody() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        Fixture f;
        const auto a = f.postTo(status, body);
        QVERIFY2(a.ok, a.error.c_str());
        QCOMPARE(text(a).toUtf8(), body);
    }

    void invalidUtf8IsReplaced() {
        Fixture f;
        // The lone FF becomes U+FFFD, which is EF BF BD in UTF-8, while the valid pair C5 99 after
        // it passes through untouched.
        const auto a = f.postTo(200, "ok \xFF end \xC5\x99");
        QVERIFY(a.ok);
        QCOMPARE(text(a), QString::fromUtf8("ok \xEF\xBF\xBD end \xC5\x99"));
    }

    void bodiesOverTenMebibytesAreRefused_data() {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("accepted");
        // The limit is inclusive: 10485760 bytes are accepted and 10485761 are refused with an
        // error, not cut short.
        QTest::newRow("exactly 10 MiB") << qint64(10 * 1024 * 1024) << true;
        QTest::newRow("one byte more") << qint64(10 * 1024 * 1024 + 1) << false;
    }
    void bodiesOverTenMebibytesAreRefused() {
        QFETCH(qint64, size);
        QFETCH(bool, accepted);
        Fixture f;
        const auto a = f.postTo(200, QByteArray(size, 'a'));
        QCOMPARE(a.ok, accepted);
        if (accepted)
            QCOMPARE(a.value.get<std::string>().size(), std::size_t(size));
        else
            QCOMPARE(a.error, std::string("response body exceeds 10 MiB"));
    }

    void redirectsAreFollowedUpToFive_data() {
        QTest::addColumn<int>("hops");
        QTest::addColumn<bool>("answered");
        QTest::newRow("five") << 5 << true;
        QTest::newRow("six") << 6 << false;
    }
    void redirectsAreFollowedUpToFive() {
        QFETCH(int, hops);
        QFETCH(bool, answered);
        Fixture f;
        // With five hops, /hop0 to /hop4 redirect and /hop5 answers. With six, the sixth redirect
        // is one too many and the call fails.
        for (int i = 0; i < hops; ++i) {
            const QByteArray next = "/hop" + QByteArray::number(i + 1);
            f.server.route("POST", "/hop" + QByteArray::number(i), [next](const HttpRequest&) {
                // A 307 keeps the method and the body. The routes exist for POST only and the last
                // one echoes the form, so the answer proves that it was sent again at every hop.
                return HttpResponse::redirect(next, 307);
            });
        }
        f.server.route("POST", "/hop" + QByteArray::number(hops), [](const HttpRequest& r) {
            return HttpResponse::text(200, "form:" + r.body);
        });
        const auto a = f.post(f.server.url("/hop0"), {{"code", "c"}});
        QCOMPARE(a.ok, answered);
        if (answered)
            QCOMPARE(text(a), QString("form:code=c"));
        else
            QVERIFY(!a.error.empty());
    }

    void unreachableTokenUrlAnswersTheClientsError() {
        // Port 0 lets the system pick a free port. The server closes at the end of the scope,
        // which leaves a number where a connection should be refused.
        quint16 closedPort;
        {
            QTcpServer s;
            QVERIFY(s.listen(QHostAddress::LocalHost, 0));
            closedPort = s.serverPort();
        }
        Fixture f;
        const auto a = f.post(QStringLiteral("http://127.0.0.1:%1/token").arg(closedPort));
        QVERIFY(!a.ok);
        QVERIFY(!a.error.empty());
        // The error may be shown or logged, so it must not carry the client secret from the form.
        QVERIFY(a.error.find("s3cr3t") == std::string::npos);
    }

    void connectTimeOut() {
        // A listener with a full backlog that never accepts: further connection attempts hang.
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        // The braces zero the structure, so the port is 0 and bind() picks a free one, which
        // getsockname() then reads back in network byte order.
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        QCOMPARE(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        QCOMPARE(::listen(fd, 0), 0);
        socklen_t len = sizeof addr;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
        const quint16 port = ntohs(addr.sin_port);
        std::vector<std::unique_ptr<QTcpSocket>> fillers;
        // The fillers take up the places in the queue. Those that no longer fit stay pending, so
        // the result of waitForConnected() is ignored.
        for (int i = 0; i < 3; ++i) {
            fillers.push_back(std::make_unique<QTcpSocket>());
            fillers.back()->connectToHost(QHostAddress::LocalHost, port);
            fillers.back()->waitForConnected(300);
        }

        OauthLimits limits;
        limits.tokenConnectTimeout = 400ms;
        Fixture f(limits);
        // Started after the fillers, whose waits would otherwise count towards the time-out. The
        // listener stays open until the answer is in, since closing it would turn the hang into a
        // refusal.
        QElapsedTimer t;
        t.start();
        const auto a = f.post(QStringLiteral("http://127.0.0.1:%1/token").arg(port));
        ::close(fd);
        QVERIFY(!a.ok);
        QCOMPARE(a.error, std::string("connection timed out"));
        QVERIFY(t.elapsed() >= 350);  // coarse timers may fire 5 % early
    }
};

QTEST_GUILESS_MAIN(TestOauthTokenRequest)
#include "TestOauthTokenRequest.moc"
