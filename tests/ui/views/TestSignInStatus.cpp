// The sign-in status of a view over a real AuthService, against the fake Google and the fake
// company server on 127.0.0.1: the silent recheck, the interactive login and its failures.
#include <QtTest>

#include "support/MemoryStorage.h"
#include "support/SignInRig.h"
#include "support/StandaloneBridge.h"
#include "ui/views/widgets/SignInStatus.h"

using namespace stintbar;
using testing::SignInRig;
using views::SignInStatus;

namespace {
// Checks how the sign-in status moves from "no answer yet" to yes or no, and what it reports while
// a login runs or after one fails. `loggedIn()` is an optional that stays empty until the first
// answer, so this helper runs the event loop until it has a value and returns false after 10
// seconds. Logins are asynchronous: testing::start() gives back an object whose `done` must turn
// true before `value` means anything. SignInRig supplies the services, the bridges and the list of
// opened pages that shows whether a browser was used.
bool decided(const SignInStatus& status) {
    return QTest::qWaitFor([&] { return status.loggedIn().has_value(); }, 10000);
}
}  // namespace

class TestSignInStatus : public QObject {
    Q_OBJECT
private slots:
    // Only the "fresh" row expects a no. Without a configured server, or outside the desktop host,
    // the status answers yes. "fresh" matches none of the comparisons in the test and so runs with
    // the rig as it comes.
    void recheck_data() {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<bool>("loggedIn");
        QTest::newRow("never signed in: no, without the browser") << "fresh" << false;
        QTest::newRow("refresh token stored: renewed silently") << "stored" << true;
        QTest::newRow("server not configured") << "unconfigured" << true;
        QTest::newRow("outside the desktop host") << "outside" << true;
    }
    void recheck() {
        QFETCH(QString, setup);
        QFETCH(bool, loggedIn);
        SignInRig rig;
        if (setup == "stored") {
            // A first service on the "panel" bridge completes a sign-in. The service under test
            // uses the "main" bridge, so it can renew silently only if what was stored is shared
            // between the two.
            auto earlier = rig.service("panel");
            auto token = testing::start(earlier->ensureToken());
            QTRY_VERIFY_WITH_TIMEOUT(token->done, 10000);
            QVERIFY(token->value);
        }
        // Taken after the preparation above, so pages opened by that earlier sign-in do not count
        // against the recheck.
        const int openedBefore = rig.opened.size();
        server::AuthConfig config = rig.config();
        if (setup == "unconfigured") config.apiBaseUrl.clear();
        testing::MemoryStorage storage;
        testing::StandaloneBridge standalone(storage, rig.host.clock);
        // The cast gives the conditional the base type, so `host` refers to whichever bridge the
        // row needs.
        bridge::HostBridge& host = setup == "outside" ? static_cast<bridge::HostBridge&>(standalone)
                                                      : rig.host.bridge("main");
        server::AuthService auth(host, config);

        SignInStatus status(host, &auth);
        QVERIFY(!status.loggedIn());
        status.recheck();
        QVERIFY(decided(status));
        // The dereference relies on the line before: QVERIFY leaves the test if no answer came.
        QCOMPARE(*status.loggedIn(), loggedIn);
        QCOMPARE(rig.opened.size(), openedBefore);
        QVERIFY(standalone.hostUse.empty());
    }

    void loginOnceWhilePressedTwice() {
        SignInRig rig;
        auto auth = rig.service();
        SignInStatus status(rig.host.bridge("main"), auth.get());
        status.recheck();
        QVERIFY(decided(status));
        QCOMPARE(status.loggedIn(), std::optional<bool>(false));

        auto first = testing::start(status.login());
        QVERIFY(status.busy());
        // The second call comes while the first is still running. It must finish at once with
        // false, without waiting for the event loop, and the single opened page below shows that
        // it started no login of its own.
        auto second = testing::start(status.login());
        QVERIFY(second->done);
        QCOMPARE(second->value, std::optional<bool>(false));
        QTRY_VERIFY_WITH_TIMEOUT(first->done, 10000);
        QCOMPARE(first->value, std::optional<bool>(true));
        QCOMPARE(rig.opened.size(), 1);
        QCOMPARE(status.loggedIn(), std::optional<bool>(true));
        QVERIFY(!status.busy());
        QVERIFY(!status.error());

        // Known now: a recheck answers at once, without the server.
        const int requests = rig.company.server().requests().size();
        status.recheck();
        // Compared without running the event loop in between, so the answer has to be there as
        // soon as recheck() returns.
        QCOMPARE(status.loggedIn(), std::optional<bool>(true));
        QCOMPARE(rig.company.server().requests().size(), requests);
    }

    // A refusal reaches the user with its code, while the host's own error text is replaced by a
    // general message and never shown.
    void loginFailureShowsItsMessage_data() {
        QTest::addColumn<bool>("noBrowser");
        QTest::addColumn<QString>("error");
        QTest::newRow("refused at Google") << false << "Google odmítl přihlášení: access_denied";
        QTest::newRow("host error text: the fixed text") << true << "Přihlášení selhalo.";
    }
    void loginFailureShowsItsMessage() {
        QFETCH(bool, noBrowser);
        QFETCH(QString, error);
        SignInRig rig;
        if (noBrowser)
            rig.openExternalError = "No such file or directory";
        else
            rig.google.setConsent(fakes::FakeGoogle::Consent::Deny);
        auto auth = rig.service();
        SignInStatus status(rig.host.bridge("main"), auth.get());
        auto login = testing::start(status.login());
        QTRY_VERIFY_WITH_TIMEOUT(login->done, 10000);
        QCOMPARE(login->value, std::optional<bool>(false));
        QCOMPARE(status.error(), std::optional<QString>(error));
        // No recheck ran in this test, so it is the failed login itself that turns the empty
        // answer into a no.
        QCOMPARE(status.loggedIn(), std::optional<bool>(false));
        QVERIFY(!status.busy());

        // A new attempt clears the old message while it runs.
        rig.openExternalError.reset();
        // Both causes are undone whatever the row, since each row set only one of them.
        rig.google.setConsent(fakes::FakeGoogle::Consent::Approve);
        auto retry = testing::start(status.login());
        // Checked before the event loop runs again, so login() must drop the old message right at
        // its start and not when the result arrives.
        QVERIFY(!status.error());
        QTRY_VERIFY_WITH_TIMEOUT(retry->done, 10000);
        QCOMPARE(retry->value, std::optional<bool>(true));
    }
};

QTEST_MAIN(TestSignInStatus)
#include "TestSignInStatus.moc"
