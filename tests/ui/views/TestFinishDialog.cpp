// The finish window against the fake company server over real HTTP, with the real owner and
// mirror stores: finishing sends one worklog split over the days and archives only after the
// server accepted; a refusal shows its message and commits nothing; a retry sends once; the
// texts and amounts follow the request; Escape while sending still commits once; idle and away
// time of the request's days is shown and settled with one click before sending.
#include <QtTest>

#include <QSlider>

#include "support/SliderHandle.h"
#include "TestSendDesk.h"
#include "ui/views/dialogs/FinishDialog.h"
#include "ui/views/dialogs/NoteField.h"
#include "ui/views/dialogs/SubmissionNotice.h"

#include <QPlainTextEdit>

using namespace stintbar;
using nlohmann::json;
using testing::dialogRequest;
using testing::SendDesk;

namespace {

// Equal weights halve a sent amount between the two dates: 36000 s becomes 18000 s for each.
const std::vector<core::DayWeight> kTwoDays = {{"2026-12-14", 1}, {"2026-12-15", 1}};

// Asks for the finish window and waits up to 5 s for it. The id is compared as well, because a
// finish window for another request may already be showing. A timeout returns false, which the
// callers' QVERIFY reports.
bool openedFor(SendDesk& desk, const std::string& id) {
    desk.send("open-finish", {{"id", id}});
    return QTest::qWaitFor(
        [&] {
            // The cast yields null both for no dialog and for a dialog of another kind, so one
            // check covers the two.
            auto* d = qobject_cast<views::FinishDialog*>(desk.view()->dialog());
            return d && d->requestId() == id;
        },
        5000);
}

}  // namespace

class TestFinishDialog : public QObject {
    Q_OBJECT
private slots:
    void archiveSendsOneSplitWorklog() {
        SendDesk desk("finish");
        desk.setRequests({dialogRequest("r1", "T124720", 36000, kTwoDays)});
        QVERIFY(desk.signIn());
        QVERIFY(openedFor(desk, "r1"));
        QCOMPARE(desk.commandLog.back(), std::string("show_finish"));
        QCOMPARE(desk.text("dialogTitle"), QString("Odeslat čas a uzavřít"));
        QCOMPARE(desk.text("finishAmount"), QString("10:00:00"));
        QCOMPARE(desk.text("finishShare"), QString("100%"));
        QCOMPARE(desk.text("finishDiscard"), QString("zahodí se 0:00"));
        QCOMPARE(desk.button("finishDays")->text(), QString("2 dny"));
        QCOMPARE(desk.button("finishArchive")->accessibleName(), QString("Odeslat a archivovat"));
        QTest::keyClicks(desk.find<QWidget>("noteEdit"), "  Oprava tisku ");

        QTest::mouseClick(desk.button("finishArchive"), Qt::LeftButton);
        QCOMPARE(desk.button("finishArchive")->accessibleName(), QString("Odesílám…"));
        // A second press while sending does nothing.
        QTest::mouseClick(desk.button("finishArchive"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(desk.owned().requests.empty(), 10000);

        const auto bodies = desk.rig.company.receivedWorklogs();
        QCOMPARE(bodies.size(), 1);
        QCOMPARE(bodies[0], json::parse(R"({"entries":[{"tno":"T124720","note":"Oprava tisku",
                 "perDay":{"2026-12-14":18000,"2026-12-15":18000}}]})"));
        QCOMPARE(desk.owned().history.size(), std::size_t(1));
        QCOMPARE(desk.owned().history[0].tno, std::string("T124720"));
        QCOMPARE(desk.owned().history[0].logged, 36000.0);
        QTRY_VERIFY(!desk.view()->dialog());
        QCOMPARE(desk.commandLog.back(), std::string("hide_finish"));
    }

    void pendingIdleAndAwayAreSettledBeforeSending() {
        SendDesk desk("finish");
        core::TrackerState s;
        s.requests = {dialogRequest("r1", "T124720", 3600, kTwoDays)};
        s.idleDays = {{"2026-12-14", 120}};
        s.awayDays = {{"2026-12-15", 600}};
        desk.setState(s);
        QVERIFY(desk.signIn());
        QVERIFY(openedFor(desk, "r1"));
        QVERIFY(desk.find<QWidget>("pendingIdle")->isVisibleTo(desk.view()));
        QVERIFY(desk.text("pendingIdleText").contains("2:00"));
        QVERIFY(desk.find<QWidget>("pendingAway")->isVisibleTo(desk.view()));
        QVERIFY(desk.text("pendingAwayText").contains("10:00"));

        QTest::mouseClick(desk.button("pendingAwayApply"), Qt::LeftButton);
        QTRY_COMPARE(desk.owned().requests[0].held, 4200.0);
        QTest::mouseClick(desk.button("pendingIdleApply"), Qt::LeftButton);
        QTRY_COMPARE(desk.owned().requests[0].held, 4080.0);
        QTRY_VERIFY(desk.find<QWidget>("pendingReview")->isHidden());
        QCOMPARE(desk.text("finishAmount"), QString("1:08:00"));

        QTest::mouseClick(desk.button("finishArchive"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(desk.owned().requests.empty(), 10000);
        const auto bodies = desk.rig.company.receivedWorklogs();
        QCOMPARE(bodies.size(), 1);
        QCOMPARE(bodies[0], json::parse(R"({"entries":[{"tno":"T124720",
                 "perDay":{"2026-12-14":2040,"2026-12-15":2040}}]})"));
    }

    void refusalKeepsEverythingAndRetrySendsOnce() {
        SendDesk desk("finish");
        desk.setRequests({dialogRequest("r1", "T124720", 36000, kTwoDays)});
        QVERIFY(desk.signIn());
        desk.rig.company.failApi(422,
                                 R"({"detail":"Požadavek T124720 je uzavřen.","code":"closed"})");
        QVERIFY(openedFor(desk, "r1"));
        QTest::mouseClick(desk.button("finishArchive"), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(desk.text("finishError"),
                                  QString("Požadavek T124720 je uzavřen."), 10000);
        QVERIFY(!desk.find<QWidget>("finishError")->isHidden());
        QCOMPARE(desk.button("finishArchive")->accessibleName(), QString("Odeslat a archivovat"));
        QVERIFY(desk.view()->dialog());
        // Nothing was committed.
        QCOMPARE(desk.owned().requests.size(), std::size_t(1));
        QCOMPARE(desk.owned().requests[0].held, 36000.0);
        QVERIFY(desk.owned().history.empty());

        desk.rig.company.clearApiFailure();
        const int before = desk.worklogPosts();
        QTest::mouseClick(desk.button("finishArchive"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(desk.owned().requests.empty(), 10000);
        QCOMPARE(desk.worklogPosts(), before + 1);
        QCOMPARE(desk.owned().history[0].logged, 36000.0);
    }

    void networkFailureShowsItsMessage() {
        SendDesk desk("finish");
        desk.setRequests({dialogRequest("r1", "T124720", 3600, kTwoDays)});
        QVERIFY(desk.signIn());
        // Without a body there is no detail to show, so the message falls back to the status,
        // "HTTP 500".
        desk.rig.company.failApi(500, std::nullopt);
        QVERIFY(openedFor(desk, "r1"));
        QTest::mouseClick(desk.button("finishContinue"), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(desk.text("finishError"), QString("HTTP 500"), 10000);
        QCOMPARE(desk.owned().requests[0].held, 3600.0);
    }

    // A sign-in that the host's own command ends (here the browser cannot open) shows the
    // dialog's fixed text, not the host's bare error text.
    void hostFailureShowsTheFixedText() {
        SendDesk desk("finish");
        desk.rig.browser = testing::SignInRig::Browser::StaysAway;
        desk.rig.openExternalError = "no handler";
        desk.setRequests({dialogRequest("r1", "T124720", 3600, kTwoDays)});
        QVERIFY(openedFor(desk, "r1"));
        QTest::mouseClick(desk.button("finishArchive"), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(desk.text("finishError"), QString("Odeslání selhalo."), 10000);
        QCOMPARE(desk.owned().requests[0].held, 3600.0);
        QCOMPARE(desk.worklogPosts(), 0);
    }

    void buttonsFollowAmountAndStatus() {
        SendDesk desk("finish");
        desk.setRequests({dialogRequest("r1", "T1", 3600, kTwoDays, core::RequestStatus::Paused),
                          dialogRequest("r2", "T2", 1800, kTwoDays)});
        QVERIFY(openedFor(desk, "r1"));
        // A paused request: "Odeslat".
        QCOMPARE(desk.button("finishContinue")->accessibleName(), QString("Odeslat"));
        // Half on the slider: the share and the discarded rest follow.
        QVERIFY(testing::handleDrawnWhole(desk.find<QSlider>("finishSlider")));
        desk.find<QSlider>("finishSlider")->setValue(1800);
        QCOMPARE(desk.text("finishShare"), QString("50%"));
        QCOMPARE(desk.text("finishDiscard"), QString("zahodí se 30:00"));
        // The same request again keeps the choice; another starts fresh.
        QVERIFY(openedFor(desk, "r1"));
        QCOMPARE(desk.text("finishAmount"), QString("30:00"));
        QVERIFY(openedFor(desk, "r2"));
        QCOMPARE(desk.text("finishAmount"), QString("30:00"));
        QCOMPARE(desk.button("finishContinue")->accessibleName(), QString("Odeslat a pokračovat"));
        // A held time that shrank below the chosen amount caps it.
        desk.find<QSlider>("finishSlider")->setValue(1500);
        auto shrunk = desk.owned();
        auto requests =
            std::vector<core::TrackedRequest>(shrunk.requests.begin(), shrunk.requests.end());
        requests[1].held = 900;
        desk.setRequests(requests);
        QCOMPARE(desk.text("finishAmount"), QString("15:00"));

        // "Vynulovat": nothing to send, the request is archived without time.
        QTest::mouseClick(desk.button("finishReset"), Qt::LeftButton);
        QVERIFY(desk.button("finishContinue")->isHidden());
        QCOMPARE(desk.button("finishArchive")->accessibleName(), QString("Archivovat bez času"));
        QTest::mouseClick(desk.button("finishArchive"), Qt::LeftButton);
        QTRY_COMPARE(desk.owned().requests.size(), std::size_t(1));
        QCOMPARE(desk.owned().history[0].tno, std::string("T2"));
        QCOMPARE(desk.owned().history[0].logged, 0.0);
        QCOMPARE(desk.worklogPosts(), 0);
    }

    // Sending part of the time and continuing: of 7200 s held, 3600 s are sent as 1800 s a day,
    // and the other 3600 s stay held.
    void continueKeepsTheRest() {
        SendDesk desk("finish");
        desk.setRequests({dialogRequest("r1", "T124720", 7200, kTwoDays)});
        QVERIFY(desk.signIn());
        QVERIFY(openedFor(desk, "r1"));
        desk.find<QSlider>("finishSlider")->setValue(3600);
        QTest::mouseClick(desk.button("finishContinue"), Qt::LeftButton);
        // Continuing keeps the request in the list, so index 0 stays valid during the wait.
        QTRY_VERIFY_WITH_TIMEOUT(desk.owned().requests[0].held == 3600.0, 10000);
        QCOMPARE(desk.owned().requests[0].logged, 3600.0);
        QCOMPARE(desk.rig.company.receivedWorklogs()[0]["entries"][0]["perDay"],
                 json::parse(R"({"2026-12-14":1800,"2026-12-15":1800})"));
    }

    void escapeWhileSendingStillCommitsOnce() {
        SendDesk desk("finish");
        desk.setRequests({dialogRequest("r1", "T124720", 3600, kTwoDays)});
        QVERIFY(desk.signIn());
        desk.rig.company.setApiDelayMs(300);
        QVERIFY(openedFor(desk, "r1"));
        QTest::mouseClick(desk.button("finishArchive"), Qt::LeftButton);
        QVERIFY(qobject_cast<views::FinishDialog*>(desk.view()->dialog())->sender().sending());
        QTest::keyClick(desk.find<QWidget>("noteEdit"), Qt::Key_Escape);
        QVERIFY(!desk.view()->dialog());
        QCOMPARE(desk.commandLog.back(), std::string("hide_finish"));
        QTRY_VERIFY_WITH_TIMEOUT(desk.owned().requests.empty(), 10000);
        QCOMPARE(desk.worklogPosts(), 1);
        QCOMPARE(desk.owned().history.size(), std::size_t(1));
        QCOMPARE(desk.owned().history[0].logged, 3600.0);
    }

    void noteKeepsAtMost2000Characters() {
        views::NoteField note(views::Theme::dark());
        QStringList changes;
        connect(&note, &views::NoteField::changed, this, [&](const QString& t) { changes << t; });
        note.editor()->setPlainText(QString(1990, QChar(u'a')));
        // The insertion goes in at the cursor, so it must stand after the 1990 characters.
        note.editor()->moveCursor(QTextCursor::End);
        note.editor()->insertPlainText(QString(20, QChar(u'b')));  // a paste past the limit
        // 1990 + 20 would be 2010, so only the first ten of the pasted characters fit.
        QCOMPARE(note.text().size(), 2000);
        QVERIFY(note.text().endsWith(QString(10, QChar(u'b'))));
        // Listeners must end up with the capped text, not the longer one.
        QCOMPARE(changes.last(), note.text());
        QCOMPARE(note.editor()->placeholderText(), QString("Co se na požadavku dělalo…"));
    }

    // A dialog closed while sending keeps its submission to itself: the next dialog starts
    // ready, and the old submission's refusal shows nowhere but the log, committing nothing.
    void closedDialogsSubmissionStaysItsOwn() {
        SendDesk desk("finish");
        desk.setRequests(
            {dialogRequest("r1", "T1", 3600, kTwoDays), dialogRequest("r2", "T2", 1800, kTwoDays)});
        QVERIFY(desk.signIn());
        desk.rig.company.setApiDelayMs(400);
        desk.rig.company.failApi(422, R"({"detail":"Požadavek T1 je uzavřen."})");
        QVERIFY(openedFor(desk, "r1"));
        QTest::mouseClick(desk.button("finishArchive"), Qt::LeftButton);
        QCOMPARE(desk.button("finishArchive")->accessibleName(), QString("Odesílám…"));
        QTest::keyClick(desk.find<QWidget>("noteEdit"), Qt::Key_Escape);
        QTRY_VERIFY(!desk.find<QWidget>("finishContent"));

        QTest::ignoreMessage(QtCriticalMsg,
                             QRegularExpression("Odeslání selhalo: Požadavek T1 je uzavřen\\."));
        QVERIFY(openedFor(desk, "r2"));
        QCOMPARE(desk.button("finishArchive")->accessibleName(), QString("Odeslat a archivovat"));
        QVERIFY(desk.button("finishArchive")->isEnabled());
        QVERIFY(desk.button("finishCancel")->isEnabled());
        // The closed dialog's sender goes once its submission is over.
        auto closedSenders = [&] {
            return desk.view()
                ->findChildren<views::WorklogSender*>(QString(), Qt::FindDirectChildrenOnly)
                .size();
        };
        QCOMPARE(closedSenders(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(closedSenders(), 0, 10000);
        QCOMPARE(desk.worklogPosts(), 1);
        QVERIFY(desk.find<QWidget>("finishError")->isHidden());
        QCOMPARE(desk.owned().requests.size(), std::size_t(2));
        QCOMPARE(desk.owned().requests[0].held, 3600.0);
        QVERIFY(desk.owned().history.empty());
    }

    // A dialog opened again for a request whose time is still on its way cannot send that time
    // once more: the server gets it once, and the user is told why nothing was sent.
    void timeOnItsWayIsNotSentTwice() {
        SendDesk desk("finish");
        desk.setRequests({dialogRequest("r1", "T1", 3600, kTwoDays)});
        QVERIFY(desk.signIn());
        desk.rig.company.setApiDelayMs(400);
        QVERIFY(openedFor(desk, "r1"));
        QTest::mouseClick(desk.button("finishArchive"), Qt::LeftButton);
        QTest::keyClick(desk.find<QWidget>("noteEdit"), Qt::Key_Escape);
        QTRY_VERIFY(!desk.find<QWidget>("finishContent"));

        QVERIFY(openedFor(desk, "r1"));
        QTest::mouseClick(desk.button("finishArchive"), Qt::LeftButton);
        QCOMPARE(desk.text("finishError"),
                 QString("Čas požadavku T1 se ještě odesílá. Počkej prosím, až odeslání skončí."));
        QVERIFY(desk.view()->dialog());
        QTRY_VERIFY_WITH_TIMEOUT(desk.owned().requests.empty(), 10000);
        QCOMPARE(desk.worklogPosts(), 1);
        QCOMPARE(desk.owned().history[0].logged, 3600.0);
    }

    // The finish window and the send window, each with an instance of its own, sending the same
    // time while the server is still answering: the server gets it once, and the second window
    // says why it sent nothing.
    void twoWindowsSendingTheSameTimePostOnce() {
        SendDesk desk("finish", "send");
        desk.setRequests({dialogRequest("r1", "T1", 3600, kTwoDays)});
        QVERIFY(desk.signIn());
        auto otherSignIn = testing::start(desk.other->auth().ensureToken());
        QTRY_VERIFY_WITH_TIMEOUT(otherSignIn->value.has_value(), 10000);
        desk.rig.company.setApiDelayMs(600);
        QVERIFY(openedFor(desk, "r1"));
        desk.send("open-send");
        QTRY_VERIFY(desk.otherView()->dialog());
        auto* sendArchive = desk.otherView()->findChild<QPushButton*>("sendArchive");

        QTest::mouseClick(desk.button("finishArchive"), Qt::LeftButton);
        QTRY_COMPARE(desk.owned().outgoing.size(), std::size_t(1));
        QTRY_VERIFY(!desk.other->store().currentState().outgoing.empty());
        QTest::mouseClick(sendArchive, Qt::LeftButton);
        auto* sendError = desk.otherView()->findChild<QLabel*>("sendError");
        QTRY_COMPARE(
            sendError->text(),
            QString("Čas požadavku T1 se ještě odesílá. Počkej prosím, až odeslání skončí."));
        QTRY_VERIFY_WITH_TIMEOUT(desk.owned().requests.empty(), 10000);
        QTest::qWait(100);
        QCOMPARE(desk.worklogPosts(), 1);
        QCOMPARE(desk.owned().history[0].logged, 3600.0);
        QVERIFY(desk.owned().outgoing.empty());
    }

    // A server that stores the worklog and closes the connection without answering: one POST,
    // the time stays held and marked "možná už odesláno", and sending it plainly is refused.
    // Then the user settles it: it arrived (committed without a POST), it did not (the same
    // record posted again with its key and stored once), or just drop the mark.
    void uncertainOutcomeIsSettledByTheUser_data() {
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<int>("posts");
        QTest::addColumn<bool>("archived");
        QTest::newRow("arrived") << QStringList{"submissionArrived"} << 1 << true;
        QTest::newRow("resend") << QStringList{"submissionMissing", "submissionResend"} << 2
                                << true;
        QTest::newRow("forget") << QStringList{"submissionMissing", "submissionForget"} << 1
                                << false;
    }
    void uncertainOutcomeIsSettledByTheUser() {
        QFETCH(QStringList, clicks);
        QFETCH(int, posts);
        QFETCH(bool, archived);
        SendDesk desk("finish");
        desk.setRequests({dialogRequest("r1", "T500", 36006, kTwoDays)});
        QVERIFY(desk.signIn());
        desk.rig.company.closeAfterStoringWorklogs(true);
        QVERIFY(openedFor(desk, "r1"));
        QTest::mouseClick(desk.button("finishArchive"), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(desk.text("finishError"),
                                  QString("Spojení se přerušilo dřív, než server odpověděl. Čas "
                                          "možná už odešel. Rozhodni prosím, zda čas na server "
                                          "dorazil."),
                                  10000);
        QCOMPARE(desk.worklogPosts(), 1);
        QCOMPARE(desk.rig.company.storedWorklogs().size(), 1);
        QCOMPARE(desk.owned().requests[0].held, 36006.0);
        QTRY_VERIFY(desk.shown("submissionUncertain"));
        QVERIFY(desk.shown<QLabel>("submissionUncertainText")
                    ->text()
                    .startsWith("Možná už odesláno: T500 10:00:06"));
        QTest::mouseClick(desk.button("finishArchive"), Qt::LeftButton);
        QCOMPARE(desk.text("finishError"),
                 QString("Čas požadavku T500 možná už odešel. Nejdřív rozhodni, zda na server "
                         "dorazil."));
        QCOMPARE(desk.worklogPosts(), 1);

        desk.rig.company.closeAfterStoringWorklogs(false);
        for (const QString& name : clicks) {
            QTRY_VERIFY(desk.shown<QPushButton>(name));
            QTest::mouseClick(desk.shown<QPushButton>(name), Qt::LeftButton);
        }
        QTRY_VERIFY_WITH_TIMEOUT(desk.owned().outgoing.empty(), 10000);
        QTRY_COMPARE(desk.owned().requests.empty(), archived);
        QCOMPARE(desk.worklogPosts(), posts);
        QCOMPARE(desk.rig.company.storedWorklogs().size(), 1);
        if (archived) {
            QCOMPARE(desk.owned().history[0].logged, 36006.0);
            const auto keys = desk.rig.company.server().requestsTo("/api/v1/worklogs");
            QCOMPARE(keys.front().header("Idempotency-Key"), keys.back().header("Idempotency-Key"));
        } else {
            QCOMPARE(desk.owned().requests[0].held, 36006.0);
            QTRY_VERIFY(!desk.shown("submissionUncertain"));
        }
    }

    // Sending while nobody is signed in says at once that the browser waits for a sign-in, with
    // a way to give it up; a sign-in that fails shows its own reason and goes to the log. Either
    // way nothing is posted or committed.
    void signInBeforeSending_data() {
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<QString>("error");
        QTest::newRow("given up") << true << QString("Přihlášení bylo zrušeno, nic se neodeslalo.");
        QTest::newRow("refused") << false << QString("Uživatel není v Kartexu.");
    }
    void signInBeforeSending() {
        QFETCH(bool, cancel);
        QFETCH(QString, error);
        SendDesk desk("finish");
        if (cancel) {
            desk.rig.browser = testing::SignInRig::Browser::StaysAway;
        } else {
            desk.rig.company.failSignIn(
                403, QByteArray(R"({"detail":"Uživatel není v Kartexu.","code":"not_in_kartex"})"));
        }
        desk.setRequests({dialogRequest("r1", "T1", 3600, kTwoDays)});
        QVERIFY(openedFor(desk, "r1"));
        QTest::ignoreMessage(QtCriticalMsg,
                             QRegularExpression("Přihlášení před odesláním selhalo"));
        QTest::mouseClick(desk.button("finishArchive"), Qt::LeftButton);
        if (cancel) {
            QTRY_VERIFY(desk.shown("submissionSignIn"));
            QCOMPARE(desk.shown<QLabel>("submissionSignInText")->text(),
                     QString("Přihlaste se v prohlížeči. Čas se odešle, jakmile přihlášení "
                             "skončí."));
            QTest::mouseClick(desk.shown<QPushButton>("submissionCancelSignIn"), Qt::LeftButton);
        }
        QTRY_COMPARE_WITH_TIMEOUT(desk.text("finishError"), error, 10000);
        QVERIFY(!desk.shown("submissionSignIn"));
        QCOMPARE(desk.button("finishArchive")->accessibleName(), QString("Odeslat a archivovat"));
        QCOMPARE(desk.worklogPosts(), 0);
        QCOMPARE(desk.owned().requests[0].held, 3600.0);
        QVERIFY(desk.owned().outgoing.empty());
    }

    // A finish for a request that is gone shows nothing and does not ask to be shown.
    void unknownRequestShowsNothing() {
        SendDesk desk("finish");
        desk.setRequests({dialogRequest("r1", "T1", 3600, kTwoDays)});
        desk.send("open-finish", {{"id", "gone"}});
        // Events arrive in order: once r1's dialog is up, the first one has been handled.
        QVERIFY(openedFor(desk, "r1"));
        QCOMPARE(std::count(desk.commandLog.begin(), desk.commandLog.end(), "show_finish"), 1);
        // While another request's dialog shows, it stays.
        desk.send("open-finish", {{"id", "gone"}});
        desk.send("open-finish", {{"id", "r1"}});
        QTRY_COMPARE(std::count(desk.commandLog.begin(), desk.commandLog.end(), "show_finish"), 2);
        QCOMPARE(qobject_cast<views::FinishDialog*>(desk.view()->dialog())->requestId(),
                 std::string("r1"));
    }
};

QTEST_MAIN(TestFinishDialog)
#include "TestFinishDialog.moc"
