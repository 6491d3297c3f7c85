// The amount the finish and send dialogs offer, the worklog entries that they send, and the idle
// and away time waiting for the review on the days being sent.
#include <QtTest>

#include "ui/core/PendingReview.h"
#include "ui/core/Worklog.h"

using namespace stintbar::core;

namespace {

TrackedRequest req(const std::string& id, double held, std::vector<DayWeight> days) {
    TrackedRequest r;
    r.id = id;
    r.tno = "T" + id;
    r.held = held;
    r.days = std::move(days);
    return r;
}

TrackerState stateOf(std::vector<TrackedRequest> requests) {
    TrackerState s;
    s.requests = std::move(requests);
    return s;
}

}  // namespace

class TestWorklog : public QObject {
    Q_OBJECT
private slots:
    // The running idle period belongs to today; days without time count nowhere.
    void pendingOnTheDaysBeingSent_data() {
        QTest::addColumn<QStringList>("days");
        QTest::addColumn<double>("idle");
        QTest::addColumn<double>("away");
        QTest::addColumn<int>("idleElsewhere");
        QTest::addColumn<int>("awayElsewhere");
        QTest::newRow("today and yesterday")
            << QStringList{"2026-12-14", "2026-12-15"} << 130.0 << 40.0 << 1 << 0;
        QTest::newRow("today only, with the running period")
            << QStringList{"2026-12-15"} << 90.0 << 0.0 << 2 << 1;
        QTest::newRow("an older day") << QStringList{"2026-12-10"} << 0.0 << 0.0 << 3 << 1;
        QTest::newRow("no days") << QStringList{} << 0.0 << 0.0 << 3 << 1;
    }

    void pendingOnTheDaysBeingSent() {
        QFETCH(QStringList, days);
        QFETCH(double, idle);
        QFETCH(double, away);
        QFETCH(int, idleElsewhere);
        QFETCH(int, awayElsewhere);
        TrackerState s;
        s.idleDays = {{"2026-12-14", 40}, {"2026-12-15", 80}, {"2026-12-09", 0}, {"2026-12-01", 5}};
        s.idleLive = 10;
        s.awayDays = {{"2026-12-14", 40}, {"2026-12-13", 0}};
        std::set<DateKey> sent;
        for (const QString& d : days) sent.insert(d.toStdString());
        const PendingOnDays p = pendingOnDays(s, sent, "2026-12-15");
        QCOMPARE(p.idle, idle);
        QCOMPARE(p.away, away);
        QCOMPARE(int(p.idleElsewhere.size()), idleElsewhere);
        QCOMPARE(int(p.awayElsewhere.size()), awayElsewhere);
        // What is handed back to the review keeps the running period on today.
        if (!sent.contains("2026-12-15")) QCOMPARE(p.idleElsewhere.at("2026-12-15"), 90.0);
    }

    void daysOfRequestsJoinsTheirDays() {
        const TrackerState s = stateOf({req("a", 60, {{"2026-12-14", 1}, {"2026-12-15", 2}}),
                                        req("b", 60, {{"2026-12-15", 1}, {"2026-12-16", 1}}),
                                        req("c", 60, {{"2026-12-01", 1}})});
        QCOMPARE(daysOfRequests(s, {"a", "b", "gone"}),
                 (std::set<DateKey>{"2026-12-14", "2026-12-15", "2026-12-16"}));
    }

    void amountInUse_data() {
        QTest::addColumn<double>("held");
        QTest::addColumn<bool>("touched");
        QTest::addColumn<double>("amount");
        QTest::addColumn<double>("inUse");
        QTest::newRow("untouched offers all") << 5400.0 << false << 0.0 << 5400.0;
        QTest::newRow("untouched ignores a stale amount") << 5400.0 << false << 60.0 << 5400.0;
        QTest::newRow("touched offers the choice") << 5400.0 << true << 3600.0 << 3600.0;
        QTest::newRow("touched down to 0") << 5400.0 << true << 0.0 << 0.0;
        // Time sent meanwhile from another window: never more than is held now.
        QTest::newRow("choice above held") << 1800.0 << true << 3600.0 << 1800.0;
    }
    void amountInUse() {
        QFETCH(double, held);
        QFETCH(bool, touched);
        QFETCH(double, amount);
        QFETCH(double, inUse);
        QCOMPARE(stintbar::core::amountInUse(held, touched, amount), inUse);
    }

    void entries() {
        // 12 h over weights 3 and 1: the first day fills at 8 h, its overflow goes to the second.
        const TrackerState state =
            stateOf({req("a", 12 * 3600.0, {{"2026-12-14", 3}, {"2026-12-15", 1}}),
                     req("b", 600, {{"2026-12-15", 1}}), req("c", 0, {{"2026-12-15", 1}})});
        const auto entries = worklogEntries(
            state, {{"a", 12 * 3600.0}, {"gone", 60}, {"b", 900}, {"c", 60}}, "hotovo");
        // A request that no longer exists and one with nothing to log send nothing; an amount
        // above held sends what is held.
        QCOMPARE(entries.size(), std::size_t(2));
        const WorklogEntry a{
            "Ta", {{"2026-12-14", 8 * 3600.0}, {"2026-12-15", 4 * 3600.0}}, 12 * 3600.0, "hotovo"};
        const WorklogEntry b{"Tb", {{"2026-12-15", 600.0}}, 600, "hotovo"};
        QCOMPARE(entries[0], a);
        QCOMPARE(entries[1], b);
    }

    void entriesOfNothing() {
        const TrackerState state = stateOf({req("a", 600, {{"2026-12-15", 1}})});
        QVERIFY(worklogEntries(state, {{"a", 0}}, "").empty());
        QVERIFY(worklogEntries(state, {{"a", -5}}, "").empty());
        QVERIFY(worklogEntries(state, {}, "").empty());
    }
};

QTEST_APPLESS_MAIN(TestWorklog)
#include "TestWorklog.moc"
