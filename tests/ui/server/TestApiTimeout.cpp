// The inactivity time-out of API calls: a server that accepts the connection and never answers
// fails the call with a Czech message, while a slow server that does answer in time succeeds.
#include <QtTest>

#include <QTcpServer>
#include <QTcpSocket>

#include "fakes/FakeCompanyServer.h"
#include "support/ServerRig.h"
#include "ui/server/ApiClient.h"

using namespace stintbar;
using server::ApiClient;
using server::ApiOptions;
using testing::call;
using testing::settled;

class TestApiTimeout : public QObject {
    Q_OBJECT
private slots:
    void silentServerTimesOut() {
        // Accepts, reads, and never writes a byte.
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        // The accepted sockets are kept open and nobody writes to them, so the client's own timer
        // is the one thing that can end the call.
        std::vector<QTcpSocket*> held;
        connect(&silent, &QTcpServer::newConnection, this, [&] {
            while (QTcpSocket* s = silent.nextPendingConnection()) held.push_back(s);
        });
        ApiClient api("http://127.0.0.1:" + std::to_string(silent.serverPort()), nullptr);
        api.setInactivityTimeoutMs(300);
        ApiOptions options;
        options.method = "POST";
        options.body = nlohmann::json{{"entries", nlohmann::json::array()}};
        options.authenticated = false;
        QElapsedTimer clock;
        clock.start();
        auto outcome = call(api.apiRequest("/api/v1/worklogs", options));
        QVERIFY(settled(outcome, 5000));
        QVERIFY(!outcome->value);
        QVERIFY(!outcome->apiError);
        QCOMPARE(outcome->error, std::optional<std::string>(ApiClient::kTimeoutMessage));
        // The bound sits 50 ms under the 300 ms time-out, to tolerate a timer that fires a little
        // early while still proving that the call waited.
        QVERIFY(clock.elapsed() >= 250);
        // One connection means that the timed-out POST was not sent again.
        QCOMPARE(held.size(), std::size_t(1));
    }

    void serverClosingWithoutAnAnswerIsSaidInCzech() {
        QTcpServer closing;
        QVERIFY(closing.listen(QHostAddress::LocalHost));
        connect(&closing, &QTcpServer::newConnection, this, [&] {
            while (QTcpSocket* s = closing.nextPendingConnection()) {
                // The socket is closed only once request bytes have arrived, so the client sees a
                // connection that ends after sending, not a refused one.
                connect(s, &QTcpSocket::readyRead, s, [s] {
                    s->readAll();
                    s->close();
                    s->deleteLater();
                });
            }
        });
        ApiClient api("http://127.0.0.1:" + std::to_string(closing.serverPort()), nullptr);
        ApiOptions options;
        options.authenticated = false;
        auto outcome = call(api.apiRequest("/api/v1/assignable", options));
        QVERIFY(settled(outcome, 5000));
        QVERIFY(!outcome->apiError);
        QCOMPARE(outcome->error,
                 std::optional<std::string>("Server ukončil spojení dřív, než odpověděl."));
    }

    void slowAnswerInTimeSucceeds() {
        fakes::FakeCompanyServer company;
        company.setApiDelayMs(150);
        ApiClient api(company.baseUrl().toStdString(), nullptr);
        // The answer comes after 150 ms, far inside these 2000 ms, so a slow machine does not turn
        // the case into a time-out.
        api.setInactivityTimeoutMs(2000);
        ApiOptions options;
        options.authenticated = false;
        auto outcome = call(api.apiRequest("/api/v1/assignable", options));
        QVERIFY(settled(outcome, 5000));
        // The fake refuses a call without a session: an answer, not a time-out.
        QVERIFY(outcome->apiError);
        QCOMPARE(outcome->apiError->status(), 401);
        QCOMPARE(ApiClient::kInactivityTimeoutMs, 30000);
    }
};

QTEST_MAIN(TestApiTimeout)
#include "TestApiTimeout.moc"
