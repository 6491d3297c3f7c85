// The sign-in receiver commands: the registry per port, the browser's visit and its answer,
// cancel, the deadline and a silent local client, over real sockets on 127.0.0.1.
#include <QtTest>

#include <QTcpSocket>

#include "host/HostCommands.h"
#include "host/oauth/OauthCommands.h"
#include "support/CommandCall.h"

using namespace stintbar;
using namespace std::chrono_literals;
using host::oauth::OauthHost;
using host::oauth::OauthLimits;
using testing::startCall;

namespace {

// The answer a browser must receive, written out here independently of the program's constant.
const QByteArray kPage =
    "<!doctype html><html><head><meta charset=\"utf-8\"><title>Stintbar</title></head><body "
    "style=\"font-family:sans-serif;padding:2rem;text-align:center\"><h3>P\xC5\x99ihl\xC3\xA1\xC5"
    "\xA1"
    "en\xC3\xAD dokon\xC4\x8D"
    "eno \xE2\x9C\x85</h3><p>Tuto kartu m\xC5\xAF\xC5\xBE"
    "ete zav\xC5\x99\xC3\xADt a vr\xC3\xA1tit se do Stintbar.</p></body></html>";

// Content-Length counts bytes, and QByteArray::size() does too, so the two-byte Czech letters and
// the three-byte check mark in kPage are counted as they travel. The header announces a close,
// which visit() relies on to know where the answer ends.
QByteArray expectedAnswer() {
    return "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
           QByteArray::number(kPage.size()) + "\r\nConnection: close\r\n\r\n" + kPage;
}

// Members are destroyed in reverse order, so oauth goes first and the commands it registered
// itself with outlive it. Each test builds its own Fixture and so begins with an empty registry.
struct Fixture {
    explicit Fixture(OauthLimits limits = {}) : oauth(limits) { oauth.registerCommands(commands); }

    // Returns 0 when the command fails or does not answer. A listening socket never has port 0, so
    // tests can check for it.
    std::uint16_t listen() {
        auto a = startCall(commands, "oauth_listen");
        if (!a->wait() || !a->answer.ok) return 0;
        return a->answer.value.get<std::uint16_t>();
    }
    // Only starts the call. The test decides whether to look at `done` at once, for errors
    // answered on the spot, or to wait() for the receiver to end.
    std::shared_ptr<testing::PendingAnswer> redirect(std::uint16_t port) {
        return startCall(commands, "oauth_redirect", {{"port", port}});
    }
    // Checks `done` without waiting, so oauth_cancel must answer before startCall() returns, with
    // null as its value. A failed QVERIFY leaves only this helper; the calling test runs on with
    // the failure recorded.
    void cancel(std::uint16_t port) {
        auto a = startCall(commands, "oauth_cancel", {{"port", port}});
        QVERIFY(a->done && a->answer.ok && a->answer.value.is_null());
    }

    host::HostCommands commands;
    OauthHost oauth;
};

// Sends `request` and reads the answer until the receiver closes the connection.
QByteArray visit(std::uint16_t port, const QByteArray& request) {
    // The waitFor calls block without running this thread's event loop. An answer can therefore
    // arrive only if the receiver works independently of that loop.
    QTcpSocket s;
    s.connectToHost(QHostAddress::LocalHost, port);
    // The marker text cannot equal a real answer, so a refused connection shows up by name in a
    // later comparison.
    if (!s.waitForConnected(3000)) return "<no connection>";
    s.write(request);
    s.waitForBytesWritten(3000);
    QByteArray answer;
    // waitForReadyRead() returns false when the peer closes or after 3 s of silence, and either
    // one ends the loop.
    while (s.state() == QAbstractSocket::ConnectedState && s.waitForReadyRead(3000))
        answer += s.readAll();
    // Picks up bytes that were buffered together with the close, after which the loop no longer
    // runs.
    answer += s.readAll();
    return answer;
}

// The system completes a connection as soon as a socket is listening, even if nobody has accepted
// it yet. A false result therefore means that the listening socket is gone, not that the receiver
// is busy.
bool accepts(std::uint16_t port) {
    QTcpSocket s;
    s.connectToHost(QHostAddress::LocalHost, port);
    return s.waitForConnected(1000);
}

}  // namespace

class TestOauthReceiver : public QObject {
    Q_OBJECT
private slots:
    // QtTest runs the test of the same name once for each row added here. The target is the second
    // whitespace-separated piece of the first line, returned as it came, without decoding or a
    // check of the path.
    void visitAnswersItsRequestTarget_data() {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<QString>("target");
        QTest::newRow("browser redirect")
            << QByteArray(
                   "GET /callback?state=abc&code=xyz HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                   "User-Agent: Test\r\nAccept: text/html\r\n\r\n")
            << "/callback?state=abc&code=xyz";
        QTest::newRow("any other path")
            << QByteArray("GET /favicon.ico HTTP/1.1\r\n\r\n") << "/favicon.ico";
        QTest::newRow("method is not examined")
            << QByteArray("POST /x?y=1 HTTP/1.0\r\n\r\n") << "/x?y=1";
        // Leading blanks do not count as a piece, and a tab separates like a space: the pieces are
        // GET, /callback?a=1 and HTTP/1.1. Without a blank line after it, the row also shows that
        // the first LF is enough for an answer.
        QTest::newRow("runs of whitespace")
            << QByteArray("  GET \t /callback?a=1   HTTP/1.1\r\n") << "/callback?a=1";
        // With no second piece the target is empty, yet the call still succeeds.
        QTest::newRow("one piece only") << QByteArray("GET\r\n") << "";
        QTest::newRow("empty line") << QByteArray("\r\n") << "";
        QTest::newRow("line without LF, then close") << QByteArray("GET /late HTTP/1.1") << "/late";
        QTest::newRow("utf-8 target")
            << QByteArray("GET /cb?n=\xC5\x99 HTTP/1.1\r\n") << QString::fromUtf8("/cb?n=\xC5\x99");
    }
    // The order matters: the port has to be listening before oauth_redirect can take it over, and
    // the wait is already running when the client connects.
    void visitAnswersItsRequestTarget() {
        QFETCH(QByteArray, request);
        QFETCH(QString, target);
        Fixture f;
        const auto port = f.listen();
        QVERIFY(port != 0);
        auto waiting = f.redirect(port);
        QVERIFY(!waiting->done);  // the wait does not hold up the caller

        QTcpSocket s;
        s.connectToHost(QHostAddress::LocalHost, port);
        QVERIFY(s.waitForConnected(3000));
        s.write(request);
        QVERIFY(s.waitForBytesWritten(3000));
        // disconnectFromHost() sends what is still pending and then closes, so the receiver sees
        // the end of the stream in place of a LF.
        if (!request.endsWith('\n')) s.disconnectFromHost();  // EOF ends the line
        QByteArray answer;
        // Unlike visit(), this loop also runs while the socket is closing, because the row without
        // a LF has already begun to disconnect.
        while (s.state() != QAbstractSocket::UnconnectedState && s.waitForReadyRead(3000))
            answer += s.readAll();
        answer += s.readAll();

        QVERIFY(waiting->wait());
        QVERIFY2(waiting->answer.ok, waiting->answer.error.c_str());
        QCOMPARE(QString::fromStdString(waiting->answer.value.get<std::string>()), target);
        // The row without a LF has closed its own side, so whether the page still reaches it is
        // left open.
        if (request.endsWith('\n')) QCOMPARE(answer, expectedAnswer());
        // Once the answer is in, nothing of the port may remain: no registry entry, no cancel flag
        // and no open socket.
        QVERIFY(!f.oauth.state().hasListener(port));
        QVERIFY(!f.oauth.state().flag(port));
        QVERIFY(!accepts(port));
    }

    void connectionClosedAtOnceEndsWithEmptyTarget() {
        Fixture f;
        const auto port = f.listen();
        auto waiting = f.redirect(port);
        {
            // The end of this scope destroys the socket and closes the connection with nothing
            // sent. The receiver takes that as an empty request line and ends; it does not go on
            // waiting for another visitor.
            QTcpSocket s;
            s.connectToHost(QHostAddress::LocalHost, port);
            QVERIFY(s.waitForConnected(3000));
        }
        QVERIFY(waiting->wait());
        QVERIFY(waiting->answer.ok);
        QCOMPARE(waiting->answer.value.get<std::string>(), std::string());
    }

    void invalidUtf8EndsWithAnError() {
        Fixture f;
        const auto port = f.listen();
        auto waiting = f.redirect(port);
        // The bytes FF and FE never occur in valid UTF-8. The target is refused as a whole and not
        // repaired, unlike the token response body, where bad bytes are replaced.
        visit(port, "GET /cb?x=\xFF\xFE HTTP/1.1\r\n\r\n");
        QVERIFY(waiting->wait());
        QVERIFY(!waiting->answer.ok);
        QCOMPARE(waiting->answer.error, std::string("stream did not contain valid UTF-8"));
        QVERIFY(!f.oauth.state().flag(port));
    }

    void portsHaveTheirOwnEntries() {
        Fixture f;
        const auto a = f.listen();
        const auto b = f.listen();
        // The first socket is still open when the second is bound, so the system cannot hand out
        // the same port twice.
        QVERIFY(a != 0 && b != 0 && a != b);
        // listening: socket and a lowered flag per port
        for (auto p : {a, b}) {
            QVERIFY(f.oauth.state().hasListener(p));
            // flag() gives something that tests false when the port has no entry, so it is checked
            // before load().
            QVERIFY(f.oauth.state().flag(p) && !f.oauth.state().flag(p)->load());
        }

        // cancelled before start: socket closed, the raised flag stays; a redirect finds nothing
        f.cancel(a);
        QVERIFY(!f.oauth.state().hasListener(a));
        QVERIFY(f.oauth.state().flag(a) && f.oauth.state().flag(a)->load());
        QVERIFY(!accepts(a));
        auto late = f.redirect(a);
        QVERIFY(late->done);
        QCOMPARE(late->answer.error, std::string("no pending oauth listener"));
        // The refused redirect leaves the raised flag in place; it does not clean up after the
        // earlier cancel.
        QVERIFY(f.oauth.state().flag(a));

        // waiting: the flag only; a second redirect for the port answers at once
        auto waiting = f.redirect(b);
        // Checked without waiting: oauth_redirect takes the listener out of the registry before it
        // returns. That is why a second redirect for the same port finds nothing while the first
        // one keeps running.
        QVERIFY(!f.oauth.state().hasListener(b));
        QVERIFY(f.oauth.state().flag(b));
        auto twice = f.redirect(b);
        QVERIFY(twice->done);
        QCOMPARE(twice->answer.error, std::string("no pending oauth listener"));
        QVERIFY(!waiting->done);

        // ended: nothing left
        visit(b, "GET /callback?code=1 HTTP/1.1\r\n\r\n");
        QVERIFY(waiting->wait());
        QCOMPARE(waiting->answer.value.get<std::string>(), std::string("/callback?code=1"));
        QVERIFY(!f.oauth.state().hasListener(b));
        QVERIFY(!f.oauth.state().flag(b));

        // a port that was never opened
        f.cancel(1);
        // Cancelling an unknown port succeeds and leaves no listener behind, so the redirect
        // reports the same error as for any port without one.
        QCOMPARE(f.redirect(1)->answer.error, std::string("no pending oauth listener"));
    }

    // oauth_listen registers a socket and a flag together, so the test puts a socket in by hand to
    // get one without the other.
    void listenerWithoutFlagIsClosed() {
        Fixture f;
        auto opened = host::oauth::LoopbackSocket::listenOnLoopback();
        auto& socket = std::get<host::oauth::LoopbackSocket>(opened);
        // The port has to be read before the next line moves the socket away. std::get throws if
        // opening the socket or reading its port gave the other alternative, which fails the test.
        const auto port = std::get<std::uint16_t>(socket.localPort());
        f.oauth.state().putListener(port, std::move(socket));
        auto a = f.redirect(port);
        QVERIFY(a->done);
        QCOMPARE(a->answer.error, std::string("no pending oauth flag"));
        // Although the call fails, the listener has already been taken out and must be closed, or
        // the port would stay open with nobody serving it.
        QVERIFY(!f.oauth.state().hasListener(port));
        QVERIFY(!accepts(port));
    }

    void cancelEndsTheWaitWithinAPass() {
        Fixture f;
        const auto a = f.listen();
        const auto b = f.listen();
        auto waitA = f.redirect(a);
        auto waitB = f.redirect(b);
        QTest::qWait(400);  // both receivers are in their polling loop

        // The clock starts just before the cancel, so it covers the time until the receiver
        // notices the flag and its answer arrives.
        QElapsedTimer sinceCancel;
        sinceCancel.start();
        f.cancel(a);
        QVERIFY(waitA->wait());
        const qint64 ms = sinceCancel.elapsed();
        qInfo("oauth_cancel answered the waiting oauth_redirect after %lld ms", ms);
        QCOMPARE(waitA->answer.error, std::string("canceled"));
        QVERIFY2(ms < 1000, "the cancel is noticed within one pass of the receiver");
        // A receiver that was running removes its own flag as it ends. After a cancel before the
        // start, the raised flag stays instead.
        QVERIFY(!f.oauth.state().flag(a));
        QVERIFY(!accepts(a));

        // the other port is still waiting and completes
        QVERIFY(!waitB->done);
        visit(b, "GET /callback?state=s&code=c HTTP/1.1\r\n\r\n");
        QVERIFY(waitB->wait());
        QCOMPARE(waitB->answer.value.get<std::string>(), std::string("/callback?state=s&code=c"));
    }

    void deadlineEndsTheWait() {
        OauthLimits limits;
        limits.deadline = 500ms;
        Fixture f(limits);
        const auto port = f.listen();
        auto waiting = f.redirect(port);
        QVERIFY(waiting->wait());
        QVERIFY(!waiting->answer.ok);
        QCOMPARE(QString::fromStdString(waiting->answer.error),
                 QString("Přihlášení vypršelo (nepřišlo přesměrování)."));
        // The wait may not end early: 500 ms is the lower bound, with no upper one checked here.
        QVERIFY(waiting->answeredAfterMs >= 500);
        QVERIFY(!f.oauth.state().flag(port));
        QVERIFY(!accepts(port));
    }

    void silentClientDoesNotHoldTheReceiver() {
        OauthLimits limits;
        // The silent connection has used about 200 ms of its 600 ms when the browser connects, so
        // both are open at the same time.
        limits.requestLineTimeout = 600ms;
        Fixture f(limits);
        const auto port = f.listen();
        auto waiting = f.redirect(port);

        QTcpSocket silent;
        silent.connectToHost(QHostAddress::LocalHost, port);
        QVERIFY(silent.waitForConnected(3000));
        QTest::qWait(200);  // the receiver is now reading the silent connection

        const QByteArray answer = visit(port, "GET /callback?state=s&code=c HTTP/1.1\r\n\r\n");
        QCOMPARE(answer, expectedAnswer());
        QVERIFY(waiting->wait());
        QVERIFY(waiting->answer.ok);
        QCOMPARE(waiting->answer.value.get<std::string>(), std::string("/callback?state=s&code=c"));
        // QTRY_COMPARE runs the event loop between its attempts, which this socket needs in order
        // to notice that the receiver closed it.
        QTRY_COMPARE(silent.state(), QAbstractSocket::UnconnectedState);  // dropped
    }

    void silentClientIsNoReasonToEndBeforeTheDeadline() {
        OauthLimits limits;
        limits.requestLineTimeout = 300ms;
        limits.deadline = 1500ms;
        Fixture f(limits);
        const auto port = f.listen();
        auto waiting = f.redirect(port);
        QTcpSocket silent;
        silent.connectToHost(QHostAddress::LocalHost, port);
        QVERIFY(silent.waitForConnected(3000));
        // 700 ms lies past the 300 ms allowed to the silent client and well before the 1500 ms
        // deadline, so it tells the two limits apart.
        QTest::qWait(700);
        QVERIFY(!waiting->done);  // the silent client was dropped; the wait goes on
        QVERIFY(waiting->wait());
        QVERIFY(waiting->answeredAfterMs >= 1500);
        QCOMPARE(QString::fromStdString(waiting->answer.error),
                 QString("Přihlášení vypršelo (nepřišlo přesměrování)."));
    }

    void deadlineHoldsUnderAStreamOfSilentConnections() {
        // A local program keeps opening connections that never speak, each within the time a
        // silent connection is allowed.
        OauthLimits limits;
        limits.deadline = 1500ms;
        Fixture f(limits);
        const auto port = f.listen();
        auto waiting = f.redirect(port);
        // Holding the sockets here keeps them open on the client side. The timer is declared after
        // the vector and so is destroyed before it, and its handler cannot fill a vector that is
        // gone.
        std::vector<std::unique_ptr<QTcpSocket>> silent;
        QTimer stream;
        connect(&stream, &QTimer::timeout, [&] {
            silent.push_back(std::make_unique<QTcpSocket>());
            silent.back()->connectToHost(QHostAddress::LocalHost, port);
        });
        stream.start(100);
        // The timer fires only while this thread's event loop runs, so the wait has to keep it
        // running. The count at the end confirms that it did.
        QVERIFY(waiting->wait(10000));
        stream.stop();
        qInfo("the receiver ended %lld ms after it started, its deadline at 1500 ms",
              waiting->answeredAfterMs);
        QCOMPARE(QString::fromStdString(waiting->answer.error),
                 QString("Přihlášení vypršelo (nepřišlo přesměrování)."));
        QVERIFY(waiting->answeredAfterMs >= 1500);
        // One second of slack over the deadline. A receiver that sat out each silent connection
        // before looking at its deadline would overrun this.
        QVERIFY(waiting->answeredAfterMs < 2500);
        // At one connection per 100 ms about 15 fit into 1500 ms; 10 leaves room for a slow
        // machine and still proves a steady stream.
        QVERIFY(silent.size() >= 10);
    }

    void browserIsServedWhileSilentConnectionsAreOpen() {
        Fixture f;  // a silent connection may stay for the full 10 s
        const auto port = f.listen();
        auto waiting = f.redirect(port);
        std::vector<std::unique_ptr<QTcpSocket>> silent;
        for (int i = 0; i < 3; ++i) {
            silent.push_back(std::make_unique<QTcpSocket>());
            silent.back()->connectToHost(QHostAddress::LocalHost, port);
            // Waiting for each connection ensures that all three are ahead of the browser in the
            // queue.
            QVERIFY(silent.back()->waitForConnected(3000));
        }
        QTest::qWait(300);  // all three are being read
        QElapsedTimer t;
        t.start();
        const QByteArray answer = visit(port, "GET /callback?state=s&code=c HTTP/1.1\r\n\r\n");
        qInfo("the browser had its page %lld ms after it connected", t.elapsed());
        QCOMPARE(answer, expectedAnswer());
        // Far below the 10 s a silent connection may last, so the browser cannot have waited for
        // even one of them to time out.
        QVERIFY(t.elapsed() < 1000);
        QVERIFY(waiting->wait());
        QCOMPARE(waiting->answer.value.get<std::string>(), std::string("/callback?state=s&code=c"));
    }

    void endingTheHostEndsItsReceivers() {
        QElapsedTimer t;
        // Declared outside the scope so that the pending answer outlives the host that was to fill
        // it.
        std::shared_ptr<testing::PendingAnswer> waiting;
        {
            Fixture f;
            const auto port = f.listen();
            waiting = f.redirect(port);
            QTest::qWait(200);
            // Started as the last step of the scope, so the elapsed time is what destroying the
            // Fixture takes with a receiver still waiting.
            t.start();
        }
        QVERIFY(t.elapsed() < 2000);
    }
};

// The guiless main creates a QCoreApplication, which gives the sockets and timers their event loop
// without needing a display.
QTEST_GUILESS_MAIN(TestOauthReceiver)
#include "TestOauthReceiver.moc"
