// The day calendar as the user meets it: the month grid and its navigation, the per-day amounts
// with the 8-hour warnings, the clicks that switch days (never a future or the last one), the
// wheel on a day's weight, "Rovnoměrně", and following a real store.
#include <QtTest>

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QPushButton>

#include "support/FakeBridge.h"
#include "ui/core/Formats.h"
#include "ui/store/Store.h"
#include "ui/views/dialogs/DayCalendar.h"

using namespace stintbar;
using core::TrackedRequest;
using views::DayCalendar;
using views::DayCell;
using views::Theme;

namespace {

// A fixed Tuesday passed in as today, so past and future days do not depend on the machine's
// clock.
const core::DateKey kToday = "2026-12-15";

// Its id is r1, the one the calendars below are opened for. The held time is in seconds and is
// divided over the days by their weights.
TrackedRequest request(double held, std::vector<core::DayWeight> days) {
    TrackedRequest r;
    r.id = "r1";
    r.tno = "T124720";
    r.project = "Intranet";
    r.desc = "Oprava tisku faktur";
    r.held = held;
    r.days = std::move(days);
    return r;
}

core::TrackerState stateOf(TrackedRequest r) {
    core::TrackerState s;
    s.requests = std::vector<TrackedRequest>{std::move(r)};
    return s;
}

// Shows a calendar without a store. The signals it sends are written down in order as short texts
// and not applied, so the calendar keeps its old state until a test calls setState with a new one.
struct Shown {
    DayCalendar calendar{"r1", DayCalendar::Mode::Window, [this] { ++closed; }, kToday,
                         Theme::dark()};
    int closed = 0;
    QStringList sent;
    explicit Shown(const core::TrackerState& state) {
        calendar.setState(state, kToday);
        QObject::connect(&calendar, &DayCalendar::toggleDayRequested, &calendar,
                         [this](const QString&, const QString& d) { sent << "toggle " + d; });
        QObject::connect(&calendar, &DayCalendar::adjustDayWeightRequested, &calendar,
                         [this](const QString&, const QString& d, double delta) {
                             sent << QStringLiteral("weight %1 %2").arg(d).arg(delta);
                         });
        QObject::connect(&calendar, &DayCalendar::equalizeDaysRequested, &calendar,
                         [this](const QString& id) { sent << "equalize " + id; });
        calendar.show();
        // Clicks and focus need a window on screen, so a test starts only after the calendar is
        // exposed.
        if (!QTest::qWaitForWindowExposed(&calendar)) qFatal("the calendar never showed");
    }
    QList<DayCell*> cells() { return calendar.findChildren<DayCell*>("dayCell"); }
    // Finds a cell of the displayed grid by its date, including days of the neighbouring months.
    // Returns null for a date outside the grid. Look the cell up again after changing the month,
    // as the dates on show are then different.
    DayCell* cell(const QString& date) {
        for (DayCell* c : cells())
            if (QString::fromStdString(c->look().date) == date) return c;
        return nullptr;
    }
    QString text(const char* name) {
        return calendar.findChild<QLabel*>(QString::fromLatin1(name))->text();
    }
    void press(const char* name) {
        QTest::mouseClick(calendar.findChild<QPushButton*>(QString::fromLatin1(name)),
                          Qt::LeftButton);
    }
    // Delivers a wheel turn straight to the cell, wherever the real pointer is. An angle of 120 is
    // one notch of an ordinary wheel, and the sign gives the direction. sendEvent returns after
    // the cell has handled it, so the result can be compared at once.
    void wheel(DayCell* c, int angle) {
        QWheelEvent e(QPointF(10, 10), c->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, angle),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(c, &e);
    }
};

}  // namespace

class TestDayCalendar : public QObject {
    Q_OBJECT
private slots:
    // Weeks start on Monday. December 2026 begins on a Tuesday, so one day of November leads; June
    // begins on a Monday and needs none; March begins on a Sunday and needs six, which gives 23
    // February.
    void monthGrid_data() {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<QString>("firstCell");
        QTest::addColumn<QString>("title");
        QTest::newRow("December 2026 starts on a Tuesday") << 2026 << 12 << "2026-11-30"
                                                           << "prosinec 2026";
        QTest::newRow("June 2026 starts on a Monday") << 2026 << 6 << "2026-06-01"
                                                      << "červen 2026";
        QTest::newRow("March 2026 starts on a Sunday: six days before") << 2026 << 3 << "2026-02-23"
                                                                        << "březen 2026";
    }
    void monthGrid() {
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(QString, firstCell);
        QFETCH(QString, title);
        Shown shown(stateOf(request(3600, {{kToday, 1}})));
        shown.calendar.showMonth(year, month);
        const auto cells = shown.cells();
        // Six full weeks whatever the month, so the grid does not change its height while paging.
        QCOMPARE(cells.size(), 42);
        QCOMPARE(QString::fromStdString(cells[0]->look().date), firstCell);
        QCOMPARE(shown.text("calendarMonth"), title);
        // Adds 1 for each cell that belongs to the month. In December 31 of the 42 do; the others
        // are 1 day of November and 10 of January.
        int inMonth = 0;
        for (DayCell* c : cells) inMonth += c->look().inMonth;
        QCOMPARE(inMonth, QDate(year, month, 1).daysInMonth());
    }

    void monthsWrapOverTheYear() {
        Shown shown(stateOf(request(3600, {{kToday, 1}})));
        QCOMPARE(shown.text("calendarMonth"), QString("prosinec 2026"));
        // Forward from December must raise the year too. Two steps back then lead through December
        // to November 2026, and eleven more to December 2025, which crosses the year in the other
        // direction.
        shown.press("calendarNext");
        QCOMPARE(shown.text("calendarMonth"), QString("leden 2027"));
        shown.press("calendarPrev");
        shown.press("calendarPrev");
        QCOMPARE(shown.text("calendarMonth"), QString("listopad 2026"));
        for (int i = 0; i < 11; ++i) shown.press("calendarPrev");
        QCOMPARE(shown.text("calendarMonth"), QString("prosinec 2025"));
    }

    // All days weigh the same, so each gets the held time divided by their number: 36000 s over
    // two days is 5h, over five days 2h. The limit itself is allowed: 28800 s on one day is
    // exactly 8h and gives no warning. The counts 1, 2 and 5 also cover the three Czech word
    // forms.
    void amountsAndWarnings_data() {
        QTest::addColumn<double>("held");
        QTest::addColumn<QStringList>("days");
        QTest::addColumn<QStringList>("amounts");
        QTest::addColumn<bool>("overCap");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("dayCount");
        QTest::newRow("10 h over two days")
            << 36000.0 << QStringList{"2026-12-14", "2026-12-15"} << QStringList{"5h", "5h"}
            << false << "Nejvíce 5h za den"
            << "2 dny";
        QTest::newRow("10 h on one day")
            << 36000.0 << QStringList{"2026-12-15"} << QStringList{"10h"} << true
            << "Některý den přesahuje 8 h — přidej další den"
            << "1 den";
        QTest::newRow("exactly 8 h is within the cap")
            << 28800.0 << QStringList{"2026-12-15"} << QStringList{"8h"} << false
            << "Nejvíce 8h za den"
            << "1 den";
        QTest::newRow("five days")
            << 36000.0
            << QStringList{"2026-12-09", "2026-12-10", "2026-12-11", "2026-12-14", "2026-12-15"}
            << QStringList{"2h", "2h", "2h", "2h", "2h"} << false << "Nejvíce 2h za den"
            << "5 dní";
    }
    void amountsAndWarnings() {
        QFETCH(double, held);
        QFETCH(QStringList, days);
        QFETCH(QStringList, amounts);
        QFETCH(bool, overCap);
        QFETCH(QString, message);
        QFETCH(QString, dayCount);
        std::vector<core::DayWeight> weights;
        // Weight 1 for each day makes the shares equal, which the expected amounts rely on.
        for (const auto& d : days) weights.push_back({d.toStdString(), 1});
        Shown shown(stateOf(request(held, weights)));
        const Theme& t = Theme::dark();
        for (int i = 0; i < days.size(); ++i) {
            DayCell* c = shown.cell(days[i]);
            QVERIFY(c->isChecked());
            QCOMPARE(c->amountText(), amounts[i]);
            // Over the limit, the chosen day changes its border as well as the message at the
            // bottom.
            QCOMPARE(c->borderColor(), overCap ? t.danger : t.accentInk);
        }
        // No row uses 13 December, so it stands for a past day that is not chosen: no amount and
        // the plain border, even in the row with the warning.
        QCOMPARE(shown.cell("2026-12-13")->amountText(), QString());
        QCOMPARE(shown.cell("2026-12-13")->borderColor(), t.border);
        QCOMPARE(shown.text("calendarMessage"), message);
        QCOMPARE(shown.text("calendarDayCount"), dayCount);
        // The expected text comes from formatClock itself, so this checks which value is shown and
        // not how a clock is written.
        QCOMPARE(shown.text("calendarHeld"), QString::fromStdString(core::formatClock(held)));
        QCOMPARE(shown.text("calendarProject"), QString("Intranet"));
    }

    // By the mouse, or by assistive technology's toggle, which must do what a click does; the
    // cells report as checked the days they paint as the request's.
    void clicksSwitchDays_data() {
        QTest::addColumn<bool>("accessible");
        QTest::newRow("mouse") << false;
        QTest::newRow("accessibility") << true;
    }
    void clicksSwitchDays() {
        QFETCH(bool, accessible);
        Shown shown(stateOf(request(3600, {{kToday, 1}})));
        // Performs one click in the way the row asks for. The cell is looked up for every click,
        // and the accessible way runs the first action that the cell lists.
        auto click = [&](const char* date) {
            DayCell* cell = shown.cell(date);
            if (!accessible) return QTest::mouseClick(cell, Qt::LeftButton);
            QAccessibleActionInterface* a =
                QAccessible::queryAccessibleInterface(cell)->actionInterface();
            a->doAction(a->actionNames().first());
        };
        // Reads the checked state as assistive technology gets it, in the mouse row too.
        auto checked = [&](const char* date) {
            return QAccessible::queryAccessibleInterface(shown.cell(date))->state().checked;
        };
        QVERIFY(checked("2026-12-15"));
        // The only day stays and says why; nothing is sent.
        click("2026-12-15");
        QVERIFY(shown.sent.isEmpty());
        QCOMPARE(shown.text("calendarMessage"), QString("Musí zůstat aspoň jeden den"));
        // The refusal is also kept as a flag, apart from the text in the message line.
        QVERIFY(shown.calendar.lastDayWarning());
        QVERIFY(checked("2026-12-15"));
        // Tomorrow is not clickable; another past day is added and the warning goes.
        click("2026-12-16");
        QVERIFY(shown.sent.isEmpty());
        QVERIFY(!checked("2026-12-16"));
        // The cursor tells the user beforehand that the day cannot be chosen.
        QCOMPARE(shown.cell("2026-12-16")->cursor().shape(), Qt::ForbiddenCursor);
        click("2026-12-10");
        QCOMPARE(shown.sent, QStringList{"toggle 2026-12-10"});
        // Still 1h and not 30m: the toggle was only requested, so the 3600 s all remain on the one
        // day.
        QCOMPARE(shown.text("calendarMessage"), QString("Nejvíce 1h za den"));
        // Not added until the state says so.
        QVERIFY(!checked("2026-12-10"));
        // With two days, today can be removed.
        shown.calendar.setState(stateOf(request(3600, {{"2026-12-10", 1}, {kToday, 1}})), kToday);
        QVERIFY(checked("2026-12-10"));
        // The same click that was refused at the start now goes out, because another day would
        // remain.
        click("2026-12-15");
        QCOMPARE(shown.sent.last(), QString("toggle 2026-12-15"));
    }

    // By keys alone: the grid is one Tab stop, on today; the arrows walk the days, over the
    // month's edge into the next month, the Page keys go a month; Space switches the focused day,
    // + and − change its weight. Each day says its date, whether it is the request's, and the
    // time on it in words.
    void keysWalkAndSwitchDays() {
        // Today is deliberately not a day of the request, to show that the keys start on today and
        // not on the first chosen day.
        Shown shown(stateOf(request(3900, {{"2026-12-14", 1}})));
        shown.calendar.activateWindow();
        // Without an active window there is no focus widget, and the keys below would have nowhere
        // to go.
        QVERIFY(QTest::qWaitForWindowActive(&shown.calendar));
        // Gives the date of the cell that has the focus, or an empty text when the focus is
        // somewhere else.
        auto focused = [] {
            auto* cell = dynamic_cast<DayCell*>(QApplication::focusWidget());
            return cell ? QString::fromStdString(cell->look().date) : QString();
        };
        // The focus widget is asked for at every press, because the arrows move the focus from
        // cell to cell.
        auto key = [](int k) { QTest::keyClick(QApplication::focusWidget(), Qt::Key(k)); };
        int dayStops = 0;
        for (DayCell* c : shown.cells()) dayStops += (c->focusPolicy() & Qt::TabFocus) ? 1 : 0;
        QCOMPARE(dayStops, 1);
        // Starts on the button before the grid in the Tab order, so that a single Tab has to land
        // on the day.
        shown.calendar.findChild<QPushButton*>("calendarNext")->setFocus();
        key(Qt::Key_Tab);
        QCOMPARE(focused(), QString("2026-12-15"));

        key(Qt::Key_Left);
        QCOMPARE(focused(), QString("2026-12-14"));
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(shown.cell("2026-12-14"));
        QCOMPARE(a->text(QAccessible::Name), QString("14. 12. 2026"));
        QVERIFY(a->state().checked);
        // The only day carries all 3900 s, which is one hour and five minutes. The weight is read
        // out after the time.
        QCOMPARE(a->text(QAccessible::Description), QString("1 hodina 5 minut, poměr 1"));
        key(Qt::Key_Plus);
        key(Qt::Key_Minus);
        // Each press asks for a quarter up or down. Nothing is applied between the two, so they
        // are independent requests.
        QCOMPARE(shown.sent, (QStringList{"weight 2026-12-14 0.25", "weight 2026-12-14 -0.25"}));

        // A day that is not the request's has no weight to change; Space adds it.
        key(Qt::Key_Up);
        // Up and Down move by a week: from the 14th to the 7th.
        QCOMPARE(focused(), QString("2026-12-07"));
        QVERIFY(!QAccessible::queryAccessibleInterface(shown.cell("2026-12-07"))->state().checked);
        key(Qt::Key_Plus);
        // The plus key sent nothing, so the count is still that of the two earlier changes.
        QCOMPARE(shown.sent.size(), 2);
        key(Qt::Key_Space);
        QCOMPARE(shown.sent.last(), QString("toggle 2026-12-07"));

        // A future day is walked over but says it cannot be chosen, and Space does nothing.
        key(Qt::Key_Down);
        key(Qt::Key_Down);
        // Two weeks down from the 7th, past today.
        QCOMPARE(focused(), QString("2026-12-21"));
        QCOMPARE(QAccessible::queryAccessibleInterface(shown.cell("2026-12-21"))
                     ->text(QAccessible::Description),
                 QString("nelze vybrat"));
        key(Qt::Key_Space);
        // Two weight changes and one toggle so far; Space on the future day added nothing.
        QCOMPARE(shown.sent.size(), 3);
        key(Qt::Key_Down);
        key(Qt::Key_Down);
        // 21 December plus two weeks leaves the month, so the calendar pages to January by itself
        // and the focus goes along.
        QCOMPARE(focused(), QString("2027-01-04"));
        QCOMPARE(shown.calendar.shownMonth(), 1);
        QCOMPARE(shown.calendar.shownYear(), 2027);
        // Page Up keeps the day number and takes one month off: 4 January becomes 4 December, with
        // the year going back as well.
        key(Qt::Key_PageUp);
        QCOMPARE(focused(), QString("2026-12-04"));
        QCOMPARE(shown.calendar.shownMonth(), 12);
        // Still one Tab stop, now on the day the keys are on.
        QCOMPARE(shown.calendar.keyDay(), core::DateKey("2026-12-04"));
        QVERIFY(shown.cell("2026-12-04")->focusPolicy() & Qt::TabFocus);
        // The Tab stop moves with the keys: the new day gains it and today loses it. If both kept
        // it, the grid would have two stops.
        QVERIFY(!(shown.cell("2026-12-15")->focusPolicy() & Qt::TabFocus));
    }

    void wheelAndEqualize() {
        Shown shown(stateOf(request(3600, {{"2026-12-14", 1}, {kToday, 1}})));
        // One notch up asks for +0.25 and one notch down for -0.25, the same steps as the plus and
        // minus keys.
        shown.wheel(shown.cell("2026-12-14"), 120);
        shown.wheel(shown.cell("2026-12-15"), -120);
        shown.wheel(shown.cell("2026-12-01"), 120);  // not a day of the request: nothing
        shown.press("calendarEqualize");
        // Comparing the complete list also proves that the wheel over 1 December, which is not a
        // day of the request, sent nothing.
        QCOMPARE(shown.sent,
                 (QStringList{"weight 2026-12-14 0.25", "weight 2026-12-15 -0.25", "equalize r1"}));
        shown.press("calendarDone");
        // The button runs the callback given to the constructor, and runs it once.
        QCOMPARE(shown.closed, 1);
    }

    void followsTheStore() {
        testing::FakeBridge host("strip");
        store::Store store(host, nullptr);
        store.setTrackerState(stateOf(request(3600, {{kToday, 1}})), false, false);
        // A mirror forwards; the owner applies: make this store the owner.
        store.start(store::StoreRole::Owner);
        QTRY_VERIFY(store.started());
        store.setTrackerState(stateOf(request(3600, {{kToday, 1}})), false, false);
        DayCalendar calendar(
            "r1", DayCalendar::Mode::Window, [] {}, kToday, Theme::dark());
        // Takes the place of the setState calls and signal connections that Shown makes by hand:
        // the state comes from the store and the clicks go to it.
        calendar.bindToStore(store, host.clock());
        // Looks the cell up afresh for each use. The cast on the last line gives both returns the
        // same type, which a lambda without a declared return type needs.
        auto cellOf = [&](const char* date) {
            for (DayCell* c : calendar.findChildren<DayCell*>("dayCell"))
                if (c->look().date == date) return c;
            return static_cast<DayCell*>(nullptr);
        };
        calendar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&calendar));
        QTest::mouseClick(cellOf("2026-12-14"), Qt::LeftButton);
        // As the owner, the store applies the click before mouseClick returns, so its state can be
        // compared without waiting.
        QCOMPARE(store.currentState().requests[0].days.size(), std::size_t(2));
        // The calendar catches up a little later, hence the wait. The 3600 s are now shared by two
        // days of equal weight, 30 minutes each.
        QTRY_COMPARE(cellOf("2026-12-14")->amountText(), QString("30m"));
        // The request goes: nothing is shown.
        store.setTrackerState(core::TrackerState{}, false, true);
        // The content is hidden, not deleted: it must still be found here to be asked whether it
        // is visible.
        QTRY_VERIFY(!calendar.findChild<QWidget*>("calendarContent")->isVisible());
    }
};

QTEST_MAIN(TestDayCalendar)
#include "TestDayCalendar.moc"
