// The archive: grouped by the day of finishing, newest first, seven days and fourteen more per
// press, entries re-activated from it.
#include <QtTest>

#include <QPushButton>

#include "TestMainWindowDesk.h"
#include "ui/core/DateKeys.h"

using namespace stintbar;
using testing::MainDesk;
using testing::mainEntry;

namespace {

// The shown groups' days, top to bottom.
QStringList shownDays(MainDesk& desk) {
    // The order in which the desk returns the groups is not relied on, so they are sorted by where
    // they stand on screen.
    QList<QWidget*> groups = desk.all("historyGroup");
    QWidget* body = desk.find("mainBodyContent");
    // Mapping both groups to the body gives their y positions one common origin, whatever widgets
    // lie between.
    std::sort(groups.begin(), groups.end(), [body](QWidget* a, QWidget* b) {
        return a->mapTo(body, QPoint()).y() < b->mapTo(body, QPoint()).y();
    });
    QStringList out;
    for (QWidget* g : groups) out << g->property("date").toString();
    return out;
}

}  // namespace

// Each test builds its own MainDesk, fills it through setRequests and then reads the widgets by
// object name and dynamic property, so no state passes from one test or data row to the next.
class TestHistoryList : public QObject {
    Q_OBJECT
private slots:
    void daysShownAndMore_data() {
        QTest::addColumn<int>("days");
        QTest::addColumn<QList<int>>("shownAfterPresses");  // groups shown after 0, 1, … presses
        QTest::newRow("7 days: no button") << 7 << QList<int>{7};
        QTest::newRow("8 days") << 8 << QList<int>{7, 8};
        QTest::newRow("20 days: one press shows all") << 20 << QList<int>{7, 20};
        // Each press adds 14 to the first 7 until the days run out: 7, 21, 35, then 40 instead of
        // 49.
        QTest::newRow("40 days") << 40 << QList<int>{7, 21, 35, 40};
    }
    void daysShownAndMore() {
        QFETCH(int, days);
        QFETCH(QList<int>, shownAfterPresses);
        MainDesk desk;
        // The loop ends with d = 1, so the newest entry falls on 2026-12-14 and the oldest lies
        // `days` days before 2026-12-15.
        std::vector<core::HistoryEntry> history;
        // Finished on consecutive days, oldest first, as finishing appends them.
        for (int d = days; d >= 1; --d)
            history.push_back(
                mainEntry("T" + std::to_string(1000 + d), core::shiftDateKey("2026-12-15", -d)));
        desk.setRequests({}, history);
        for (int i = 0; i < shownAfterPresses.size(); ++i) {
            const QStringList shown = shownDays(desk);
            // A wrong size ends the test here, so first() below is not reached with an empty list.
            QCOMPARE(shown.size(), shownAfterPresses[i]);
            QCOMPARE(shown.first(), QString("2026-12-14"));  // newest first
            // The last count in a row means everything is shown, so the button must then be gone;
            // before that it must be there to press.
            const bool more = i + 1 < shownAfterPresses.size();
            QCOMPARE(desk.shown("moreButton"), more);
            if (more) desk.click(desk.find<QPushButton>("moreButton"));
        }
    }

    void groupsAndEntries() {
        MainDesk desk;
        // A stored archive may carry a number twice on one day: both entries show.
        desk.setRequests({}, {mainEntry("T1", "2026-12-13"), mainEntry("T2", "2026-12-15"),
                              mainEntry("T3", "2026-12-13"), mainEntry("T4", "2026-11-24", 5025),
                              mainEntry("T5", "2026-12-14"), mainEntry("T1", "2026-12-13", 600)});
        // Six entries give four groups, since three share 2026-12-13. Days without entries get no
        // group, and 2026-11-24 shows without a press although it is 21 days back.
        QCOMPARE(shownDays(desk),
                 QStringList({"2026-12-15", "2026-12-14", "2026-12-13", "2026-11-24"}));
        QStringList heads;
        for (QWidget* g : desk.all("historyGroup")) {
            // Today's group has an empty "ago" text, so its head is compared without the "|" part.
            const QString ago = g->findChild<QLabel*>("groupAgo")->text();
            heads << g->findChild<QLabel*>("groupDay")->text() + (ago.isEmpty() ? "" : "|" + ago);
        }
        // Counted from 2026-12-15; 1, 2 and 21 days cover the three Czech plural forms.
        QStringList expected = {"Dnes", "Včera|1 den", "Ne 13. 12.|2 dny", "Út 24. 11.|21 dní"};
        // Both lists are sorted because only the texts matter here; the order on screen was
        // checked above.
        std::sort(heads.begin(), heads.end());
        std::sort(expected.begin(), expected.end());
        QCOMPARE(heads, expected);
        // Within a day, the archive's own order.
        QWidget* day13 = nullptr;
        for (QWidget* g : desk.all("historyGroup"))
            if (g->property("date") == "2026-12-13") day13 = g;
        QStringList tnos;
        QList<QWidget*> entries = day13->findChildren<QWidget*>("historyEntry");
        std::sort(entries.begin(), entries.end(),
                  [](QWidget* a, QWidget* b) { return a->y() < b->y(); });
        for (QWidget* e : entries) {
            if (e->isHidden()) continue;
            tnos << e->property("tno").toString() + " " +
                        e->findChild<QLabel*>("entryLogged")->text();
        }
        // 600 seconds reads 10:00, with no hours part. The second T1 stays last, so equal numbers
        // are neither merged nor brought together.
        QCOMPARE(tnos, QStringList({"T1 1:00:00", "T3 1:00:00", "T1 10:00"}));
        // 5025 seconds is 1 h (3600) + 23 min (1380) + 45 s.
        for (QWidget* e : desk.all("historyEntry"))
            if (e->property("tno") == "T4")
                QCOMPARE(e->findChild<QLabel*>("entryLogged")->text(), QString("1:23:45"));
    }

    void activateFromTheArchive_data() {
        // The object name of the button to press inside the entry.
        QTest::addColumn<QString>("part");
        QTest::addColumn<bool>("othersPaused");
        QTest::newRow("activate") << "splitMain" << false;
        QTest::newRow("activate only this") << "splitSolo" << true;
    }
    void activateFromTheArchive() {
        QFETCH(QString, part);
        QFETCH(bool, othersPaused);
        MainDesk desk;
        desk.setRequests({testing::mainRequest("T1", 60)}, {mainEntry("T7", "2026-12-14", 7200)});
        QWidget* entry = desk.all("historyEntry").first();
        desk.click(entry->findChild<QPushButton*>(part));
        // Waits until the entry has left the history and joined the requests, so the checks below
        // read the finished state.
        QVERIFY(desk.settles([](const core::TrackerState& s) {
            return s.history.empty() && s.requests.size() == 2;
        }));
        const auto& r = desk.state().requests;
        QCOMPARE(r[1].tno, std::string("T7"));
        // The time logged before archiving comes back with the request.
        QCOMPARE(r[1].logged, 7200.0);
        // Checked both ways: plain activation must leave T1 not paused, and "only this" must pause
        // it.
        QCOMPARE(r[0].status == core::RequestStatus::Paused, othersPaused);
        QVERIFY(desk.shown("historyEmpty"));
        QStringList numbers;
        for (auto* label : desk.all<QLabel>("rowNumber")) numbers << label->text();
        // Sorted, so this checks which rows exist and not their order.
        numbers.sort();
        QCOMPARE(numbers, QStringList({"T1", "T7"}));
    }
};

QTEST_MAIN(TestHistoryList)
#include "TestHistoryList.moc"
