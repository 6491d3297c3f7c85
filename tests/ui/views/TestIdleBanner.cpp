// The idle banner as the main window's user meets it: the total and the offered share, the day
// count badge, subtracting, keeping, and the per-day editor behind it; every decision travels to
// the owner of the state as an action.
#include <QtTest>

#include <QLabel>
#include <QPushButton>
#include <QSlider>

#include "support/SliderHandle.h"
#include "ReviewRig.h"
#include "ui/views/review/DayAmountsEditor.h"
#include "ui/views/review/IdleBanner.h"

using namespace stintbar;
using testing::reviewRequest;

namespace {

// Has to be the day the rig's clock stands on: the tests expect the running period (idleLive) to
// be booked under this key, as when 100 s stored and 200 s running become 300 s in the editor.
const std::string kToday = "2026-12-15";

// Finds a descendant at any depth by object name. A missing part ends the whole test program
// through qFatal with its name, so callers use the result without a null check.
template <class T = QWidget>
T* part(QWidget* root, const char* name) {
    auto* w = root->findChild<T*>(QString::fromLatin1(name));
    if (!w) qFatal("no %s", name);
    return w;
}

// Builds a state with two active requests of 3600 s and 1800 s. The held times differ on purpose,
// so an even subtraction can be told from a proportional one.
core::TrackerState idleState(core::DayMap days, double live = 0) {
    core::TrackerState s;
    s.requests = {reviewRequest("T100", 3600), reviewRequest("T200", 1800)};
    // Paused: the owner's tick must not move the held times under the test.
    s.paused = true;
    s.idleDays = std::move(days);
    s.idleLive = live;
    return s;
}

}  // namespace

// Each test builds its own rig and banner, so nothing carries over between them. The banner starts
// hidden, rig.setState feeds it, clicks on its parts send actions, and the results are read from
// the owner's state and from the labels. The QTRY macros wait where an action or a deletion needs
// the event loop to turn first.
class TestIdleBanner : public QObject {
    Q_OBJECT
private slots:
    void subtractingHalfOfTenMinutesClearsAllIdleTime() {
        testing::ReviewRig rig;
        auto* banner = new views::IdleBanner(rig.context, views::Theme::dark(), &rig.window);
        rig.column->addWidget(banner);
        rig.window.show();
        // The window is already shown here, so the banner is hidden by its own doing: there is no
        // idle time yet.
        QVERIFY(banner->isHidden());

        rig.setState(idleState({{kToday, 600}}));
        QVERIFY(banner->isVisible());
        QCOMPARE(part<QLabel>(banner, "reviewTitle")->text(), QString("Nečinnost"));
        QCOMPARE(part<QLabel>(banner, "reviewTotal")->text(), QString("10:00"));
        QCOMPARE(part<QLabel>(banner, "reviewNote")->text(), QString("bez myši a klávesnice"));
        QCOMPARE(part<QLabel>(banner, "reviewShareLabel")->text(), QString("odečíst"));
        auto* slider = part<QSlider>(banner, "reviewShare");
        QVERIFY(testing::handleDrawnWhole(slider));
        QCOMPARE(slider->value(), 100);
        QCOMPARE(part<QLabel>(banner, "reviewAmount")->text(), QString("−10:00"));

        // The share scales the amount to take off: 50 % of 600 s is 300 s, shown as −5:00. The
        // button's text does not change with it.
        slider->setValue(50);
        QCOMPARE(part<QLabel>(banner, "reviewAmount")->text(), QString("−5:00"));
        auto* apply = part<QPushButton>(banner, "reviewApply");
        QCOMPARE(apply->text(), QString("Odečíst vše"));
        QTest::mouseClick(apply, Qt::LeftButton);

        // Comparing the whole list also proves that one click sends one action and nothing else.
        QTRY_COMPARE(rig.actions, QStringList({"applyIdle"}));
        QVERIFY(rig.synced());
        const core::TrackerState& s = rig.owner.currentState();
        // 300 s off the two active requests, evenly; the other half of the idle time is gone too.
        QCOMPARE(s.requests[0].held + s.requests[1].held, 3600.0 + 1800.0 - 300.0);
        // The split ignores how much a request holds: 300 s over two requests is 150 s each. A
        // split by held time would take 200 s from the first and 100 s from the second.
        QCOMPARE(s.requests[0].held, 3600.0 - 150.0);
        QVERIFY(s.idleDays.empty());
        QCOMPARE(s.idleLive, 0.0);
        QVERIFY(banner->isHidden());

        // The next idle period is offered whole again.
        rig.setState(idleState({{kToday, 120}}));
        // This is the same slider that was left at 50, so hiding the banner has put the share back
        // to 100. The whole 120 s gives −2:00.
        QCOMPARE(slider->value(), 100);
        QCOMPARE(part<QLabel>(banner, "reviewAmount")->text(), QString("−2:00"));
    }

    void keepingChangesNoRequest() {
        testing::ReviewRig rig;
        auto* banner = new views::IdleBanner(rig.context, views::Theme::light(), &rig.window);
        rig.column->addWidget(banner);
        rig.window.show();
        rig.setState(idleState({{kToday, 600}}));
        // A copy of the requests as JSON, taken before the click, so the later comparison covers
        // all serialised fields and not just the held time.
        const auto before = core::toJson(rig.owner.currentState())["requests"];
        auto* keep = part<QPushButton>(banner, "reviewDismiss");
        QCOMPARE(keep->text(), QString("Ponechat"));
        QTest::mouseClick(keep, Qt::LeftButton);
        QTRY_COMPARE(rig.actions, QStringList({"dismissIdle"}));
        QVERIFY(rig.synced());
        QCOMPARE(core::toJson(rig.owner.currentState())["requests"], before);
        // Keeping still uses up the idle time. Without that the banner would stay and offer the
        // same period again.
        QVERIFY(rig.owner.currentState().idleDays.empty());
        QVERIFY(banner->isHidden());
    }

    void theRunningPeriodUpdatesTheBannerInPlace() {
        testing::ReviewRig rig;
        auto* banner = new views::IdleBanner(rig.context, views::Theme::dark(), &rig.window);
        rig.column->addWidget(banner);
        rig.window.show();
        // The total joins the stored days and the running period: 60 s + 1300 s = 1360 s, shown as
        // 22:40.
        rig.setState(idleState({{"2026-12-14", 60}}, 1300));
        auto* total = part<QLabel>(banner, "reviewTotal");
        auto* slider = part<QSlider>(banner, "reviewShare");
        QCOMPARE(total->text(), QString("22:40"));
        slider->setValue(50);
        rig.setState(idleState({{"2026-12-14", 60}}, 1301));
        // The same widgets with the new figures; the share stays while the banner is shown.
        QCOMPARE(part<QLabel>(banner, "reviewTotal"), total);
        QCOMPARE(total->text(), QString("22:41"));
        QCOMPARE(slider->value(), 50);
        // Half of 1361 s is 680.5 s, which is rounded up to 681 s and shown as −11:21.
        QCOMPARE(part<QLabel>(banner, "reviewAmount")->text(), QString("−11:21"));
    }

    // The badge counts days that hold time, with the running period booked on today, and stays
    // away for a single day. So 60 s on the 14th plus a running period gives 2, while the same
    // period on top of the 15th is still one day. A day with 0 s is not counted, and gaps between
    // days do not matter.
    void dayBadge_data() {
        QTest::addColumn<QVariantMap>("days");
        QTest::addColumn<double>("live");
        QTest::addColumn<QString>("badge");  // empty: no badge
        QTest::newRow("one day") << QVariantMap{{"2026-12-15", 600.0}} << 0.0 << "";
        QTest::newRow("three days")
            << QVariantMap{{"2026-12-15", 60.0}, {"2026-12-14", 60.0}, {"2026-12-10", 60.0}} << 0.0
            << "3";
        QTest::newRow("running period on a new day")
            << QVariantMap{{"2026-12-14", 60.0}} << 1300.0 << "2";
        QTest::newRow("running period on today")
            << QVariantMap{{"2026-12-15", 60.0}} << 1300.0 << "";
        QTest::newRow("a day with nothing left")
            << QVariantMap{{"2026-12-15", 60.0}, {"2026-12-14", 0.0}} << 0.0 << "";
    }
    void dayBadge() {
        QFETCH(QVariantMap, days);
        QFETCH(double, live);
        QFETCH(QString, badge);
        core::DayMap map;
        // The table carries the days as a QVariantMap, a type Qt Test can store in a column
        // without registration; the state needs them as a DayMap.
        for (auto it = days.begin(); it != days.end(); ++it)
            map[it.key().toStdString()] = it.value().toDouble();
        testing::ReviewRig rig;
        auto* banner = new views::IdleBanner(rig.context, views::Theme::dark(), &rig.window);
        rig.column->addWidget(banner);
        rig.window.show();
        rig.setState(idleState(map, live));
        auto* count = part<QLabel>(banner, "reviewDaysBadge");
        auto* button = part<QPushButton>(banner, "reviewDaysButton");
        QCOMPARE(button->toolTip(), QString("Rozdělení po dnech — upravit nebo smazat"));
        QCOMPARE(button->accessibleName(), button->toolTip());
        // The label is found even when no badge is due, so the banner hides it rather than leaving
        // it out.
        QCOMPARE(count->isVisible(), !badge.isEmpty());
        if (badge.isEmpty()) return;
        QCOMPARE(count->text(), badge);
        // At the button's top right corner, 5 px outside it.
        const QRect b(button->mapTo(banner, QPoint(0, 0)), button->size());
        QCOMPARE(count->geometry().top(), b.top() - 5);
        // QRect::right() is left + width − 1, but both sides of the comparison use it, so the 5 px
        // offset is exact. The button was mapped into the banner's coordinates because the badge's
        // geometry is expected in those.
        QCOMPARE(count->geometry().right(), b.right() + 5);
    }

    // The stored days and the running 200 s are merged before editing: today becomes 100 + 200 =
    // 300 s, and with the 600 s of the day before the sum is 900 s, shown as 15:00.
    void theEditorStartsFromTheDaysWithTheRunningPeriodAndCommitsTheEdit() {
        testing::ReviewRig rig;
        auto* banner = new views::IdleBanner(rig.context, views::Theme::dark(), &rig.window);
        rig.column->addWidget(banner);
        rig.window.show();
        rig.setState(idleState({{"2026-12-14", 600}, {kToday, 100}}, 200));
        QTest::mouseClick(part<QPushButton>(banner, "reviewDaysButton"), Qt::LeftButton);
        views::DayAmountsEditor* editor = banner->editor();
        QVERIFY(editor && editor->isVisible());
        // The editor belongs to the window and not to the banner, so it is not confined to the
        // banner's area.
        QCOMPARE(editor->parentWidget(), &rig.window);
        QCOMPARE(part<QLabel>(editor, "dayEditorTitle")->text(), QString("Nečinnost po dnech"));
        QCOMPARE(part<QLabel>(editor, "dayEditorHint")->text(),
                 QString("uprav nebo smaž čas u jednotlivých dní"));
        QCOMPARE(part<QLabel>(editor, "dayEditorSum")->text(), QString("15:00"));
        QCOMPARE(editor->edited(), (core::DayMap{{"2026-12-14", 600}, {kToday, 300}}));

        // Yesterday lowered to 4 minutes, today removed.
        for (QWidget* row : editor->findChildren<QWidget*>("dayEditorRow")) {
            if (row->property("day").toString() == "2026-12-14")
                part<QSlider>(row, "dayEditorSlider")->setValue(240);
            else
                QTest::mouseClick(part<QPushButton>(row, "dayEditorRemove"), Qt::LeftButton);
        }
        QTest::mouseClick(part<QPushButton>(editor, "dayEditorConfirm"), Qt::LeftButton);
        QTRY_COMPARE(rig.actions, QStringList({"commitIdleDays"}));
        QVERIFY(rig.synced());
        QCOMPARE(rig.owner.currentState().idleDays, (core::DayMap{{"2026-12-14", 240}}));
        // The running 200 s went into today's row and was removed with it. If idleLive kept its
        // value after the commit, the removed time would come back in the total.
        QCOMPARE(rig.owner.currentState().idleLive, 0.0);
        QCOMPARE(part<QLabel>(banner, "reviewTotal")->text(), QString("4:00"));
        // The editor is still closing when the action arrives, so its disappearance is waited for.
        QTRY_VERIFY(!banner->editor());
    }

    // An empty edit is a valid commit: the idle time is dropped, the requests stay as they were
    // and the banner goes. The 90 s running period adds a row for today, so three rows have to be
    // removed.
    void removingEveryDayAndConfirmingChangesNoRequest() {
        testing::ReviewRig rig;
        auto* banner = new views::IdleBanner(rig.context, views::Theme::dark(), &rig.window);
        rig.column->addWidget(banner);
        rig.window.show();
        rig.setState(idleState({{"2026-12-13", 60}, {"2026-12-14", 600}}, 90));
        const auto before = core::toJson(rig.owner.currentState())["requests"];
        views::DayAmountsEditor* editor = banner->openEditor();
        while (auto* remove = editor->findChild<QPushButton*>("dayEditorRemove")) {
            QTest::mouseClick(remove, Qt::LeftButton);
            // Deliver the pending deletions before the next search. Otherwise findChild could
            // return the button of a row that is already on its way out, and the loop would click
            // it again.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        QVERIFY(part<QLabel>(editor, "dayEditorEmpty")->isVisible());
        QCOMPARE(part<QLabel>(editor, "dayEditorEmpty")->text(),
                 QString("Žádné dny — vše smazáno."));
        QCOMPARE(part<QLabel>(editor, "dayEditorSum")->text(), QString("0:00"));
        QTest::mouseClick(part<QPushButton>(editor, "dayEditorConfirm"), Qt::LeftButton);
        QTRY_COMPARE(rig.actions, QStringList({"commitIdleDays"}));
        QVERIFY(rig.synced());
        QCOMPARE(core::toJson(rig.owner.currentState())["requests"], before);
        QVERIFY(banner->isHidden());
    }
};

// The Q_OBJECT class is defined in this .cpp, so its moc output has to be included after it;
// without that include the meta-object is missing and the program does not link.
QTEST_MAIN(TestIdleBanner)
#include "TestIdleBanner.moc"
