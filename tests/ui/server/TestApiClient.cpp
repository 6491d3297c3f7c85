// The API client against the fake company server: URL, headers, body, the one retry after a 401,
// and the error every refused or unreadable answer becomes.
#include <QtTest>

#include <QTcpServer>
#include <QTcpSocket>

#include "support/ServerRig.h"
#include "ui/server/BoundedBody.h"

using namespace stintbar;
using nlohmann::json;
using server::ApiError;
using server::ApiOptions;
using testing::call;
using testing::ServerRig;
using testing::settled;

namespace {

// Runs the API client over real local sockets and checks both what it sends and what it makes of
// the answer. Most tests sign in through a ServerRig, start a request with call, wait with settled
// and then look at three outcomes: a value, an ApiError with status, message and code, or a plain
// error text when no answer came. The rig's company server records the requests, so the tests can
// also count attempts. Very large answers come from a separate small server that writes only as
// fast as the client reads. In this helper a null text means no body, while an empty text is a
// body of no bytes.
std::optional<QByteArray> bodyOf(const QString& text) {
    if (text.isNull()) return std::nullopt;
    return text.toUtf8();
}

// A server that answers every request with a body of `total` bytes inside a JSON text, written
// in chunks as the client takes them: announced with its length, or chunked without one. It
// counts what it managed to write before the client went away.
class StreamingServer : public QObject {
public:
    StreamingServer(qint64 total, bool announced) : m_total(total), m_announced(announced) {
        // Port 0 lets the system choose a free port, so tests do not clash; baseUrl reads the
        // chosen one back.
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = m_server.nextPendingConnection()) serve(s);
        });
    }
    std::string baseUrl() const {
        return "http://127.0.0.1:" + std::to_string(m_server.serverPort());
    }
    // Counts bytes of the JSON text as they are handed to the socket, without the chunk framing.
    // It runs ahead of what the client has read by whatever still sits in buffers.
    qint64 written = 0;

private:
    void serve(QTcpSocket* s) {
        // The request may arrive in pieces, so they are gathered here; the buffer is shared with
        // the handler below and lives as long as that connection.
        auto request = std::make_shared<QByteArray>();
        // The socket is also the context of the handlers below, so they are disconnected when it
        // is deleted.
        connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        connect(s, &QTcpSocket::readyRead, s, [this, s, request] {
            *request += s->readAll();
            // Waits for the blank line that ends the headers. The buffer is cleared afterwards,
            // and the small JSON body of a POST that arrives later holds no blank line, so it does
            // not start a second answer.
            if (!request->contains("\r\n\r\n") || request->isEmpty()) return;
            request->clear();
            QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n";
            // The 8 extra bytes are the JSON around the filler: six for the opening brace, the
            // key, the colon and the quote, two for the closing quote and brace.
            head += m_announced ? "Content-Length: " + QByteArray::number(m_total + 8) + "\r\n"
                                : QByteArray("Transfer-Encoding: chunked\r\n");
            s->write(head + "\r\n");
            send(s, "{\"a\":\"");
            next(s);
            connect(s, &QTcpSocket::bytesWritten, s, [this, s] {
                // Refills only when less than one chunk is waiting. If the client stops reading,
                // bytesWritten stops coming and so does the writing, which keeps 300 MB from
                // piling up in memory and makes the count of written bytes meaningful.
                if (s->bytesToWrite() < kChunk) next(s);
            });
        });
    }
    // Sends one more piece of filler and, after the last piece, the end of the JSON text. How far
    // it has come is kept for the server and not for each connection, so one object gives one full
    // answer.
    void next(QTcpSocket* s) {
        if (m_sent >= m_total) return;
        const qint64 n = std::min(kChunk, m_total - m_sent);
        m_sent += n;
        send(s, QByteArray(n, 'x'));
        if (m_sent >= m_total) {
            send(s, "\"}");
            // A chunked body ends with a chunk of size zero; without it the client would go on
            // waiting.
            if (!m_announced) s->write("0\r\n\r\n");
        }
    }
    void send(QTcpSocket* s, const QByteArray& bytes) {
        written += bytes.size();
        if (m_announced) {
            s->write(bytes);
        } else {
            // Each chunk starts with its length in hexadecimal: the six opening bytes go out under
            // "6", a full piece of filler under "100000".
            s->write(QByteArray::number(bytes.size(), 16) + "\r\n" + bytes + "\r\n");
        }
    }
    // Both the size of a piece and the mark below which the next one is queued, so roughly two of
    // them wait in the socket at most.
    static constexpr qint64 kChunk = 1 << 20;
    QTcpServer m_server;
    qint64 m_total;
    bool m_announced;
    qint64 m_sent = 0;
};

}  // namespace

// Each test builds its own server, so the recorded requests start from nothing and exact counts
// can be expected.
class TestApiClient : public QObject {
    Q_OBJECT
private slots:
    void requestCarriesBaseUrlTokenAndJson() {
        ServerRig rig;
        QVERIFY(rig.signIn());
        // The configured base URL ends in "/": it is trimmed, so no path starts with "//".
        QVERIFY(rig.sign.config().apiBaseUrl.back() == '/');

        auto get = call(rig.api->apiRequest("/api/v1/assignable"));
        QVERIFY(settled(get));
        // Two levels: the outer value says that the call succeeded, the inner one that the answer
        // had a body. The 204 further down has the first without the second.
        QVERIFY(get->value && *get->value);
        QVERIFY((*get->value)->contains("helpdesk"));

        ApiOptions post;
        post.method = "POST";
        post.body = json{{"entries", json::array()}};
        auto sent = call(rig.api->apiRequest("/api/v1/worklogs", post));
        QVERIFY(settled(sent));
        QVERIFY2(sent->value, sent->error.value_or("").c_str());
        QVERIFY(!*sent->value);  // 204: no result

        const auto requests = rig.company().apiRequests();
        QCOMPARE(requests.size(), 2);
        QCOMPARE(requests[0].method, QByteArray("GET"));
        QCOMPARE(requests[0].target, QByteArray("/api/v1/assignable"));
        QCOMPARE(requests[0].header("Authorization"), QByteArray("Bearer session-1"));
        // A request without a body must not announce a content type.
        QVERIFY(requests[0].header("Content-Type").isEmpty());
        QCOMPARE(requests[1].method, QByteArray("POST"));
        QCOMPARE(requests[1].header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(requests[1].header("Authorization"), QByteArray("Bearer session-1"));
        QCOMPARE(requests[1].body, QByteArray(R"({"entries":[]})"));
    }

    void unauthenticatedCallCarriesNoToken() {
        ServerRig rig;
        ApiOptions options;
        options.authenticated = false;
        auto get = call(rig.api->apiRequest("/api/v1/assignable", options));
        QVERIFY(settled(get));
        // No user is signed in, so the 401 is handed straight to the caller instead of starting a
        // sign-in.
        QVERIFY(get->apiError);
        QCOMPARE(get->apiError->status(), 401);
        // No sign-in was started and no retry was made.
        QVERIFY(rig.sign.opened.isEmpty());
        QCOMPARE(rig.company().apiRequests().size(), 1);
        QVERIFY(rig.company().apiRequests()[0].header("Authorization").isEmpty());
    }

    void retryAfter401WithRenewedToken() {
        ServerRig rig;
        QVERIFY(rig.signIn());
        // Only the next call is refused, so the retry can succeed.
        rig.company().rejectNextApiCall();

        auto get = call(rig.api->apiRequest("/api/v1/assignable"));
        QVERIFY(settled(get));
        QVERIFY2(get->value, get->apiError ? get->apiError->what() : "no answer");
        QVERIFY((*get->value)->contains("plan"));
        // The second attempt carried a token renewed silently, without a second browser visit.
        QCOMPARE(rig.company().apiBearerTokens(), QStringList({"session-1", "session-2"}));
        // The one visit is the sign-in at the start of the test.
        QCOMPARE(rig.sign.opened.size(), 1);
    }

    void second401IsTheAnswer() {
        ServerRig rig;
        QVERIFY(rig.signIn());
        // Refuses calls until told otherwise, so the renewed token is turned down as well and the
        // second 401 has to end the matter.
        rig.company().rejectApiCalls(true);

        auto get = call(rig.api->apiRequest("/api/v1/assignable"));
        QVERIFY(settled(get));
        QVERIFY(get->apiError);
        QCOMPARE(get->apiError->status(), 401);
        QCOMPARE(get->apiError->message(), std::string("Unauthorized"));
        QCOMPARE(get->apiError->code(), std::optional<std::string>("invalid_session"));
        // One retry, never a third attempt.
        QCOMPARE(rig.company().apiRequests().size(), 2);
    }

    void refusedAnswers_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("body");  // null: no body at all
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("code");  // null: none

        QTest::newRow("422 detail and code")
            << 422 << R"({"detail":"Den je uzavřen.","code":"day_closed"})"
            << "Den je uzavřen."
            << "day_closed";
        QTest::newRow("422 title only") << 422 << R"({"title":"Unprocessable"})"
                                        << "Unprocessable" << QString();
        QTest::newRow("detail wins over title")
            << 409 << R"({"detail":"Už odesláno.","title":"Conflict"})"
            << "Už odesláno." << QString();
        // Only a text counts as a detail. The list is passed over as a whole, and nothing is
        // picked out of its "msg".
        QTest::newRow("detail not a text falls to title")
            << 422 << R"({"detail":[{"loc":["body"],"msg":"field required"}],"title":"Chyba"})"
            << "Chyba" << QString();
        QTest::newRow("422 not JSON") << 422 << "<html>Bad</html>"
                                      << "HTTP 422" << QString();
        QTest::newRow("403 with detail")
            << 403 << R"({"detail":"Nemáte oprávnění.","code":"forbidden"})"
            << "Nemáte oprávnění."
            << "forbidden";
        // With neither a detail nor a title to show, the message is made from the status.
        QTest::newRow("500 without body") << 500 << QString() << "HTTP 500" << QString();
        QTest::newRow("500 JSON array") << 500 << "[1,2]"
                                        << "HTTP 500" << QString();
        QTest::newRow("code not a text") << 400 << R"({"code":7})"
                                         << "HTTP 400" << QString();
        // A 600 kB answer: a field shown as text once was written out recursively.
        QTest::newRow("detail nested 300,000 deep")
            << 403 << "{\"detail\":" + QString(300000, '[') + QString(300000, ']') + "}"
            << "HTTP 403" << QString();
        // The fields are judged one by one: the unusable detail does not cost the code.
        QTest::newRow("detail an object") << 403 << R"({"detail":{"a":[1]},"code":"x"})"
                                          << "HTTP 403"
                                          << "x";
    }
    void refusedAnswers() {
        QFETCH(int, status);
        QFETCH(QString, body);
        QFETCH(QString, message);
        QFETCH(QString, code);
        ServerRig rig;
        QVERIFY(rig.signIn());
        rig.company().failApi(status, bodyOf(body));

        auto get = call(rig.api->apiRequest("/api/v1/assignable"));
        QVERIFY(settled(get));
        QVERIFY(get->apiError);
        QCOMPARE(get->apiError->status(), status);
        QCOMPARE(QString::fromStdString(get->apiError->message()), message);
        // QString() in a row means that no code is expected, which is different from an empty
        // code.
        QCOMPARE(get->apiError->code(), code.isNull()
                                            ? std::optional<std::string>()
                                            : std::optional<std::string>(code.toStdString()));
        QCOMPARE(std::string(ApiError::kName), std::string("ApiError"));
        // No row uses 401, and other refusals are not repeated, so there is exactly one request.
        QCOMPARE(rig.company().apiRequests().size(), 1);
    }

    void successThatIsNotJson() {
        ServerRig rig;
        QVERIFY(rig.signIn());
        rig.company().failApi(200, QByteArray("<html>Údržba</html>"), "text/html");
        auto get = call(rig.api->apiRequest("/api/v1/assignable"));
        QVERIFY(settled(get));
        QVERIFY(get->apiError);
        // The error keeps the real status, so a caller cannot tell failure from the status alone.
        QCOMPARE(get->apiError->status(), 200);
        QCOMPARE(get->apiError->message(), std::string(ApiError::kInvalidAnswerMessage));
        QCOMPARE(get->apiError->code(), std::optional<std::string>(ApiError::kInvalidAnswerCode));
    }

    void successNestedTooDeeplyIsUnreadable() {
        ServerRig rig;
        QVERIFY(rig.signIn());
        // The brackets balance, so this is well-formed JSON; it is the depth alone that must be
        // refused, before anything walks it recursively.
        rig.company().failApi(200, QByteArray(300000, '[') + QByteArray(300000, ']'));
        auto get = call(rig.api->apiRequest("/api/v1/assignable"));
        QVERIFY(settled(get));
        QVERIFY(get->apiError);
        QCOMPARE(get->apiError->message(), std::string(ApiError::kInvalidAnswerMessage));
    }

    // An answer is read as it arrives and given up past 16 MiB, so a server that sends 300 MB
    // (or never stops) costs the program at most that much: a call that reads the answer fails
    // in Czech, a call that does not (sending worklogs) keeps the server's success, so accepted
    // time is never sent twice.
    void answerPastTheBound_data() {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("announced");
        QTest::addColumn<bool>("readsAnswer");
        QTest::addColumn<bool>("fails");
        // The rows are counted from the client's own limit, so they follow it if it changes.
        const qint64 bound = server::kMaxAnswerBytes;
        QTest::newRow("300 MB announced") << qint64(300'000'000) << true << true << true;
        QTest::newRow("300 MB without a length") << qint64(300'000'000) << false << true << true;
        // With the 8 bytes of JSON around it the answer is one byte over the limit; in the next
        // row it is exactly at the limit and must still be read.
        QTest::newRow("just past the bound") << bound - 7 << false << true << true;
        QTest::newRow("at the bound") << bound - 8 << false << true << false;
        QTest::newRow("300 MB after a send that was accepted")
            << qint64(300'000'000) << false << false << false;
    }
    void answerPastTheBound() {
        QFETCH(qint64, size);
        QFETCH(bool, announced);
        QFETCH(bool, readsAnswer);
        QFETCH(bool, fails);
        StreamingServer big(size, announced);
        // There is no sign-in behind this client, so the requests below have to be marked as
        // unauthenticated.
        server::ApiClient client(big.baseUrl(), nullptr);
        ApiOptions options;
        options.authenticated = false;
        if (readsAnswer) {
            auto get = call(client.apiRequest("/api/v1/assignable", options));
            // A longer limit than the default, as hundreds of megabytes may be on offer.
            QVERIFY(settled(get, 60000));
            if (fails) {
                QVERIFY(get->apiError);
                QCOMPARE(get->apiError->status(), 200);
                QCOMPARE(get->apiError->message(), std::string(server::kAnswerTooLargeMessage));
            } else {
                QVERIFY2(get->value, get->error.value_or("").c_str());
                // Taken by reference to avoid copying a text of about 16 MiB. Its length shows
                // that nothing was cut off.
                QCOMPARE(qint64((**get->value)["a"].get_ref<const std::string&>().size()), size);
            }
        } else {
            options.method = "POST";
            options.body = json{{"entries", json::array()}};
            // send hands back the status together with a mark that the body was given up, where
            // apiRequest would turn the same answer into an error.
            auto sent = call(client.send("/api/v1/worklogs", options));
            QVERIFY(settled(sent, 60000));
            QVERIFY2(sent->value, sent->error.value_or("").c_str());
            QCOMPARE(sent->value->status, 200);
            QVERIFY(sent->value->bodyTooLarge);
        }
        qInfo("the server wrote %lld of %lld bytes", big.written, size + 8);
        // The limit is well above 16 MiB because the count includes bytes still in socket buffers,
        // yet far below 300 MB, so it shows that the client stopped reading. The row that reads to
        // the end is left out.
        if (fails || !readsAnswer) QVERIFY(big.written < 64 * 1024 * 1024);
    }

    void networkFailureIsSaidInCzech() {
        ServerRig rig;
        QVERIFY(rig.signIn());
        // A port that nothing listens on any more.
        quint16 closed = 0;
        {
            // The probe is given a free port and releases it at the end of this block, so the
            // connection below is refused at once instead of running into a timeout.
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
            closed = probe.serverPort();
        }
        server::ApiClient offline("http://127.0.0.1:" + std::to_string(closed), rig.auth.get());
        auto get = call(offline.apiRequest("/api/v1/assignable"));
        QVERIFY(settled(get));
        // No HTTP answer came, so there is no status to report and only the plain text is set.
        QVERIFY(!get->apiError);
        QCOMPARE(get->error,
                 std::optional<std::string>("Server odmítl spojení. Zkus to prosím později."));
        // The client was signed in and may hold tokens, so the text shown to the user is searched
        // for each secret value.
        for (const QString& secret : rig.sign.secretValues())
            QVERIFY(!QString::fromStdString(*get->error).contains(secret));
    }

    void encodeUriComponent_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("encoded");
        QTest::newRow("plain") << "T124720"
                               << "T124720";
        QTest::newRow("slash and space") << "T1/2 3"
                                         << "T1%2F2%203";
        // The percent sign is encoded too, as %25; otherwise decoding would read it as the start
        // of an escape.
        QTest::newRow("reserved") << "a?b#c&d=e+f%"
                                  << "a%3Fb%23c%26d%3De%2Bf%25";
        // These marks stay as they are, as in JavaScript's function of the same name.
        QTest::newRow("kept marks") << "-_.!~*'()"
                                    << "-_.!~*'()";
        // Encoding works on UTF-8 bytes, so one letter can give two escapes: "ě" is C4 9B.
        QTest::newRow("UTF-8") << "Tě"
                               << "T%C4%9B";
    }
    void encodeUriComponent() {
        QFETCH(QString, text);
        QFETCH(QString, encoded);
        QCOMPARE(QString::fromStdString(server::encodeUriComponent(text.toStdString())), encoded);
    }
};

// The sockets on both sides run in this one process and need the application's event loop.
QTEST_MAIN(TestApiClient)
#include "TestApiClient.moc"
