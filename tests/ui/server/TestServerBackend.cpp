// The server backend end to end against the fake company server: worklogs as the exact JSON the
// server receives, assignable lists and lookups with their bad shapes, and the backend choice.
#include <QtTest>

#include <QTcpServer>

#include "fakes/HttpServer.h"
#include "support/ServerRig.h"
#include "ui/server/StubBackend.h"

using namespace stintbar;
using nlohmann::json;
using server::ApiError;
using server::AssignableList;
using server::SubRequirement;
using server::WorklogEntry;
using testing::call;
using testing::ServerRig;
using testing::settled;

// Most tests follow one pattern: sign in, prepare the company server's answer, start a backend
// call with call(), wait for it with settled(), then check both the result and what the server
// received.
class TestServerBackend : public QObject {
    Q_OBJECT
private slots:
    // Compares the body as raw text, not as parsed JSON. The keys come out in alphabetical order
    // (note, perDay, tno) because nlohmann::json keeps object members sorted by default.
    void submitSendsTheExactBody() {
        ServerRig rig;
        QVERIFY(rig.signIn());
        // Three cases for the note: text with blanks around it, blanks only, and empty. The number
        // after the days is the total, 3600 + 1800.5 = 5400.5 in the first entry, and it must not
        // appear in the body.
        std::vector<WorklogEntry> entries = {
            {"T124720",
             {{"2026-12-14", 3600}, {"2026-12-15", 1800.5}},
             5400.5,
             "  Oprava tisku \n"},
            {"T124731", {{"2026-12-15", 0.25}}, 0.25, "   "},
            {"T124738", {{"2026-12-13", 28800}}, 28800, ""},
        };
        // The call runs on while the event loop turns, so nothing in the result may be read before
        // settled() has returned true.
        auto sent = call(rig.backend->submit(entries));
        QVERIFY(settled(sent));
        QVERIFY2(sent->value, sent->apiError ? sent->apiError->what() : "failed");

        const auto posts = rig.company().server().requestsTo("/api/v1/worklogs");
        // Checked before posts[0] is used, because a failed QCOMPARE leaves the test at once.
        QCOMPARE(posts.size(), 1);
        QCOMPARE(posts[0].method, QByteArray("POST"));
        QCOMPARE(posts[0].header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(posts[0].header("Authorization"), QByteArray("Bearer session-1"));
        // The note only when it has text, trimmed; whole seconds as integers; no total.
        QCOMPARE(
            QString::fromUtf8(posts[0].body),
            QString::fromUtf8(
                R"({"entries":[)"
                R"({"note":"Oprava tisku","perDay":{"2026-12-14":3600,"2026-12-15":1800.5},"tno":"T124720"},)"
                R"({"perDay":{"2026-12-15":0.25},"tno":"T124731"},)"
                R"({"perDay":{"2026-12-13":28800},"tno":"T124738"}]})"));
    }

    // A server that stores the worklogs and then closes the connection without an answer gets
    // the POST once (the network layer must not send it again on its own), and the outcome is
    // uncertain, not a failure; the same submission sent again with its key is stored once.
    void closedAfterStoringIsPostedOnceAndUncertain() {
        ServerRig rig;
        QVERIFY(rig.signIn());
        rig.company().closeAfterStoringWorklogs(true);
        const std::vector<WorklogEntry> entries = {{"T500", {{"2026-12-15", 36006}}, 36006, ""}};
        // The second argument is the key of this submission. It travels in the Idempotency-Key
        // header, not in the body.
        auto sent = call(rig.backend->submit(entries, "7d0c1c3e-9c1e-4d37-a0f4-5c3b51f2f1aa"));
        QVERIFY(settled(sent));
        const auto posts = rig.company().server().requestsTo("/api/v1/worklogs");
        QCOMPARE(posts.size(), 1);
        // The server has the worklogs although the client never hears of it, which is exactly the
        // case that must not be reported as a plain failure.
        QCOMPARE(rig.company().storedWorklogs().size(), 1);
        QCOMPARE(posts[0].header("Idempotency-Key"),
                 QByteArray("7d0c1c3e-9c1e-4d37-a0f4-5c3b51f2f1aa"));
        // An uncertain outcome has no value either, so a caller that looks at the value alone
        // cannot tell it from a refusal.
        QVERIFY(!sent->value);
        QVERIFY2(sent->uncertain, qPrintable(QString::fromStdString(sent->error.value_or(""))));
        QCOMPARE(QString::fromStdString(*sent->error),
                 QString("Spojení se přerušilo dřív, než server odpověděl. Čas možná už odešel."));

        // The server answers normally again, as it would when the user sends the same time a
        // second time.
        rig.company().closeAfterStoringWorklogs(false);
        auto again = call(rig.backend->submit(entries, "7d0c1c3e-9c1e-4d37-a0f4-5c3b51f2f1aa"));
        QVERIFY(settled(again));
        QVERIFY(again->value);
        QCOMPARE(rig.company().server().requestsTo("/api/v1/worklogs").size(), 2);
        // Two POSTs arrived but one submission is stored, because the server recognises the
        // repeated key.
        QCOMPARE(rig.company().storedWorklogs().size(), 1);
    }

    // What the failure of a worklog POST says about the server having it: nothing went out
    // (no server there) is a plain failure, an answer that never came is uncertain.
    void failureKinds_data() {
        QTest::addColumn<bool>("serverThere");
        QTest::addColumn<bool>("uncertain");
        QTest::addColumn<QString>("message");
        QTest::newRow("nobody listens")
            << false << false << QString("Server odmítl spojení. Zkus to prosím později.");
        QTest::newRow("no answer in time")
            << true << true << QString("Server neodpověděl do 30 sekund. Čas možná už odešel.");
    }
    // Signs in through the rig, then builds its own client and backend, so that the address and
    // the timeout can differ from the rig's while the session stays the same.
    void failureKinds() {
        QFETCH(bool, serverThere);
        QFETCH(bool, uncertain);
        QFETCH(QString, message);
        ServerRig rig;
        QVERIFY(rig.signIn());
        std::string base = rig.sign.config().apiBaseUrl;
        if (!serverThere) {
            // A port that was just free: nothing listens there.
            quint16 port = 0;
            {
                // The inner block matters: the probe's destructor closes the port at its end, so
                // that nothing listens there when the client connects.
                QTcpServer probe;
                QVERIFY(probe.listen(QHostAddress::LocalHost));
                port = probe.serverPort();
            }
            base = QStringLiteral("http://127.0.0.1:%1").arg(port).toStdString();
        }
        // Longer than the client's timeout of 300 ms below, so in the second row the client gives
        // up well before the answer is due. In the first row it has no effect, since the client
        // never reaches this server.
        rig.company().setApiDelayMs(2000);
        server::ApiClient api(base, rig.auth.get());
        // Shortened to keep the test quick. The expected message still speaks of 30 seconds, so
        // its text does not follow the value set here.
        api.setInactivityTimeoutMs(300);
        server::ServerBackend backend(rig.sign.host.bridge("main"), api, nullptr);
        auto sent = call(backend.submit({{"T1", {{"2026-12-15", 60}}, 60, ""}}, "k1"));
        QVERIFY(settled(sent));
        QVERIFY(!sent->value);
        // Both rows lack a value, and this flag is what separates them: without a connection
        // nothing can have been stored, while after a timeout it may have been.
        QCOMPARE(sent->uncertain, uncertain);
        QCOMPARE(QString::fromStdString(sent->error.value_or("")), message);
    }

    // No sign-in is made beforehand on purpose. An empty submission counts as a success and must
    // end before a token is asked for.
    void submitOfNothingSendsNothing() {
        ServerRig rig;
        auto sent = call(rig.backend->submit({}));
        QVERIFY(settled(sent));
        QVERIFY(sent->value);
        // Not even a sign-in: nothing had to be sent.
        QVERIFY(rig.sign.opened.isEmpty());
        QVERIFY(rig.company().server().requests().isEmpty());
    }

    // The message matters only for refused rows. A JSON answer with a detail gives that text, and
    // a body that is not JSON falls back to the status, here "HTTP 500".
    void submitOutcomes_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("message");
        QTest::newRow("200 with JSON") << 200 << QByteArray(R"({"saved":2})") << true << "";
        // The worklogs were taken: an odd body must not make the user send them twice.
        QTest::newRow("200 not JSON") << 200 << QByteArray("OK") << true << "";
        QTest::newRow("422 refused")
            << 422 << QByteArray(R"({"detail":"Den 2026-12-13 je uzavřen.","code":"day_closed"})")
            << false << "Den 2026-12-13 je uzavřen.";
        QTest::newRow("500") << 500 << QByteArray("Internal") << false << "HTTP 500";
    }
    void submitOutcomes() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, accepted);
        QFETCH(QString, message);
        ServerRig rig;
        QVERIFY(rig.signIn());
        // Set after the sign-in, and applies the given status and body to the API call that
        // follows.
        rig.company().failApi(status, body);
        auto sent = call(rig.backend->submit({{"T1", {{"2026-12-15", 60}}, 60, ""}}));
        QVERIFY(settled(sent));
        QCOMPARE(sent->value.has_value(), accepted);
        if (!accepted) {
            // The server did answer, so the failure has to carry an ApiError with the status it
            // sent.
            QVERIFY(sent->apiError);
            QCOMPARE(sent->apiError->status(), status);
            QCOMPARE(QString::fromStdString(sent->apiError->message()), message);
        }
    }

    // A redirect that turns the POST into a GET leaves the worklogs unsent, whatever the new
    // address answers; one that keeps the POST and its body delivers them.
    void submitRedirected_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("accepted");
        // With 301, 302 and 303 the client goes on with a GET and drops the body. With 307 and
        // 308, HTTP requires the same method and body to be sent again.
        QTest::newRow("301") << 301 << false;
        QTest::newRow("302") << 302 << false;
        QTest::newRow("303") << 303 << false;
        QTest::newRow("307") << 307 << true;
        QTest::newRow("308") << 308 << true;
    }
    void submitRedirected() {
        QFETCH(int, status);
        QFETCH(bool, accepted);
        ServerRig rig;
        QVERIFY(rig.signIn());
        // A front of the server that sends the worklogs elsewhere on the same origin.
        fakes::HttpServer front;
        front.route("POST", "/api/v1/worklogs", [status](const fakes::HttpRequest&) {
            return fakes::HttpResponse::redirect("/elsewhere", status);
        });
        // The target answers 200 to both methods, so a backend that looked only at the final
        // status would accept all five rows.
        for (const QByteArray method : {"GET", "POST"})
            front.route(method, "/elsewhere", [](const fakes::HttpRequest&) {
                // The page is not JSON, yet 307 and 308 still count as accepted: once the POST was
                // delivered with a good status, its body does not matter.
                return fakes::HttpResponse::text(200, "<html>Přihlášení</html>", "text/html");
            });
        // The client talks to the front while its token comes from the rig's sign-in, so the
        // company server itself never sees these worklogs.
        server::ApiClient api(front.baseUrl().toStdString(), rig.auth.get());
        server::ServerBackend backend(rig.sign.host.bridge("main"), api, nullptr);
        auto sent = call(backend.submit({{"T1", {{"2026-12-15", 60}}, 60, ""}}));
        QVERIFY(settled(sent));
        QCOMPARE(sent->value.has_value(), accepted);
        if (!accepted) {
            QVERIFY(sent->apiError);
            // The error reports the redirect's own status, for example 302, and not the 200 of the
            // page it led to.
            QCOMPARE(sent->apiError->status(), status);
            QCOMPARE(QString::fromStdString(sent->apiError->message()),
                     QString("HTTP %1").arg(status));
        }
    }

    // Covers the optional fields both ways: T1 has no task and no resolved flag, while T2 has
    // both. The plan item carries a date and an estimate instead of a priority.
    void fetchAssignableReadsBothLists() {
        ServerRig rig;
        QVERIFY(rig.signIn());
        rig.company().setAssignable(
            {{"helpdesk",
              {{{"tno", "T1"}, {"project", "P"}, {"desc", "D"}, {"priority", "critical"}},
               {{"tno", "T2"},
                {"project", "P2"},
                {"desc", "D2"},
                {"task", "Úkol"},
                {"priority", "low"},
                {"resolved", true}}}},
             {"plan",
              {{{"tno", "T3"},
                {"project", "P3"},
                {"desc", "D3"},
                {"date", "2026-12-16"},
                {"est", "4h"},
                {"resolved", false}}}}});
        auto list = call(rig.backend->fetchAssignable());
        QVERIFY(settled(list));
        QVERIFY(list->value);
        const AssignableList& l = *list->value;
        QCOMPARE(l.helpdesk.size(), std::size_t(2));
        QCOMPARE(l.helpdesk[0].tno, std::string("T1"));
        QCOMPARE(l.helpdesk[0].priority, std::string("critical"));
        // A missing task stays an empty optional and does not turn into an empty string.
        QVERIFY(!l.helpdesk[0].task);
        QCOMPARE(l.helpdesk[1].task, std::optional<std::string>("Úkol"));
        QVERIFY(l.helpdesk[1].resolved);
        QCOMPARE(l.plan.size(), std::size_t(1));
        QCOMPARE(l.plan[0].date, std::string("2026-12-16"));
        QCOMPARE(l.plan[0].est, std::string("4h"));
        QCOMPARE(rig.company().apiRequests()[0].target, QByteArray("/api/v1/assignable"));
    }

    // Some rows are not JSON at all, others are valid JSON of the wrong shape. Both lists have to
    // be present and be arrays, so an object in place of plan fails the whole answer.
    void assignableWithWrongShape_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("not JSON") << QByteArray("<html></html>");
        QTest::newRow("a list") << QByteArray("[]");
        QTest::newRow("no lists") << QByteArray("{}");
        QTest::newRow("plan missing") << QByteArray(R"({"helpdesk":[]})");
        QTest::newRow("plan not a list") << QByteArray(R"({"helpdesk":[],"plan":{}})");
        QTest::newRow("null") << QByteArray("null");
    }
    void assignableWithWrongShape() {
        QFETCH(QByteArray, body);
        ServerRig rig;
        QVERIFY(rig.signIn());
        // Used here to send any body with a good status, so that the reading of the answer is
        // tested and not the handling of HTTP errors.
        rig.company().failApi(200, body);
        auto list = call(rig.backend->fetchAssignable());
        QVERIFY(settled(list));
        QVERIFY(list->apiError);
        // The error keeps the status 200, so a caller cannot take a 2xx status in an ApiError for
        // success.
        QCOMPARE(list->apiError->status(), 200);
        QCOMPARE(list->apiError->message(), std::string(ApiError::kInvalidAnswerMessage));
    }

    // One bad item costs only itself, not the list. Helpdesk loses the item without a number, the
    // one whose number is not text, T5 with a numeric project, and "T6", which is no object. The
    // plan loses T8, whose date is no date, and T9, whose resolved is text.
    void assignableItemsThatCannotBeReadAreLeftOut() {
        ServerRig rig;
        QVERIFY(rig.signIn());
        rig.company().setAssignable(
            {{"helpdesk",
              {{{"project", "bez čísla"}},
               {{"tno", 124720}, {"project", "číslo jako číslo"}},
               {{"tno", "T5"}, {"project", 17}},
               "T6",
               {{"tno", "T7"}, {"project", nullptr}, {"desc", "D"}, {"priority", "high"}}}},
             {"plan",
              {{{"tno", "T8"}, {"date", "zítra"}},
               {{"tno", "T9"}, {"date", "2026-12-15"}, {"resolved", "ano"}},
               {{"tno", "T10"}, {"date", "2026-12-15"}, {"est", "2h"}}}}});
        auto list = call(rig.backend->fetchAssignable());
        QVERIFY(settled(list));
        QVERIFY(list->value);
        QCOMPARE(list->value->helpdesk.size(), std::size_t(1));
        QCOMPARE(list->value->helpdesk[0].tno, std::string("T7"));
        // A null project is treated like a missing one and read as empty text, whereas the number
        // 17 in T5 made the item unreadable.
        QCOMPARE(list->value->helpdesk[0].project, std::string());
        QCOMPARE(list->value->plan.size(), std::size_t(1));
        // T10 has neither project nor desc and is still kept, so these two may be absent.
        QCOMPARE(list->value->plan[0].tno, std::string("T10"));
    }

    // A number is one path segment. Left as it is, "/" would start another segment, "?" a query
    // and "#" a fragment, and the server would look up the wrong thing. So "T1/2 3" has to go out
    // as T1%2F2%203.
    void lookupEncodesTheNumber_data() {
        QTest::addColumn<QString>("tno");
        QTest::addColumn<QByteArray>("target");
        QTest::newRow("plain") << "T124720" << QByteArray("/api/v1/subrequirements/T124720");
        QTest::newRow("slash and space")
            << "T1/2 3" << QByteArray("/api/v1/subrequirements/T1%2F2%203");
        QTest::newRow("query marks")
            << "T1?x=1#y" << QByteArray("/api/v1/subrequirements/T1%3Fx%3D1%23y");
    }
    void lookupEncodesTheNumber() {
        QFETCH(QString, tno);
        QFETCH(QByteArray, target);
        ServerRig rig;
        QVERIFY(rig.signIn());
        // Registered under the plain number, so the lookup succeeds only if the server gets the
        // same text back after decoding the path.
        rig.company().setSubRequirement(tno, {{"tno", tno.toStdString()},
                                              {"subRequirementId", 7},
                                              {"requirementId", 3},
                                              {"requirementName", "Požadavek"},
                                              {"projectName", "Projekt"},
                                              {"subRequirementName", "Úkol"},
                                              {"resolved", false},
                                              {"priority", "high"}});
        auto sub =
            call(rig.backend->lookupSubRequirement(tno.toStdString(), server::SignIn::MayAsk));
        QVERIFY(settled(sub));
        QCOMPARE(rig.company().apiRequests().size(), 1);
        // The target as it came over the wire, before any decoding.
        QCOMPARE(rig.company().apiRequests()[0].target, target);
        QVERIFY2(sub->value, sub->apiError ? sub->apiError->what() : "failed");
        QCOMPARE(QString::fromStdString(sub->value->tno), tno);
        QCOMPARE(sub->value->projectName, std::string("Projekt"));
        QCOMPARE(sub->value->requirementName, std::string("Požadavek"));
        QCOMPARE(sub->value->subRequirementName, std::string("Úkol"));
        // The id is held as a floating-point number, hence 7.0 for the 7 in the JSON.
        QCOMPARE(sub->value->subRequirementId, 7.0);
    }

    // An unknown number gets a message that names it. An answer that arrives but has a wrong type
    // where text is needed, or is no object, fails as invalid while keeping its status 200.
    void lookupFailures_data() {
        QTest::addColumn<QByteArray>("answer");  // empty: the number is unknown (404)
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown number") << QByteArray() << 404 << "Požadavek T9 neexistuje.";
        QTest::newRow("names as numbers")
            << QByteArray(R"({"tno":"T9","projectName":5,"requirementName":"R"})") << 200
            << ApiError::kInvalidAnswerMessage;
        QTest::newRow("tno as number")
            << QByteArray(R"({"tno":9})") << 200 << ApiError::kInvalidAnswerMessage;
        QTest::newRow("a list") << QByteArray(R"(["T9"])") << 200
                                << ApiError::kInvalidAnswerMessage;
    }
    void lookupFailures() {
        QFETCH(QByteArray, answer);
        QFETCH(int, status);
        QFETCH(QString, message);
        ServerRig rig;
        QVERIFY(rig.signIn());
        // With an empty answer nothing is registered for T9, which is what makes the company
        // server reply 404.
        if (!answer.isEmpty())
            rig.company().setSubRequirement("T9", json::parse(answer.toStdString()));
        auto sub = call(rig.backend->lookupSubRequirement("T9", server::SignIn::MayAsk));
        QVERIFY(settled(sub));
        QVERIFY(sub->apiError);
        QCOMPARE(sub->apiError->status(), status);
        QCOMPARE(QString::fromStdString(sub->apiError->message()), message);
    }

    // The counterpart to the failures above: an absent or null name is read as empty text, and an
    // id of the wrong type as 0. A resolved flag given as text is ignored here, while in the
    // assignable lists it costs the item.
    void lookupToleratesMissingAndUnusedFields() {
        ServerRig rig;
        QVERIFY(rig.signIn());
        rig.company().setSubRequirement("T9", {{"tno", "T9"},
                                               {"projectName", "P"},
                                               {"subRequirementName", nullptr},
                                               {"subRequirementId", "x"},
                                               {"resolved", "no"}});
        auto sub = call(rig.backend->lookupSubRequirement("T9", server::SignIn::MayAsk));
        QVERIFY(settled(sub));
        QVERIFY(sub->value);
        QCOMPARE(sub->value->projectName, std::string("P"));
        QCOMPARE(sub->value->requirementName, std::string());
        QCOMPARE(sub->value->subRequirementName, std::string());
        QCOMPARE(sub->value->subRequirementId, 0.0);
    }

    // The choice depends on the base address alone, and an address made only of slashes counts as
    // none. Nothing is sent, so nobody has to listen at the configured one.
    void backendChoice_data() {
        QTest::addColumn<QString>("baseUrl");
        QTest::addColumn<bool>("server");
        QTest::newRow("none") << "" << false;
        QTest::newRow("only slashes") << "//" << false;
        QTest::newRow("configured") << "http://127.0.0.1:9/" << true;
    }
    void backendChoice() {
        QFETCH(QString, baseUrl);
        // Hides the namespace of the same name in this function. The server:: prefixes below still
        // work, because a name before :: is looked up only among namespaces and types, while the
        // bare word means this flag.
        QFETCH(bool, server);
        testing::TestHost host;
        // The client can do without a sign-in here because no request is made.
        server::ApiClient api(baseUrl.toStdString(), nullptr);
        auto backend = server::makeBackend(host.bridge("main"), api, nullptr);
        QCOMPARE(dynamic_cast<server::ServerBackend*>(backend.get()) != nullptr, server);
        // Checked as well as the line above, so that each row has to give exactly the expected one
        // of the two types.
        QCOMPARE(dynamic_cast<server::StubBackend*>(backend.get()) != nullptr, !server);
    }
};

// Creates the application object first, which the timers and the network code need for their event
// loop, and then runs the tests.
QTEST_MAIN(TestServerBackend)
#include "TestServerBackend.moc"
