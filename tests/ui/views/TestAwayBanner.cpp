// The away banner: the locked or disconnected time offered back to the active requests, left
// out, or edited per day; shown together with the idle banner when both have time.
#include <QtTest>

#include <QLabel>
#include <QPushButton>
#include <QSlider>

#include "ReviewRig.h"
#include "ui/views/review/AwayBanner.h"
#include "ui/views/review/DayAmountsEditor.h"
#include "ui/views/review/IdleBanner.h"

using namespace stintbar;
using testing::reviewRequest;

namespace {

// Looks up a descendant by object name at any depth. A missing one ends the whole test program
// through qFatal, so callers can dereference the result without a check.
template <class T = QWidget>
T* part(QWidget* root, const char* name) {
    auto* w = root->findChild<T*>(QString::fromLatin1(name));
    if (!w) qFatal("no %s", name);
    return w;
}

// Builds the state each test starts from. The per-day amounts are seconds: 700 and 500 on two days
// make the 1200 that the banner shows as 20:00.
core::TrackerState awayState(std::vector<core::TrackedRequest> requests, core::DayMap days) {
    core::TrackerState s;
    s.requests = std::move(requests);
    s.paused = true;  // no tick under the test
    s.awayDays = std::move(days);
    return s;
}

}  // namespace

// Each test makes its own ReviewRig, puts a banner into its column and feeds it with setState.
// Clicks come back as names in rig.actions, and their effect is read from the owner's state, not
// from the banner alone.
class TestAwayBanner : public QObject {
    Q_OBJECT
private slots:
    // The expected numbers come from 1200 s of away time: 100 % is 1200 s or 20:00, and 25 % is
    // 300 s or 5:00. The last row pauses the request, so it gains 0 although the banner still
    // offers the full 20:00.
    void addingTheOfferedShare_data() {
        QTest::addColumn<int>("share");
        QTest::addColumn<bool>("active");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<double>("added");  // to the one request
        QTest::newRow("all of it") << 100 << true << "+20:00" << 1200.0;
        QTest::newRow("a quarter") << 25 << true << "+5:00" << 300.0;
        // Nothing to add it to: the away time is cleared all the same.
        QTest::newRow("no active request") << 100 << false << "+20:00" << 0.0;
    }
    void addingTheOfferedShare() {
        QFETCH(int, share);
        QFETCH(bool, active);
        QFETCH(QString, amount);
        QFETCH(double, added);
        testing::ReviewRig rig;
        auto* banner = new views::AwayBanner(rig.context, views::Theme::dark(), &rig.window);
        rig.column->addWidget(banner);
        rig.window.show();
        rig.setState(awayState(
            {reviewRequest("T100", 600,
                           active ? core::RequestStatus::Active : core::RequestStatus::Paused)},
            {{"2026-12-14", 700}, {"2026-12-15", 500}}));
        // The banner shows itself once the state holds away days; the test only shows the window.
        QVERIFY(banner->isVisible());
        QCOMPARE(part<QLabel>(banner, "reviewTitle")->text(), QString("Mimo PC"));
        QCOMPARE(part<QLabel>(banner, "reviewTotal")->text(), QString("20:00"));
        QCOMPARE(part<QLabel>(banner, "reviewNote")->text(),
                 QString("zamčeno / odpojeno · čas se nezapočítal"));
        QCOMPARE(part<QLabel>(banner, "reviewShareLabel")->text(), QString("přidat"));
        // The badge counts days, not time: two entries in the map give 2.
        QCOMPARE(part<QLabel>(banner, "reviewDaysBadge")->text(), QString("2"));
        // The slider's value is a percentage. The amount label must follow at once, since it is
        // compared without waiting.
        part<QSlider>(banner, "reviewShare")->setValue(share);
        QCOMPARE(part<QLabel>(banner, "reviewAmount")->text(), amount);
        auto* apply = part<QPushButton>(banner, "reviewApply");
        QCOMPARE(apply->text(), QString("Přidat"));
        QTest::mouseClick(apply, Qt::LeftButton);
        // The action arrives through the event loop, so this waits for it. The owner's state is
        // read only after that, otherwise the old values could still be there.
        QTRY_COMPARE(rig.actions, QStringList({"applyAway"}));
        QVERIFY(rig.synced());
        // From 600 s held, the rows end at 1800, 900 and 600.
        QCOMPARE(rig.owner.currentState().requests[0].held, 600.0 + added);
        // Holds for the quarter as well: the 900 s that were not added are dropped with the rest
        // and not offered again.
        QVERIFY(rig.owner.currentState().awayDays.empty());
        QVERIFY(banner->isHidden());
    }

    void leavingItOutAndEditingPerDay() {
        testing::ReviewRig rig;
        auto* banner = new views::AwayBanner(rig.context, views::Theme::light(), &rig.window);
        rig.column->addWidget(banner);
        rig.window.show();
        rig.setState(awayState({reviewRequest("T100", 600)}, {{"2026-12-15", 1200}}));
        // With a single day there is nothing to count, so the badge stays out of sight.
        QVERIFY(!part<QLabel>(banner, "reviewDaysBadge")->isVisible());

        // The editor's parts are looked up under the returned editor, not under the banner.
        views::DayAmountsEditor* editor = banner->openEditor();
        QCOMPARE(part<QLabel>(editor, "dayEditorTitle")->text(), QString("Mimo PC po dnech"));
        // The same editor class serves idle time too, so the colour of the sum shows that it was
        // opened with the away options.
        QCOMPARE(part<QLabel>(editor, "dayEditorSum")->palette().color(QPalette::WindowText),
                 views::Theme::light().away);
        // There is one day and so one slider of this name; with more days findChild would return
        // just one of them.
        part<QSlider>(editor, "dayEditorSlider")->setValue(900);
        QTest::mouseClick(part<QPushButton>(editor, "dayEditorConfirm"), Qt::LeftButton);
        QTRY_COMPARE(rig.actions, QStringList({"commitAwayDays"}));
        QVERIFY(rig.synced());
        // Confirming replaces the day's 1200 s with 900 s and adds nothing to a request. The
        // banner stays and now offers 900 s, or 15:00.
        QCOMPARE(rig.owner.currentState().awayDays, (core::DayMap{{"2026-12-15", 900}}));
        QCOMPARE(part<QLabel>(banner, "reviewTotal")->text(), QString("15:00"));

        auto* leaveOut = part<QPushButton>(banner, "reviewDismiss");
        QCOMPARE(leaveOut->text(), QString("Nezapočítat"));
        QTest::mouseClick(leaveOut, Qt::LeftButton);
        // rig.actions keeps growing during a test, so the earlier commit is still the first entry
        // here.
        QTRY_COMPARE(rig.actions, QStringList({"commitAwayDays", "dismissAway"}));
        QVERIFY(rig.synced());
        // The time left out goes to no request: held is still the 600 s it started with.
        QCOMPARE(rig.owner.currentState().requests[0].held, 600.0);
        QVERIFY(rig.owner.currentState().awayDays.empty());
        QVERIFY(banner->isHidden());
    }

    void idleAndAwayShowTogether() {
        testing::ReviewRig rig;
        auto* idle = new views::IdleBanner(rig.context, views::Theme::dark(), &rig.window);
        auto* away = new views::AwayBanner(rig.context, views::Theme::dark(), &rig.window);
        rig.column->addWidget(idle);
        rig.column->addWidget(away);
        rig.column->addStretch(1);
        rig.window.show();
        // Both kinds of time fall on the same day with different amounts, so each banner has
        // something of its own to show.
        core::TrackerState s = awayState({reviewRequest("T100", 600)}, {{"2026-12-15", 60}});
        s.idleDays = {{"2026-12-15", 120}};
        rig.setState(s);
        QVERIFY(idle->isVisible() && away->isVisible());
        // Positions are final only after the layout has run, hence the wait. The idle banner has
        // to end above the top of the away banner.
        QTRY_VERIFY(idle->geometry().bottom() < away->geometry().top());
        // Dismissing one leaves the other.
        QTest::mouseClick(part<QPushButton>(idle, "reviewDismiss"), Qt::LeftButton);
        // Waiting for the idle banner to hide comes first; checked earlier, the away banner would
        // count as visible before the dismissal had any effect.
        QTRY_VERIFY(idle->isHidden());
        QVERIFY(away->isVisible());
    }

    void narrowWindowsWrapTheDecisionsBelow() {
        testing::ReviewRig rig;
        auto* banner = new views::AwayBanner(rig.context, views::Theme::dark(), &rig.window);
        rig.column->addWidget(banner);
        rig.column->addStretch(1);
        rig.window.show();
        rig.setState(awayState({reviewRequest("T100", 600)}, {{"2026-12-15", 60}}));
        auto* apply = part<QPushButton>(banner, "reviewApply");
        auto* slider = part<QSlider>(banner, "reviewShare");
        rig.window.resize(1000, 520);
        // Both positions are mapped into the banner because the two widgets may have different
        // parents. The 20 px allow for a button and a slider of different heights sharing one row.
        QTRY_VERIFY(apply->mapTo(banner, QPoint()).y() < slider->mapTo(banner, QPoint()).y() + 20);
        rig.window.resize(520, 520);
        // In the narrow window the button has to start more than 14 px below the slider's top,
        // which means a row of its own.
        QTRY_VERIFY(apply->mapTo(banner, QPoint()).y() > slider->mapTo(banner, QPoint()).y() + 14);
        // Wrapping must leave the slider wide enough to use, not merely move the button.
        QVERIFY(slider->width() >= 100);
        // The banner has to fit the 520 px window less the column's margins. A banner that refused
        // to shrink would be wider than that.
        QTRY_COMPARE(banner->width(), 520 - rig.column->contentsMargins().left() -
                                          rig.column->contentsMargins().right());
        // Widening again checks that the wrap is undone and does not stick after the first narrow
        // layout.
        rig.window.resize(1000, 520);
        QTRY_VERIFY(apply->mapTo(banner, QPoint()).y() < slider->mapTo(banner, QPoint()).y() + 20);
    }
};

// Supplies main() for this test class. The moc file is included below it because a Q_OBJECT class
// defined in a .cpp file has no header for moc to work from.
QTEST_MAIN(TestAwayBanner)
#include "TestAwayBanner.moc"
