// The total-time editor of the main window's rows: one open at a time, its range eight hours
// above the live time, and what confirming and cancelling send.
#include <QtTest>

#include <QPushButton>
#include <QSlider>

#include "support/SliderHandle.h"
#include "TestMainWindowDesk.h"
#include "ui/views/main/MainWindowView.h"

using namespace stintbar;
using core::RequestStatus;
using testing::MainDesk;
using testing::mainRequest;

// Drives the rows of a real main window view and checks what the total-time editor shows and what
// it changes in the tracker state. Each test builds its own MainDesk, loads requests or a whole
// state, finds widgets by row number and object name, and clicks them. Results are read from the
// widgets, from the view's editing() or from the desk's state. Rows are looked up by number, while
// editing() answers with the request id, which for "T1" is "id-T1". The functions ending in _data
// supply the table for the test of the same name.
class TestRequestRow : public QObject {
    Q_OBJECT
private slots:
    // Clicks on "✎" of the rows in order; the row left with its editor open, or none.
    void editorExclusivity_data() {
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<QString>("open");
        QTest::newRow("one opens") << QStringList{"T1"} << "T1";
        QTest::newRow("same again closes") << QStringList{"T1", "T1"} << "";
        QTest::newRow("another closes the first") << QStringList{"T1", "T2"} << "T2";
        QTest::newRow("paused row too") << QStringList{"T2", "T3"} << "T3";
        // The third click opens T1 again instead of closing it, because the click on T3 has
        // already closed T1's editor.
        QTest::newRow("back to the first") << QStringList{"T1", "T3", "T1"} << "T1";
    }
    void editorExclusivity() {
        QFETCH(QStringList, clicks);
        QFETCH(QString, open);
        MainDesk desk;
        desk.setRequests({mainRequest("T1", 600), mainRequest("T2", 1200),
                          mainRequest("T3", 60, RequestStatus::Paused)});
        for (const QString& tno : clicks)
            desk.click(desk.inRow<QPushButton>(tno.toStdString(), "editButton"));
        // Rows that were not clicked are checked too, so an editor left open elsewhere fails the
        // test. The "editing" property of the row and of its button must agree with the editor's
        // visibility.
        for (const char* tno : {"T1", "T2", "T3"}) {
            const bool expected = open == tno;
            QWidget* row = desk.row(tno);
            QCOMPARE(desk.rowShows(tno, "rowEditor"), expected);
            QCOMPARE(row->property("editing").toBool(), expected);
            QCOMPARE(desk.inRow(tno, "editButton")->property("editing").toBool(), expected);
        }
        auto* view = qobject_cast<views::MainWindowView*>(desk.view());
        // No open editor gives an empty optional, which becomes "" and compares equal to the null
        // QString.
        QCOMPARE(QString::fromStdString(view->editing().value_or("")),
                 open.isEmpty() ? QString() : "id-" + open);
    }

    // A row whose held time may have reached the server already says so until the submission
    // is settled; time merely on its way is not marked here.
    void rowMarksTimeThatMayBeSent() {
        MainDesk desk;
        core::TrackerState s;
        s.requests =
            std::vector<core::TrackedRequest>{mainRequest("T1", 600), mainRequest("T2", 1200)};
        core::Submission sub;
        sub.id = "s1";
        sub.attempt = "a1";
        sub.entries = {{"T1", {{"2026-12-15", 600}}, 600, ""}};
        // The selection names only id-T1, so T2 must stay unmarked although it also holds time.
        sub.selections = {{"id-T1", 600}};
        sub.uncertain = true;
        s.outgoing = std::vector<core::Submission>{sub};
        desk.setState(s);
        QVERIFY(desk.rowShows("T1", "rowMark"));
        QCOMPARE(desk.inRow<QLabel>("T1", "rowMark")->text(), QString("možná už odesláno"));
        QVERIFY(!desk.rowShows("T2", "rowMark"));

        // The vector holds a copy of the submission, so the changed flag counts only after the
        // vector is rebuilt and the state set again. The submission stays outgoing; only its
        // uncertainty ends.
        sub.uncertain = false;
        s.outgoing = std::vector<core::Submission>{sub};
        desk.setState(s);
        QVERIFY(!desk.rowShows("T1", "rowMark"));
    }

    void editorRangeFollowsTheLiveTime() {
        MainDesk desk;
        desk.setRequests({mainRequest("T1", 600)});
        desk.click(desk.inRow<QPushButton>("T1", "editButton"));
        auto* slider = desk.inRow<QSlider>("T1", "editorSlider");
        QVERIFY(testing::handleDrawnWhole(slider));
        QCOMPARE(slider->minimum(), 0);
        QCOMPARE(slider->maximum(), 600 + 28800);
        QCOMPARE(slider->value(), 600);
        QCOMPARE(desk.inRow<QLabel>("T1", "editorValue")->text(), QString("10:00"));
        // 900 differs from the held 600, so a tick that reset the slider to the live time would be
        // noticed.
        slider->setValue(900);
        // Time goes on: the end moves with it, the chosen value stays.
        desk.host.clock.advanceMs(1000);
        // The clock and the tick together add one second to T1, so the maximum goes from 29400 to
        // 29401.
        desk.owner().store().dispatchAction("tick");
        QTRY_COMPARE(slider->maximum(), 601 + 28800);
        QCOMPARE(slider->value(), 900);
        QCOMPARE(desk.inRow<QLabel>("T1", "editorValue")->text(), QString("15:00"));
        // Reopened, it starts again at the time held now.
        desk.click(desk.inRow<QPushButton>("T1", "editButton"));
        desk.click(desk.inRow<QPushButton>("T1", "editButton"));
        // The first click closed the editor and the second opened it. The unconfirmed 900 is gone,
        // and the value is 600 plus the second that passed. The same slider pointer is read, so
        // the widget has to outlive the closing.
        QCOMPARE(slider->value(), 601);
    }

    void confirmAndCancel_data() {
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<double>("held");
        QTest::newRow("lowered") << 300 << true << 300.0;
        QTest::newRow("raised") << 7200 << true << 7200.0;
        QTest::newRow("to zero") << 0 << true << 0.0;
        // The highest value the slider allows, 600 + 28800 = 29400, must be accepted whole.
        QTest::newRow("to the end") << 600 + 28800 << true << 29400.0;
        QTest::newRow("cancelled") << 300 << false << 600.0;
    }
    void confirmAndCancel() {
        QFETCH(int, value);
        QFETCH(bool, confirm);
        QFETCH(double, held);
        MainDesk desk;
        desk.setRequests({mainRequest("T1", 600), mainRequest("T2", 60)});
        desk.click(desk.inRow<QPushButton>("T1", "editButton"));
        desk.inRow<QSlider>("T1", "editorSlider")->setValue(value);
        desk.click(desk.inRow<QPushButton>("T1", confirm ? "editorConfirm" : "editorCancel"));
        // Both buttons close the editor at once, so this is checked before waiting for any state
        // change.
        QVERIFY(!desk.rowShows("T1", "rowEditor"));
        if (confirm) {
            QVERIFY(desk.settles(
                [&](const core::TrackerState& s) { return s.requests[0].held == held; }));
        } else {
            // The state already holds 600, so polling for it would succeed immediately. The pause
            // gives a wrongly sent change time to arrive before the comparison.
            QTest::qWait(50);
            QCOMPARE(desk.state().requests[0].held, held);
        }
        // Editing T1 sets its own total only: the difference is neither taken from T2 nor given to
        // it.
        QCOMPARE(desk.state().requests[1].held, 60.0);
    }

    void removedRowTakesItsEditorAlong() {
        MainDesk desk;
        desk.setRequests({mainRequest("T1", 600), mainRequest("T2", 60)});
        desk.click(desk.inRow<QPushButton>("T1", "editButton"));
        // T1 disappears while its editor is open, so the view must drop the id it reports as
        // edited.
        desk.setRequests({mainRequest("T2", 60)});
        auto* view = qobject_cast<views::MainWindowView*>(desk.view());
        QVERIFY(!view->editing());
        // Opening another row's editor afterwards shows that the removed row left nothing behind
        // that blocks it.
        desk.click(desk.inRow<QPushButton>("T2", "editButton"));
        QCOMPARE(view->editing().value_or(""), std::string("id-T2"));
    }
};

QTEST_MAIN(TestRequestRow)
#include "TestRequestRow.moc"
