// The sign-in receiver commands: the registry per port, the browser's visit and its answer,
// cancel, the deadline and a silent local client, over real sockets on 127.0.0.1.
#include <QtTest>

#include <QTcpSocket>
#include <QRegularExpression>

#include <arpa/inet.h>
#include <grp.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "host/HostCommands.h"
#include "host/oauth/OauthCommands.h"
#include "host/oauth/PeerOwner.h"
#include "host/oauth/SignInPage.h"
#include "support/RecordingOpener.h"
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

// The length is the byte count of the UTF-8 page, so a letter such as "ř" adds two. Tests compare
// the complete answer, header order included, and any change in the receiver's headers has to be
// repeated here.
QByteArray expectedAnswer() {
    return "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
           QByteArray::number(kPage.size()) + "\r\nConnection: close\r\n\r\n" + kPage;
}

// Gives a test its own command table and OAuth host, so ports, flags and limits do not leak from
// one test into the next. The limits have to be set before construction, because the host takes
// them in its constructor.
struct Fixture {
    explicit Fixture(OauthLimits limits = {}) : oauth(limits) { oauth.registerCommands(commands); }

    // Waits for the command and returns the port it answered with. A listening socket never has
    // port 0, so 0 stands for a failed or unanswered command.
    std::uint16_t listen() {
        auto a = startCall(commands, "oauth_listen");
        if (!a->wait() || !a->answer.ok) return 0;
        return a->answer.value.get<std::uint16_t>();
    }
    // Returns without waiting, so a test can act as the browser while the command is pending. The
    // caller looks at done for an immediate answer or calls wait() for a later one.
    std::shared_ptr<testing::PendingAnswer> redirect(std::uint16_t port) {
        return startCall(commands, "oauth_redirect", {{"port", port}});
    }
    // Cancel has to answer before startCall returns, with success and a null value, even for a
    // port that was never opened. A failing QVERIFY leaves just this helper: the test is marked as
    // failed, but its body goes on.
    void cancel(std::uint16_t port) {
        auto a = startCall(commands, "oauth_cancel", {{"port", port}});
        QVERIFY(a->done && a->answer.ok && a->answer.value.is_null());
    }

    // Declared before oauth because the constructor registers into it. Members are destroyed in
    // reverse order, so the host ends its receivers while the command table still exists.
    host::HostCommands commands;
    OauthHost oauth;
};

// Sends `request` and reads the answer until the receiver closes the connection.
QByteArray visit(std::uint16_t port, const QByteArray& request) {
    // The waitFor calls block this thread without running its event loop, so the answer has to
    // come from a receiver that works on another thread.
    QTcpSocket s;
    s.connectToHost(QHostAddress::LocalHost, port);
    // This text matches no HTTP answer, so a refused connection shows up as a readable difference
    // in the caller's comparison.
    if (!s.waitForConnected(3000)) return "<no connection>";
    s.write(request);
    s.waitForBytesWritten(3000);
    QByteArray answer;
    // Ends when the receiver closes the connection or when 3 s pass without new data. An answer
    // whose connection stays open is therefore still returned, but late.
    while (s.state() == QAbstractSocket::ConnectedState && s.waitForReadyRead(3000))
        answer += s.readAll();
    // Bytes that came together with the close are still in the socket's buffer after the loop has
    // ended, and would be lost without this read.
    answer += s.readAll();
    return answer;
}

// The kernel completes the handshake for a listening socket by itself, so true means that the port
// is open, not that a receiver took the connection. Tests call it to show that a port has been
// closed.
bool accepts(std::uint16_t port) {
    QTcpSocket s;
    s.connectToHost(QHostAddress::LocalHost, port);
    return s.waitForConnected(1000);
}

}  // namespace

// Qt Test runs each private slot as a test and feeds it the rows of the slot with the same name
// plus _data. Tests that need a host build their own Fixture, so their order does not matter.
class TestOauthReceiver : public QObject {
    Q_OBJECT
private slots:
    void visitAnswersItsRequestTarget_data() {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<QString>("target");
        QTest::newRow("browser redirect")
            << QByteArray(
                   "GET /callback?state=abc&code=xyz HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                   "User-Agent: Test\r\nAccept: text/html\r\n\r\n")
            << "/callback?state=abc&code=xyz";
        QTest::newRow("without a query")
            << QByteArray("GET /callback HTTP/1.0\r\n\r\n") << "/callback";
        // The pieces are split at runs of spaces and tabs, and leading ones are skipped, so the
        // target is still the second piece. No blank line follows, so the answer must come after
        // the request line alone.
        QTest::newRow("runs of whitespace")
            << QByteArray("  GET \t /callback?a=1   HTTP/1.1\r\n") << "/callback?a=1";
        // Without a line feed the receiver cannot know that the line is complete until the stream
        // ends, so the test shuts down its sending side for this row.
        QTest::newRow("line without LF, then the end of the stream")
            << QByteArray("GET /callback?late=1 HTTP/1.1") << "/callback?late=1";
        // The target carries the raw bytes C5 99, not a percent escape, and must come back as the
        // single letter "ř".
        QTest::newRow("utf-8 target") << QByteArray("GET /callback?n=\xC5\x99 HTTP/1.1\r\n")
                                      << QString::fromUtf8("/callback?n=\xC5\x99");
    }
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
        // The end of the stream ends the line; the client keeps its socket (one that let go of
        // it can no longer be told apart from another user's) and reads the answer.
        if (!request.endsWith('\n')) ::shutdown(int(s.socketDescriptor()), SHUT_WR);
        QByteArray answer;
        // The loop runs until the receiver has closed the connection, or gives up after 3 s of
        // silence. What arrived with the close is picked up by the read below it.
        while (s.state() != QAbstractSocket::UnconnectedState && s.waitForReadyRead(3000))
            answer += s.readAll();
        answer += s.readAll();

        QVERIFY(waiting->wait());
        QVERIFY2(waiting->answer.ok, waiting->answer.error.c_str());
        QCOMPARE(QString::fromStdString(waiting->answer.value.get<std::string>()), target);
        QCOMPARE(answer, expectedAnswer());
        // Checked straight after the answer, without a delay: the flag must be gone and the socket
        // closed before the command answers, or this would fail now and then.
        QVERIFY(!f.oauth.state().hasListener(port));
        QVERIFY(!f.oauth.state().flag(port));
        QVERIFY(!accepts(port));
    }

    // Only the browser's return from the consent page ends the wait: anything else a local
    // program sends is told 404 (or nothing, when it left already) and the browser still gets in.
    void wrongRequestDoesNotEndTheWait_data() {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<bool>("closesAtOnce");
        QTest::newRow("site icon") << QByteArray("GET /favicon.ico HTTP/1.1\r\n\r\n") << false;
        // The path and query are right here and only the method differs, so a check of the target
        // alone would let this row through.
        QTest::newRow("another method")
            << QByteArray("POST /callback?state=s&code=x HTTP/1.1\r\n\r\n") << false;
        // Begins with the right path, so a plain prefix comparison would take it for the browser's
        // return.
        QTest::newRow("a longer path")
            << QByteArray("GET /callbackx?state=s&code=x HTTP/1.1\r\n\r\n") << false;
        QTest::newRow("a path below it")
            << QByteArray("GET /callback/x?state=s HTTP/1.1\r\n\r\n") << false;
        QTest::newRow("one piece only") << QByteArray("GET\r\n") << false;
        QTest::newRow("empty line") << QByteArray("\r\n") << false;
        // FF and FE never occur in UTF-8. The path is right, but a target that cannot be decoded
        // has to be refused, not passed on in altered form.
        QTest::newRow("not utf-8")
            << QByteArray("GET /callback?x=\xFF\xFE HTTP/1.1\r\n\r\n") << false;
        QTest::newRow("closed without a word") << QByteArray() << true;
    }
    void wrongRequestDoesNotEndTheWait() {
        QFETCH(QByteArray, request);
        QFETCH(bool, closesAtOnce);
        Fixture f;
        const auto port = f.listen();
        auto waiting = f.redirect(port);
        // The socket goes out of scope right after connecting, so the receiver sees a connection
        // that ends with no bytes at all. There is no answer to compare in this case.
        if (closesAtOnce) {
            QTcpSocket s;
            s.connectToHost(QHostAddress::LocalHost, port);
            QVERIFY(s.waitForConnected(3000));
        } else {
            QCOMPARE(visit(port, request),
                     QByteArray("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n"
                                "Connection: close\r\n\r\n"));
        }
        QTest::qWait(300);  // a wrong answer would have arrived by now
        QVERIFY(!waiting->done);

        // The same pending command must now complete, and with this request's target, which shows
        // that nothing of the earlier visit was kept.
        QCOMPARE(visit(port, "GET /callback?state=s&code=c HTTP/1.1\r\n\r\n"), expectedAnswer());
        QVERIFY(waiting->wait());
        QVERIFY2(waiting->answer.ok, waiting->answer.error.c_str());
        QCOMPARE(waiting->answer.value.get<std::string>(), std::string("/callback?state=s&code=c"));
    }

    // Another local user's program (a second account on the machine, which can read every
    // process's command line) gets no answer at all, and the wait goes on for the user's browser.
    void otherUsersConnectionIsAnsweredWithNothing() {
        // Changing to another user id needs root, so an ordinary test run skips this case and does
        // not count it as failed.
        if (::geteuid() != 0) QSKIP("only root can connect as another user");
        const passwd* nobody = ::getpwnam("nobody");
        const uid_t other = nobody ? nobody->pw_uid : 65534;
        const gid_t otherGroup = nobody ? nobody->pw_gid : 65534;
        Fixture f;
        const auto port = f.listen();
        auto waiting = f.redirect(port);

        // The child reports through this pipe how many bytes it received, since its memory is
        // separate from the test's after the fork.
        int result[2];
        QVERIFY(::pipe(result) == 0);
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            // Only system calls from here on: the test process has other threads.
            ::close(result[0]);
            // Stays -1 if the change of user or the connection fails, becomes 0 once connected,
            // and then grows by the bytes received. A child that never got through can thus not
            // pass for one that got no answer.
            long got = -1;
            // The order matters: after setuid the process is no longer root and could not drop its
            // groups or change its group id.
            if (::setgroups(0, nullptr) == 0 && ::setgid(otherGroup) == 0 && ::setuid(other) == 0) {
                const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
                sockaddr_in to{};
                to.sin_family = AF_INET;
                to.sin_port = htons(port);
                to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
                if (::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0) {
                    // The array includes the closing zero byte, which the send leaves out. The
                    // request would be a valid return from the consent page, so the sender's user
                    // is the only reason to refuse it.
                    const char request[] = "GET /callback?state=s&code=foreign HTTP/1.1\r\n\r\n";
                    ::send(fd, request, sizeof request - 1, MSG_NOSIGNAL);
                    got = 0;
                    char buffer[512];
                    ssize_t n;
                    while ((n = ::recv(fd, buffer, sizeof buffer, 0)) > 0) got += n;
                }
            }
            ::write(result[1], &got, sizeof got);
            ::_exit(0);
        }
        ::close(result[1]);
        // -2 differs from all the values the child can report. The parent has closed its own
        // writing end by now, so if the child dies early the read returns 0 and the comparison
        // fails, where it would otherwise block forever.
        long got = -2;
        QCOMPARE(::read(result[0], &got, sizeof got), ssize_t(sizeof got));
        ::close(result[0]);
        ::waitpid(child, nullptr, 0);
        QCOMPARE(got, 0L);  // connected, and not one byte came back
        QTest::qWait(300);
        QVERIFY(!waiting->done);

        QCOMPARE(visit(port, "GET /callback?state=s&code=own HTTP/1.1\r\n\r\n"), expectedAnswer());
        QVERIFY(waiting->wait());
        QCOMPARE(waiting->answer.value.get<std::string>(),
                 std::string("/callback?state=s&code=own"));
    }

    // The peer's end is the entry whose local address is the peer's and whose remote address is
    // the receiver's; the remains of a closed socket (no inode) belong to nobody.
    void ownerInTcpTable_data() {
        QTest::addColumn<QByteArray>("row");
        QTest::addColumn<int>("owner");  // -1: none
        const QByteArray head =
            "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  "
            "timeout inode\n";
        QTest::newRow("the peer's end") << head +
                                               "   0: 0100007F:C350 0100007F:1F90 01 "
                                               "00000000:00000000 00:00000000 00000000  1000 "
                                               "       0 4242 1 0000000000000000 20 4 30 10 -1\n"
                                        << 1000;
        // Both addresses are present but swapped. Matching them in either order would return 1000,
        // the receiver's own user, and so let a foreign peer pass as that user.
        QTest::newRow("the receiver's own end only")
            << head +
                   "   1: 0100007F:1F90 0100007F:C350 01 00000000:00000000 00:00000000 "
                   "00000000  1000        0 4243 1\n"
            << -1;
        // The addresses match and the uid column reads 0, but so does the inode. Without the inode
        // check this row would name root as the owner.
        QTest::newRow("a closed socket's remains")
            << head +
                   "   2: 0100007F:C350 0100007F:1F90 06 00000000:00000000 03:00000F9E "
                   "00000000     0        0 0 3\n"
            << -1;
        // The lookup below uses upper-case digits, so the comparison must ignore case. The missing
        // line feed checks that the last row is read to its end.
        QTest::newRow("lower-case digits, last line without LF")
            << head +
                   "   3: 0100007f:c350 0100007f:1f90 01 00000000:00000000 00:00000000 "
                   "00000000  33        0 77 1"
            << 33;
    }
    void ownerInTcpTable() {
        QFETCH(QByteArray, row);
        QFETCH(int, owner);
        const auto found =
            host::oauth::ownerInTcpTable(row.toStdString(), "0100007F:C350", "0100007F:1F90");
        // An empty result becomes -1, which keeps "no owner" apart from uid 0.
        QCOMPARE(found ? int(*found) : -1, owner);
    }

    // The consent page's address carries the state, the challenge and the port: the opener (and
    // so the browser's command line) gets only the receiver's start address, and the receiver,
    // which serves the user's own programs alone, sends the browser on from there.
    void consentPageIsReachedThroughTheReceiver() {
        Fixture f;
        testing::RecordingOpener browser;
        host::oauth::SignInPageOpener opener(browser, &f.oauth);
        const auto port = f.listen();
        auto waiting = f.redirect(port);
        const QString url =
            "https://accounts.example/auth?client_id=c&redirect_uri=http%3A%2F%2F"
            "127.0.0.1%3A" +
            QString::number(port) + "%2Fcallback&code_challenge=CHALLENGE&state=STATE";
        // open() returns an error text or nothing, so nullopt means that the address was handed
        // on.
        QCOMPARE(opener.open(url), std::nullopt);

        QCOMPARE(browser.opened.size(), 1);
        const QString start = browser.opened.first();
        // Anchored at both ends, so no piece of the consent address can trail behind the start
        // address. The first capture is the path with its 32 hex digits, used for the visits
        // below.
        const QRegularExpression shape("^http://127\\.0\\.0\\.1:" + QString::number(port) +
                                       "(/start/[0-9a-f]{32})$");
        const auto match = shape.match(start);
        QVERIFY2(match.hasMatch(), qPrintable(start));
        const QByteArray path = match.captured(1).toUtf8();
        const QByteArray onward = "HTTP/1.1 303 See Other\r\nLocation: " + url.toUtf8() +
                                  "\r\nCache-Control: no-store\r\nContent-Length: 0\r\n"
                                  "Connection: close\r\n\r\n";
        // As often as the browser comes; a guessed path is not it.
        QCOMPARE(visit(port, "GET " + path + " HTTP/1.1\r\n\r\n"), onward);
        QCOMPARE(visit(port, "GET " + path + " HTTP/1.1\r\n\r\n"), onward);
        // The first 22 characters are exactly "HTTP/1.1 404 Not Found", so the headers after the
        // status line do not matter here.
        QCOMPARE(visit(port, "GET /start/0123 HTTP/1.1\r\n\r\n").left(22),
                 QByteArray("HTTP/1.1 404 Not Found"));
        // Two visits to the start path and a wrong guess have been answered by now, and none of
        // them may end the wait.
        QVERIFY(!waiting->done);

        QCOMPARE(visit(port, "GET /callback?state=STATE&code=c HTTP/1.1\r\n\r\n"),
                 expectedAnswer());
        QVERIFY(waiting->wait());
        QCOMPARE(waiting->answer.value.get<std::string>(),
                 std::string("/callback?state=STATE&code=c"));
        // The stored consent address carries the state and the challenge, so it must not outlive
        // the sign-in it belongs to.
        QVERIFY(!f.oauth.consentPage(port));
    }

    // A consent page whose receiver is not open goes nowhere: its address would be on a command
    // line for nothing. Every other address goes to the opener as it is.
    void otherAddressesReachTheOpenerUnchanged_data() {
        // PORT in a row is replaced with the port of a receiver that is really open. The rows that
        // use it therefore differ from a consent page only in the path or the host.
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("opened");
        QTest::newRow("a web page") << "https://kartex.example/request/T1?x=1" << true;
        // Port 1 has no entry in this fixture's host, so the opener must return an error and start
        // nothing.
        QTest::newRow("a receiver that is not open")
            << "https://accounts.example/auth?redirect_uri=http%3A%2F%2F127.0.0.1%3A1%2Fcallback"
            << false;
        QTest::newRow("another redirect path")
            << "https://accounts.example/auth?redirect_uri=http%3A%2F%2F127.0.0.1%3APORT%2Fother"
            << true;
        QTest::newRow("another host")
            << "https://accounts.example/"
               "auth?redirect_uri=http%3A%2F%2Fexample.cz%3APORT%2Fcallback"
            << true;
        QTest::newRow("a link into Kartex") << "kartex://T1" << true;
    }
    void otherAddressesReachTheOpenerUnchanged() {
        QFETCH(QString, url);
        QFETCH(bool, opened);
        Fixture f;
        testing::RecordingOpener browser;
        host::oauth::SignInPageOpener opener(browser, &f.oauth);
        const auto port = f.listen();
        url.replace("PORT", QString::number(port));
        // A returned value is an error, hence the negation. The next comparison also shows that a
        // refused address never reached the browser.
        QCOMPARE(opener.open(url).has_value(), !opened);
        QCOMPARE(browser.opened, opened ? QStringList{url} : QStringList());
    }

    void portsHaveTheirOwnEntries() {
        Fixture f;
        const auto a = f.listen();
        const auto b = f.listen();
        QVERIFY(a != 0 && b != 0 && a != b);
        // listening: socket and a lowered flag per port
        for (auto p : {a, b}) {
            QVERIFY(f.oauth.state().hasListener(p));
            QVERIFY(f.oauth.state().flag(p) && !f.oauth.state().flag(p)->load());
        }

        // cancelled before start: socket closed, the raised flag stays; a redirect finds nothing
        f.cancel(a);
        QVERIFY(!f.oauth.state().hasListener(a));
        QVERIFY(f.oauth.state().flag(a) && f.oauth.state().flag(a)->load());
        QVERIFY(!accepts(a));
        auto late = f.redirect(a);
        // The answer must be there without waiting, because no receiver is started for a cancelled
        // port.
        QVERIFY(late->done);
        QCOMPARE(late->answer.error, std::string("no pending oauth listener"));
        QVERIFY(f.oauth.state().flag(a));

        // waiting: the flag only; a second redirect for the port answers at once
        auto waiting = f.redirect(b);
        // The redirect takes the socket out of the registry for its receiver. That is why a second
        // redirect finds no listener and cannot disturb the first, while the flag stays behind for
        // cancel to raise.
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
        QCOMPARE(f.redirect(1)->answer.error, std::string("no pending oauth listener"));
    }

    // Puts a socket into the registry without its flag, a state that oauth_listen does not
    // produce. The redirect takes the socket out first and then misses the flag, so it must close
    // the socket as well as report the error.
    void listenerWithoutFlagIsClosed() {
        Fixture f;
        auto opened = host::oauth::LoopbackSocket::listenOnLoopback();
        auto& socket = std::get<host::oauth::LoopbackSocket>(opened);
        // The port has to be read before the socket is moved into the registry two steps below,
        // since socket is then left moved from.
        const auto port = std::get<std::uint16_t>(socket.localPort());
        f.oauth.state().putListener(port, std::move(socket));
        auto a = f.redirect(port);
        QVERIFY(a->done);
        QCOMPARE(a->answer.error, std::string("no pending oauth flag"));
        QVERIFY(!f.oauth.state().hasListener(port));
        QVERIFY(!accepts(port));
    }

    void cancelEndsTheWaitWithinAPass() {
        Fixture f;
        const auto a = f.listen();
        const auto b = f.listen();
        auto waitA = f.redirect(a);
        auto waitB = f.redirect(b);
        // Without this pause the cancel could come before the receivers have started and would not
        // test a running wait.
        QTest::qWait(400);  // both receivers are in their polling loop

        QElapsedTimer sinceCancel;
        sinceCancel.start();
        f.cancel(a);
        QVERIFY(waitA->wait());
        const qint64 ms = sinceCancel.elapsed();
        qInfo("oauth_cancel answered the waiting oauth_redirect after %lld ms", ms);
        QCOMPARE(waitA->answer.error, std::string("canceled"));
        QVERIFY2(ms < 1000, "the cancel is noticed within one pass of the receiver");
        QVERIFY(!f.oauth.state().flag(a));
        QVERIFY(!accepts(a));

        // the other port is still waiting and completes
        QVERIFY(!waitB->done);
        // Port b completes normally after a was cancelled, which shows that each port has a flag
        // of its own.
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
        // The lower bound catches a receiver that gives up early. The error text alone would not
        // show that.
        QVERIFY(waiting->answeredAfterMs >= 500);
        QVERIFY(!f.oauth.state().flag(port));
        QVERIFY(!accepts(port));
    }

    void silentClientDoesNotHoldTheReceiver() {
        OauthLimits limits;
        limits.requestLineTimeout = 600ms;
        Fixture f(limits);
        const auto port = f.listen();
        auto waiting = f.redirect(port);

        QTcpSocket silent;
        silent.connectToHost(QHostAddress::LocalHost, port);
        QVERIFY(silent.waitForConnected(3000));
        QTest::qWait(200);  // the receiver is now reading the silent connection

        // Comes about 200 ms after the silent connection, well within its 600 ms, so the receiver
        // is still holding that one when the browser connects.
        const QByteArray answer = visit(port, "GET /callback?state=s&code=c HTTP/1.1\r\n\r\n");
        QCOMPARE(answer, expectedAnswer());
        QVERIFY(waiting->wait());
        QVERIFY(waiting->answer.ok);
        QCOMPARE(waiting->answer.value.get<std::string>(), std::string("/callback?state=s&code=c"));
        // Runs the event loop until the socket has noticed the receiver's close, as its state does
        // not change while nothing processes its events.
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
        QTest::qWait(700);
        // At 700 ms the silent client is well past its 300 ms, and the deadline is still about 800
        // ms away. Its timeout must cost that client its connection without ending the wait.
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
        std::vector<std::unique_ptr<QTcpSocket>> silent;
        QTimer stream;
        // The timer fires only while the event loop runs, which wait() has to do. The sockets stay
        // in the vector, so their connections are not closed from this side during the wait.
        connect(&stream, &QTimer::timeout, [&] {
            silent.push_back(std::make_unique<QTcpSocket>());
            silent.back()->connectToHost(QHostAddress::LocalHost, port);
        });
        stream.start(100);
        QVERIFY(waiting->wait(10000));
        stream.stop();
        qInfo("the receiver ended %lld ms after it started, its deadline at 1500 ms",
              waiting->answeredAfterMs);
        QCOMPARE(QString::fromStdString(waiting->answer.error),
                 QString("Přihlášení vypršelo (nepřišlo přesměrování)."));
        QVERIFY(waiting->answeredAfterMs >= 1500);
        // One connection every 100 ms makes about 15 before the deadline. If a new connection
        // pushed the deadline back, the wait would run past this bound; the count of at least 10
        // below shows that the stream was really flowing.
        QVERIFY(waiting->answeredAfterMs < 2500);
        QVERIFY(silent.size() >= 10);
    }

    void browserIsServedWhileSilentConnectionsAreOpen() {
        Fixture f;  // a silent connection may stay for the full 10 s
        const auto port = f.listen();
        auto waiting = f.redirect(port);
        std::vector<std::unique_ptr<QTcpSocket>> silent;
        // Serving connections one after another would keep the browser behind three silent ones
        // for up to 30 s, so the 1000 ms limit below passes only if they are read side by side.
        for (int i = 0; i < 3; ++i) {
            silent.push_back(std::make_unique<QTcpSocket>());
            silent.back()->connectToHost(QHostAddress::LocalHost, port);
            QVERIFY(silent.back()->waitForConnected(3000));
        }
        QTest::qWait(300);  // all three are being read
        QElapsedTimer t;
        t.start();
        const QByteArray answer = visit(port, "GET /callback?state=s&code=c HTTP/1.1\r\n\r\n");
        qInfo("the browser had its page %lld ms after it connected", t.elapsed());
        QCOMPARE(answer, expectedAnswer());
        QVERIFY(t.elapsed() < 1000);
        QVERIFY(waiting->wait());
        QCOMPARE(waiting->answer.value.get<std::string>(), std::string("/callback?state=s&code=c"));
    }

    // The clock starts just before the inner block ends, so it measures the Fixture's destructor.
    // The receiver is still waiting with the default limits, and the host must stop it without
    // sitting out the deadline. The pending answer is declared outside so that it outlives the
    // host.
    void endingTheHostEndsItsReceivers() {
        QElapsedTimer t;
        std::shared_ptr<testing::PendingAnswer> waiting;
        {
            Fixture f;
            const auto port = f.listen();
            waiting = f.redirect(port);
            QTest::qWait(200);
            t.start();
        }
        QVERIFY(t.elapsed() < 2000);
    }
};

// Builds a QCoreApplication, which gives sockets and timers their event loop without needing a
// display. The moc output is included below because the Q_OBJECT class is defined in this source
// and not in a header.
QTEST_GUILESS_MAIN(TestOauthReceiver)
#include "TestOauthReceiver.moc"
