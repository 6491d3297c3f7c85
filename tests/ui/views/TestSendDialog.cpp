// The send window against the fake company server over real HTTP: the rows and totals follow
// inclusion and amounts, bulk sending sends exactly the included non-zero rows and commits the
// rest by the bulk rules, a row's own button sends that row alone and keeps the dialog open,
// and the calendar takes the dialog's place without losing its choices; idle and away time of
// the days being sent is shown, and subtracted before sending with one click.
#include <QtTest>

#include <QAccessible>
#include <QCheckBox>
#include <QSlider>

#include "support/SliderHandle.h"
#include "TestSendDesk.h"
#include "ui/views/dialogs/SendDialog.h"

using namespace stintbar;
using nlohmann::json;
using testing::dialogRequest;
using testing::SendDesk;

namespace {

const std::vector<core::DayWeight> kToday = {{"2026-12-15", 1}};

bool opened(SendDesk& desk) {
    QPointer<views::DialogFrame> before = desk.view()->dialog();
    desk.send("open-send");
    return QTest::qWaitFor(
        [&] {
            auto* d = desk.view()->dialog();
            return d && d != before && desk.view()->findChildren<QWidget*>("sendRow").size() > 0;
        },
        5000);
}

QList<QWidget*> rows(SendDesk& desk) {
    QList<QWidget*> out;
    for (QWidget* row : desk.view()->findChildren<QWidget*>("sendRow"))
        if (row->parent() && !row->isHidden()) out << row;
    std::sort(out.begin(), out.end(), [](QWidget* a, QWidget* b) { return a->y() < b->y(); });
    return out;
}

template <class T>
T* in(QWidget* row, const char* name) {
    return row->findChild<T*>(QString::fromLatin1(name));
}

}  // namespace

class TestSendDialog : public QObject {
    Q_OBJECT
private slots:
    void bulkSendsIncludedNonZeroRows() {
        SendDesk desk("send");
        desk.setRequests({dialogRequest("a", "T1", 3600, kToday),
                          dialogRequest("b", "T2", 1800, kToday),  // excluded
                          dialogRequest("c", "T3", 1200, kToday),  // at 0
                          dialogRequest("d", "T4", 0, kToday),     // holds nothing: no row
                          dialogRequest("e", "T5", 600, kToday, core::RequestStatus::Paused)});
        QVERIFY(desk.signIn());
        QVERIFY(opened(desk));
        auto shown = rows(desk);
        QCOMPARE(shown.size(), 4);
        for (QWidget* row : shown)
            QVERIFY(testing::handleDrawnWhole(in<QSlider>(row, "sendRowSlider")));
        QCOMPARE(desk.text("dialogTitle"), QString("Odeslat zalogovaný čas"));
        QVERIFY(desk.find<QCheckBox>("sendIncludeAll")->isChecked());

        in<QCheckBox>(shown[1], "sendRowInclude")->click();
        QVERIFY(!desk.find<QCheckBox>("sendIncludeAll")->isChecked());
        in<QSlider>(shown[2], "sendRowSlider")->setValue(0);
        in<QSlider>(shown[0], "sendRowSlider")->setValue(3000);
        // The excluded row counts in neither total.
        QVERIFY(desk.text("sendToSend").contains("1:00:00"));   // 3000 + 0 + 600 s
        QVERIFY(desk.text("sendDiscarded").contains("30:00"));  // 600 + 1200 s
        QVERIFY(desk.text("sendSummary").contains("3 požadavky"));
        QCOMPARE(in<QLabel>(shown[2], "sendRowDiscard")->text(), QString("zahodí 20:00"));
        QVERIFY(!in<QSlider>(shown[1], "sendRowSlider")->isEnabled());
        QVERIFY(!in<QPushButton>(shown[1], "sendRowContinue")->isEnabled());

        QTest::mouseClick(desk.button("sendContinue"), Qt::LeftButton);
        QCOMPARE(desk.button("sendContinue")->accessibleName(), QString("Odesílám…"));
        QTest::mouseClick(desk.button("sendArchive"), Qt::LeftButton);  // ignored while sending
        QTRY_VERIFY_WITH_TIMEOUT(!desk.view()->dialog(), 10000);

        const auto bodies = desk.rig.company.receivedWorklogs();
        QCOMPARE(bodies.size(), 1);
        QCOMPARE(bodies[0], json::parse(R"({"entries":[
                 {"tno":"T1","perDay":{"2026-12-15":3000}},
                 {"tno":"T5","perDay":{"2026-12-15":600}}]})"));
        // Continue in bulk: the sent time is logged, the rest dropped, the requests stay; the
        // row at 0 lost its time too; the excluded row is untouched.
        QTRY_COMPARE(desk.owned().requests[0].logged, 3000.0);
        const auto& after = desk.owned().requests;
        QCOMPARE(after.size(), std::size_t(5));
        QCOMPARE(after[0].held, 0.0);
        QCOMPARE(after[1].held, 1800.0);
        QCOMPARE(after[2].held, 0.0);
        QCOMPARE(after[2].logged, 0.0);
        QCOMPARE(after[4].logged, 600.0);
        QVERIFY(desk.owned().history.empty());
        QCOMPARE(desk.commandLog.back(), std::string("hide_send"));
    }

    // Idle time that nobody reviewed would go out as work: the dialog shows what falls on the
    // days being sent and subtracts it with the review's own action before the amounts go out.
    void pendingIdleIsShownAndSubtractedBeforeSending() {
        SendDesk desk("send");
        core::TrackerState s;
        s.requests = {dialogRequest("a", "T1", 3600, {{"2026-12-15", 1}}),
                      dialogRequest("b", "T2", 1800, {{"2026-12-14", 1}})};
        s.idleDays = {{"2026-12-15", 600}, {"2026-12-10", 300}};  // the 10th is sent by nobody
        s.awayDays = {{"2026-12-14", 120}};
        desk.setState(s);
        QVERIFY(desk.signIn());
        QVERIFY(opened(desk));
        auto* idle = desk.find<QWidget>("pendingIdle");
        auto* away = desk.find<QWidget>("pendingAway");
        QVERIFY(idle->isVisibleTo(desk.view()));
        QVERIFY(desk.text("pendingIdleText").contains("10:00"));
        QVERIFY(away->isVisibleTo(desk.view()));
        QVERIFY(desk.text("pendingAwayText").contains("2:00"));
        // Only the days of the included rows count.
        in<QCheckBox>(rows(desk)[1], "sendRowInclude")->click();
        QVERIFY(!away->isVisibleTo(desk.view()));
        QVERIFY(idle->isVisibleTo(desk.view()));
        in<QCheckBox>(rows(desk)[1], "sendRowInclude")->click();
        QVERIFY(away->isVisibleTo(desk.view()));

        QTest::mouseClick(desk.button("pendingIdleApply"), Qt::LeftButton);
        // Subtracted from the active requests, 300 s each; the day nobody sends still waits.
        QTRY_COMPARE(desk.owned().requests[0].held, 3300.0);
        QCOMPARE(desk.owned().requests[1].held, 1500.0);
        QCOMPARE(desk.owned().idleDays, (core::DayMap{{"2026-12-10", 300}}));
        QTRY_VERIFY(!idle->isVisibleTo(desk.view()));
        QVERIFY(away->isVisibleTo(desk.view()));

        QTest::mouseClick(desk.button("sendContinue"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!desk.view()->dialog(), 10000);
        const auto bodies = desk.rig.company.receivedWorklogs();
        QCOMPARE(bodies.size(), 1);
        QCOMPARE(bodies[0], json::parse(R"({"entries":[
                 {"tno":"T1","perDay":{"2026-12-15":3300}},
                 {"tno":"T2","perDay":{"2026-12-14":1500}}]})"));
        // The away time was not decided here: it still waits for the review.
        QCOMPARE(desk.owned().awayDays, (core::DayMap{{"2026-12-14", 120}}));
    }

    // A bulk send whose answer never came: its rows say "možná už odesláno", the dialog offers to
    // settle it, and a send of the same rows is refused. "Dorazilo" commits exactly what that
    // send would have committed, without posting again.
    void uncertainBulkSendIsMarkedAndSettled() {
        SendDesk desk("send");
        desk.setRequests(
            {dialogRequest("a", "T1", 3600, kToday), dialogRequest("b", "T2", 1800, kToday)});
        QVERIFY(desk.signIn());
        QVERIFY(opened(desk));
        desk.rig.company.closeAfterStoringWorklogs(true);
        QTest::mouseClick(desk.button("sendArchive"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(desk.shown("submissionUncertain"), 10000);
        QVERIFY(desk.shown<QLabel>("submissionUncertainText")
                    ->text()
                    .startsWith("Možná už odesláno: T1, T2 1:30:00"));
        for (QWidget* row : rows(desk)) {
            QVERIFY(in<QLabel>(row, "sendRowMark")->isVisibleTo(row));
            QCOMPARE(in<QLabel>(row, "sendRowMark")->text(), QString("možná už odesláno"));
        }
        QTest::mouseClick(desk.button("sendContinue"), Qt::LeftButton);
        QCOMPARE(desk.text("sendError"), QString("Čas požadavku T1 možná už odešel. Nejdřív "
                                                 "rozhodni, zda na server dorazil."));
        QCOMPARE(desk.worklogPosts(), 1);

        QTest::mouseClick(desk.shown<QPushButton>("submissionArrived"), Qt::LeftButton);
        QTRY_VERIFY(desk.owned().requests.empty());
        QCOMPARE(desk.owned().history.size(), std::size_t(2));
        QCOMPARE(desk.owned().history[0].logged + desk.owned().history[1].logged, 5400.0);
        QVERIFY(desk.owned().outgoing.empty());
        QCOMPARE(desk.worklogPosts(), 1);
        QTRY_VERIFY(!desk.shown("submissionUncertain"));
    }

    void rowButtonSendsThatRowAndStaysOpen() {
        SendDesk desk("send");
        desk.setRequests(
            {dialogRequest("a", "T1", 3600, kToday), dialogRequest("b", "T2", 1800, kToday)});
        QVERIFY(desk.signIn());
        QVERIFY(opened(desk));
        QTest::mouseClick(in<QPushButton>(rows(desk)[1], "sendRowArchive"), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(desk.owned().requests.size(), std::size_t(1), 10000);
        QCOMPARE(desk.owned().history[0].tno, std::string("T2"));
        QCOMPARE(desk.rig.company.receivedWorklogs().size(), 1);
        QVERIFY(desk.view()->dialog());
        QTRY_COMPARE(rows(desk).size(), 1);
    }

    void resetAndIncludeAll() {
        SendDesk desk("send");
        desk.setRequests(
            {dialogRequest("a", "T1", 3600, kToday), dialogRequest("b", "T2", 1800, kToday)});
        QVERIFY(opened(desk));
        auto shown = rows(desk);
        in<QCheckBox>(shown[1], "sendRowInclude")->click();
        // "Vynulovat" leaves the excluded row as it was.
        QTest::mouseClick(desk.button("sendReset"), Qt::LeftButton);
        QCOMPARE(in<QLabel>(shown[0], "sendRowAmount")->text(), QString("0:00"));
        QCOMPARE(in<QLabel>(shown[1], "sendRowAmount")->text(), QString("30:00"));
        // Not all included: the box includes all; then all: it excludes all.
        desk.find<QCheckBox>("sendIncludeAll")->click();
        QVERIFY(in<QCheckBox>(shown[1], "sendRowInclude")->isChecked());
        desk.find<QCheckBox>("sendIncludeAll")->click();
        QVERIFY(!in<QCheckBox>(shown[0], "sendRowInclude")->isChecked());
        QVERIFY(desk.text("sendSummary").contains("0 požadavků"));
        // Assistive technology's toggle does what the click does.
        QAccessibleActionInterface* all =
            QAccessible::queryAccessibleInterface(desk.find<QCheckBox>("sendIncludeAll"))
                ->actionInterface();
        all->doAction(all->actionNames().first());
        QVERIFY(in<QCheckBox>(shown[0], "sendRowInclude")->isChecked());
        QVERIFY(desk.text("sendSummary").contains("2 požadavky"));
        // A new opening starts fresh.
        QVERIFY(opened(desk));
        QVERIFY(in<QCheckBox>(rows(desk)[0], "sendRowInclude")->isChecked());
        QCOMPARE(in<QLabel>(rows(desk)[0], "sendRowAmount")->text(), QString("1:00:00"));
    }

    void calendarReplacesTheDialog() {
        SendDesk desk("send");
        desk.setRequests(
            {dialogRequest("a", "T1", 3600, kToday), dialogRequest("b", "T2", 1800, kToday)});
        QVERIFY(opened(desk));
        in<QSlider>(rows(desk)[0], "sendRowSlider")->setValue(600);
        const auto shows = std::count(desk.commandLog.begin(), desk.commandLog.end(), "show_send");
        QTest::mouseClick(in<QPushButton>(rows(desk)[0], "sendRowDays"), Qt::LeftButton);
        QVERIFY(desk.view()->calendar());
        QVERIFY(desk.view()->dialog()->isHidden());
        QCOMPARE(std::count(desk.commandLog.begin(), desk.commandLog.end(), "show_send"),
                 shows + 1);
        QTest::mouseClick(desk.find<QPushButton>("calendarDone"), Qt::LeftButton);
        QTRY_VERIFY(!desk.view()->calendar());
        QVERIFY(!desk.view()->dialog()->isHidden());
        QCOMPARE(in<QLabel>(rows(desk)[0], "sendRowAmount")->text(), QString("10:00"));
    }
};

QTEST_MAIN(TestSendDialog)
#include "TestSendDialog.moc"
