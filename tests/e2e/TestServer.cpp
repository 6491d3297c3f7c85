// The real program against the fake company server and the fake Google over real HTTP on
// 127.0.0.1 (a test build reads their addresses from the environment), signing in through a
// "browser" that follows the consent page's redirect: a request holding 10 hours over two days is
// finished from the main window, first refused with 422 (the message shows, nothing is committed)
// and then sent once, split 5 h a day; a link handed over by a second start adds a request with
// the server's names, in any letter case of the scheme, while links of the wrong shape change
// nothing; the sign-in lasts through the session's secret store: the strip's instance and the
// program started again renew it without the browser, and no file of the home holds a token. A
// server that stores a worklog and then closes the connection gets one POST, and the time stays
// marked "možná už odesláno" across a restart until it is posted again under the same key.
#include <QtTest>

#include <unistd.h>

#include <QDate>
#include <QFile>
#include <QUrlQuery>

#include "../host/PrivateKeyring.h"
#include "E2e.h"
#include "fakes/FakeCompanyServer.h"
#include "fakes/FakeGoogle.h"
#include "ui/core/TrackerState.h"
#include "ui/store/Persistence.h"

using namespace stintbar;
using namespace stintbar::e2e;
using nlohmann::json;

namespace {

const QString kClientId = QStringLiteral("stintbar-e2e-client");
const QString kClientSecret = QStringLiteral("stintbar-e2e-secret");
const QString kUser = QStringLiteral("jan.novak@firma.cz");

std::string day(int offset) {
    return QDate::currentDate().addDays(offset).toString(Qt::ISODate).toStdString();
}

// One request holding 10 hours on yesterday and today alike; tracking paused with a snooze, so
// the time stands still and the alert stays away.
std::string tenHoursOverTwoDays() {
    core::TrackedRequest r;
    r.id = "id-T500";
    r.tno = "T500";
    r.project = "Kartex";
    r.desc = "Import objednávek";
    r.held = 36000;
    r.days = {{day(-1), 1}, {day(0), 1}};
    core::TrackerState s;
    s.requests = {r};
    s.paused = true;
    s.snoozeUntil = double(QDateTime::currentMSecsSinceEpoch() + 3600000);
    return core::toJson(s).dump();
}

// A second start with `args`; its exit code (-1 when it did not end within 10 s).
int startAgain(const Program& program, const QStringList& args, qint64* ms = nullptr) {
    QProcess p;
    p.setProcessEnvironment(program.environment());
    QElapsedTimer t;
    t.start();
    p.start(programPath(), args);
    // The fake servers answer through this loop while the second start runs.
    if (!QTest::qWaitFor([&] { return p.state() == QProcess::NotRunning; }, 10000)) {
        p.kill();
        p.waitForFinished();
        return -1;
    }
    if (ms) *ms = t.elapsed();
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

std::optional<core::TrackerState> savedState(const Program& program) {
    const auto text = program.stateFile();
    if (!text) return std::nullopt;
    const auto value = json::parse(*text, nullptr, false);
    if (value.is_discarded()) return std::nullopt;
    return core::trackerStateFromJson(value, "2000-01-01");
}

// Whether the control shows within 10 s. The fake servers answer through this process's event
// loop, which a long accessibility query would hold: short queries with the loop running between.
bool shows(const Control& control) {
    return QTest::qWaitFor([&] { return showsControl(control, 0.2); }, 10000);
}

// The program's server and sign-in are the fakes. The system browser notes the command line it
// was started with (in "browser-arguments" of the home folder), reads the page file it is handed,
// fetches the consent page that the file leads to and follows its redirect to the program.
bool useFakes(Program& program, const fakes::FakeGoogle& google,
              const fakes::FakeCompanyServer& company) {
    const QString browser = program.home() + "/browser";
    const QString browserArgs = program.home() + "/browser-arguments";
    const QString probeOut = program.home() + "/probe-result";
    QFile script(browser);
    if (!script.open(QIODevice::WriteOnly)) return false;
    script.write("#!/bin/sh\necho \"$@\" >> '" + browserArgs.toUtf8() +
                 "'\nexec /usr/bin/python3 " STINTBAR_E2E_DIR "/fake_browser.py \"$1\" '" +
                 probeOut.toUtf8() + "'\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    program.setEnvironment("BROWSER", browser);
    program.setEnvironment("STINTBAR_API_BASE_URL", company.baseUrl());
    program.setEnvironment("STINTBAR_GOOGLE_AUTH_URL", google.authUrl());
    program.setEnvironment("STINTBAR_GOOGLE_TOKEN_URL", google.tokenUrl());
    program.setEnvironment("STINTBAR_GOOGLE_CLIENT_ID", kClientId);
    program.setEnvironment("STINTBAR_GOOGLE_CLIENT_SECRET", kClientSecret);
    return true;
}

const core::TrackedRequest* find(const core::TrackerState& s, const std::string& tno) {
    for (const auto& r : s.requests)
        if (r.tno == tno) return &r;
    return nullptr;
}

}  // namespace

class TestServer : public QObject {
    Q_OBJECT
private slots:
    void finishingAndLinksAgainstTheServer() {
#if !defined(STINTBAR_ENDPOINTS_FROM_ENVIRONMENT)
        QSKIP("the program of this build does not read its server from the environment");
#endif
        fakes::FakeGoogle google(kClientId, kClientSecret);
        google.setAccount(kUser);
        fakes::FakeCompanyServer company;
        company.addUser(
            kUser, {{"firstName", "Jan"}, {"lastName", "Novák"}, {"email", kUser.toStdString()}});
        company.setAnswerAnyNumber(true);

        Program program;
        // The system browser (tests/e2e/fake_browser.py): notes the command line it was started
        // with and follows the address to the consent page and back to the program. Run as root,
        // it first lets another local user try to take over the sign-in.
        QVERIFY(useFakes(program, google, company));
        const QString browserArgs = program.home() + "/browser-arguments";
        const QString probeOut = program.home() + "/probe-result";
        program.setStorageValue(store::kStateKey, tenHoursOverTwoDays());
        QVERIFY2(program.start(), qPrintable(program.output()));

        // Nobody signed in: a link handed over by a second start opens the sign-in in the browser
        // and the request is added with the server's names once it completes; the scheme in any
        // letter case, links of the wrong shape change nothing.
        qint64 ms = 0;
        QCOMPARE(startAgain(program, {"stintbar://T123456"}, &ms), 0);
        qInfo("second start with a link ended after %lld ms", ms);
        QCOMPARE(startAgain(program, {"STINTBAR://t77?from=list"}), 0);
        QCOMPARE(startAgain(program, {"stintbar:///T1"}), 0);
        QCOMPARE(startAgain(program, {"stintbar://open/T1"}), 0);
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         return company.lookedUpNumbers().contains("T123456") &&
                                company.lookedUpNumbers().contains("T77");
                     },
                     15000),
                 qPrintable(program.output()));
        QTest::qWait(1500);
        QCOMPARE(google.authorizations().size(), 1);
        // The consent page's address (its state and challenge) was never on a command line, and
        // another local user (nobody) who opened the start address shown there, and delivered a
        // code of its own with the right state, got no answer at all and signed nothing in: the
        // sign-in above is the user's own.
        {
            QFile args(browserArgs);
            QVERIFY(args.open(QIODevice::ReadOnly));
            const QString started = QString::fromUtf8(args.readAll()).trimmed();
            QVERIFY2(!started.contains("state") && !started.contains("code_challenge") &&
                         started.startsWith("http://127.0.0.1:"),
                     qPrintable(started));
        }
        if (::geteuid() == 0) {
            QFile probe(probeOut);
            QVERIFY(probe.open(QIODevice::ReadOnly));
            const QByteArray text = probe.readAll();
            const json found = json::parse(text.toStdString(), nullptr, false);
            QVERIFY2(found.is_object(), text.constData());
            QCOMPARE(found["uid"], json(65534));
            QCOMPARE(found["seen"], json::array());
            QCOMPARE(found["answers"], json({0, 0}));
        } else {
            qInfo("not root: the other local user's attempt is left out");
        }
        auto refreshGrants = [&] {
            int n = 0;
            for (const QUrlQuery& form : google.tokenForms())
                n += form.queryItemValue("grant_type") == "refresh_token";
            return n;
        };

        // The main window, and the finish dialog of the request held from the start (the first
        // row: the linked ones came after it).
        QCOMPARE(startAgain(program, {}), 0);
        QVERIFY2(showsControl({"Hotovo T", "push button", mainWindowTitle(), true}, 15),
                 qPrintable(program.output()));
        QVERIFY(press({"Hotovo T", "push button", {}, true}));
        const Control archive{"Odeslat a archivovat", "push button", {}};
        QVERIFY(showsControl(archive));

        // Refused: the server's message shows, nothing is committed. The main window's instance
        // has a session of its own, renewed from the refresh token in the session's secret
        // store: no browser.
        company.failApi(422, QByteArray(R"({"detail":"Požadavek T500 je uzavřen.","code":"x"})"));
        QVERIFY(press(archive));
        QVERIFY2(QTest::qWaitFor([&] { return !company.receivedWorklogs().isEmpty(); }, 30000),
                 qPrintable(program.output()));
        QCOMPARE(google.authorizations().size(), 1);
        QVERIFY(refreshGrants() >= 1);
        QVERIFY2(shows({"Požadavek T500 je uzavřen.", "label", {}}), qPrintable(program.output()));
        QVERIFY(shows(archive));

        // The server recovers: one more POST, with 5 hours on each day; the request is archived.
        company.clearApiFailure();
        QVERIFY(press(archive));
        QVERIFY(QTest::qWaitFor([&] { return company.receivedWorklogs().size() == 2; }, 15000));
        QVERIFY(QTest::qWaitFor([&] { return controlGone(archive, 0.2); }, 10000));
        QTest::qWait(1000);
        QCOMPARE(company.receivedWorklogs().size(), 2);
        const json sent = company.receivedWorklogs().last();
        QCOMPARE(sent["entries"].size(), std::size_t(1));
        QCOMPARE(sent["entries"][0]["tno"], json("T500"));
        QCOMPARE(sent["entries"][0]["perDay"], json({{day(-1), 18000}, {day(0), 18000}}));

        QCOMPARE(program.stop(SIGTERM), 0);

        // Started again: a lookup needs no browser either. Nothing under the home folder holds a
        // token or code of the sign-in.
        const int grantsBefore = refreshGrants();
        QVERIFY2(program.start(), qPrintable(program.output()));
        QCOMPARE(startAgain(program, {"stintbar://T88"}), 0);
        QVERIFY2(QTest::qWaitFor([&] { return company.lookedUpNumbers().contains("T88"); }, 15000),
                 qPrintable(program.output()));
        QCOMPARE(google.authorizations().size(), 1);
        QVERIFY(refreshGrants() > grantsBefore);
        QTest::qWait(1500);  // the answer is applied before the program ends
        QCOMPARE(program.stop(SIGTERM), 0);
        for (const QString& secret : google.issuedSecrets())
            QVERIFY2(testing::filesHolding(program.home(), secret.toUtf8()).isEmpty(),
                     qPrintable(secret));

        const auto saved = savedState(program);
        QVERIFY(saved);
        QVERIFY(!find(*saved, "T500"));
        QCOMPARE(saved->history.size(), std::size_t(1));
        QCOMPARE(saved->history[0].tno, std::string("T500"));
        QCOMPARE(saved->history[0].logged, 36000.0);
        const core::TrackedRequest* linked = find(*saved, "T123456");
        QVERIFY(linked);
        QCOMPARE(linked->project, std::string("Projekt ze serveru"));
        QCOMPARE(linked->desc, std::string("Požadavek T123456"));
        QCOMPARE(linked->status, core::RequestStatus::Active);
        QVERIFY(find(*saved, "T77"));
        QVERIFY(!find(*saved, "T1"));
        QVERIFY(find(*saved, "T88"));
        QCOMPARE(saved->requests.size(), std::size_t(3));
    }

    // The server stores the worklog and closes the connection without answering: the program
    // posts once, keeps the time held and marked "možná už odesláno", also after it is started
    // again; posted again with the user's word, the server stores it once and it is archived.
    void uncertainSendSurvivesARestart() {
#if !defined(STINTBAR_ENDPOINTS_FROM_ENVIRONMENT)
        QSKIP("the program of this build does not read its server from the environment");
#endif
        fakes::FakeGoogle google(kClientId, kClientSecret);
        google.setAccount(kUser);
        fakes::FakeCompanyServer company;
        company.addUser(kUser, {{"email", kUser.toStdString()}});
        company.closeAfterStoringWorklogs(true);
        Program program;
        QVERIFY(useFakes(program, google, company));
        program.setStorageValue(store::kStateKey, tenHoursOverTwoDays());
        QVERIFY2(program.start(), qPrintable(program.output()));

        QCOMPARE(startAgain(program, {}), 0);
        QVERIFY2(showsControl({"Hotovo T", "push button", mainWindowTitle(), true}, 15),
                 qPrintable(program.output()));
        QVERIFY(press({"Hotovo T", "push button", {}, true}));
        const Control archive{"Odeslat a archivovat", "push button", {}};
        QVERIFY(showsControl(archive));
        QVERIFY(press(archive));
        const Control maybeSent{"Možná už odesláno: T500 10:00:00", "label", {}, true};
        QVERIFY2(shows(maybeSent), qPrintable(program.output()));
        QTest::qWait(1000);
        QCOMPARE(company.receivedWorklogs().size(), 1);
        QCOMPARE(company.storedWorklogs().size(), 1);
        QCOMPARE(program.stop(SIGTERM), 0);
        auto saved = savedState(program);
        QVERIFY(saved && find(*saved, "T500"));
        QCOMPARE(find(*saved, "T500")->held, 36000.0);
        QCOMPARE(saved->outgoing.size(), std::size_t(1));

        // Started again, the row is still marked; the user says it did not arrive and posts it
        // again: the same key, so the server keeps one.
        company.closeAfterStoringWorklogs(false);
        QVERIFY2(program.start(), qPrintable(program.output()));
        QCOMPARE(startAgain(program, {}), 0);
        QVERIFY2(shows({"možná už odesláno", "label", mainWindowTitle()}),
                 qPrintable(program.output()));
        QVERIFY(press({"Hotovo T", "push button", {}, true}));
        QVERIFY(shows(maybeSent));
        QVERIFY(press({"Nedorazilo…", "push button", {}}));
        QVERIFY(press({"Odeslat znovu", "push button", {}}));
        QVERIFY2(QTest::qWaitFor([&] { return company.receivedWorklogs().size() == 2; }, 30000),
                 qPrintable(program.output()));
        QVERIFY(QTest::qWaitFor([&] { return controlGone(archive, 0.2); }, 10000));
        QCOMPARE(company.storedWorklogs().size(), 1);
        const auto posts = company.server().requestsTo(fakes::FakeCompanyServer::kWorklogsPath);
        QCOMPARE(posts[0].header("Idempotency-Key"), posts[1].header("Idempotency-Key"));
        QTest::qWait(1000);
        QCOMPARE(program.stop(SIGTERM), 0);
        saved = savedState(program);
        QVERIFY(saved);
        QVERIFY(!find(*saved, "T500"));
        QVERIFY(saved->outgoing.empty());
        QCOMPARE(saved->history.size(), std::size_t(1));
        QCOMPARE(saved->history[0].logged, 36000.0);
    }
};

QTEST_MAIN(TestServer)
#include "TestServer.moc"
