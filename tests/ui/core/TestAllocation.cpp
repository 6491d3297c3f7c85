// The allocation arithmetic: accrual, shares, the per-day split with its cap, idle, commits.
#include <QtTest>

#include "ui/core/Allocation.h"

using namespace stintbar::core;

namespace {

// Held, logged and split amounts are all in seconds here, so 8 * kH equals the 28800 that the
// dailyCap table treats as exactly the cap.
constexpr double kH = 3600;
constexpr double kMin = 60;

// The defaults give an active request with one day of weight 1. Task and logged time are not set
// here, so a test that depends on them assigns them afterwards, as commitRequest does with logged.
TrackedRequest req(const std::string& id, double held, RequestStatus status = RequestStatus::Active,
                   std::vector<DayWeight> days = {{"2026-12-15", 1}}) {
    TrackedRequest r;
    r.id = id;
    r.tno = "T" + id;
    r.project = "P";
    r.desc = "D";
    r.held = held;
    r.days = std::move(days);
    r.status = status;
    return r;
}

using Weights = QList<double>;
using Seconds = QList<double>;

// Dates run on from 2026-12-10. Starting at 10 keeps the day number at two digits, so the keys are
// distinct and sort as text in date order; December has room for 22 weights this way.
std::vector<DayWeight> daysWith(const Weights& weights) {
    std::vector<DayWeight> out;
    for (int i = 0; i < weights.size(); ++i)
        out.push_back({"2026-12-" + QString::number(10 + i).toStdString(), weights[i]});
    return out;
}

// Row i gets the index as its id, which lets redistributeShare address the first row as "0".
// statuses needs at least one character per held value: 'a' is active, 'p' is paused, and any
// other character, 'h' in the tables, becomes historical.
std::vector<TrackedRequest> requestsWith(const Seconds& held, const QString& statuses) {
    std::vector<TrackedRequest> out;
    for (int i = 0; i < held.size(); ++i) {
        const QChar s = statuses.at(i);
        out.push_back(req(std::to_string(i), held[i],
                          s == 'a'   ? RequestStatus::Active
                          : s == 'p' ? RequestStatus::Paused
                                     : RequestStatus::Historical));
    }
    return out;
}

Seconds heldOf(const std::vector<TrackedRequest>& rs) {
    Seconds out;
    for (const auto& r : rs) out << r.held;
    return out;
}

// Compares with an absolute tolerance, because shares such as 1.0 / 3 are not exact in binary. The
// size check comes first so that the loop cannot index past the end of expected. QCOMPARE and
// QFAIL return from this helper only: the failure is recorded, but the calling test function
// carries on after the call.
void compareSeconds(const Seconds& actual, const Seconds& expected) {
    QCOMPARE(actual.size(), expected.size());
    for (int i = 0; i < actual.size(); ++i) {
        if (std::fabs(actual[i] - expected[i]) > 1e-6)
            QFAIL(qPrintable(QString("entry %1: %2 instead of %3")
                                 .arg(i)
                                 .arg(actual[i], 0, 'f', 9)
                                 .arg(expected[i], 0, 'f', 9)));
    }
}

}  // namespace

// Qt Test runs each private slot as a test. A slot ending in _data runs before its namesake and
// fills a table, and the namesake is then called once per row. The pairing is by name alone, and
// QFETCH finds a column by its name and type, so renaming a slot or a column means changing both
// halves.
class TestAllocation : public QObject {
    Q_OBJECT
private slots:
    void splitPerDay_data() {
        // Row values are streamed in the order of these columns. Weights and Seconds are aliases
        // of the same QList<double>, so swapping the two lists in a row raises no type error.
        QTest::addColumn<double>("amount");
        QTest::addColumn<Weights>("weights");
        QTest::addColumn<Seconds>("expected");
        QTest::newRow("10 h over two equal days")
            << 10 * kH << Weights{1, 1} << Seconds{5 * kH, 5 * kH};
        // By weight the days would get 9 h and 3 h. The first stops at the 8 h cap and its spare
        // hour moves to the second, which ends at 4 h.
        QTest::newRow("12 h over 3 and 1: overflow moves on")
            << 12 * kH << Weights{3, 1} << Seconds{8 * kH, 4 * kH};
        // Two days take 16 h under the cap. The other 4 h has no room left and is divided equally,
        // so both days end 2 h above the cap and no time is lost.
        QTest::newRow("20 h over two days: leftover spread over all")
            << 20 * kH << Weights{1, 1} << Seconds{10 * kH, 10 * kH};
        // The weights sum to 0, so there is no proportion to divide by; 3 h becomes 1 h for each
        // day.
        QTest::newRow("all weights 0: spread equally")
            << 3 * kH << Weights{0, 0, 0} << Seconds{kH, kH, kH};
        // The weighted days fill up at 8 h each, which places 16 of the 19 h. The last 3 h goes to
        // all three days alike, so a weight of 0 stops mattering once the weighted days are full.
        QTest::newRow("full days and a zero-weight day share the leftover")
            << 19 * kH << Weights{1, 1, 0} << Seconds{8 * kH + kH, 8 * kH + kH, kH};
        QTest::newRow("zero-weight day gets nothing while others have room")
            << 6 * kH << Weights{1, 0, 2} << Seconds{2 * kH, 0, 4 * kH};
        QTest::newRow("one day over the cap") << 9 * kH << Weights{1} << Seconds{9 * kH};
        QTest::newRow("nothing to split") << 0.0 << Weights{1, 1} << Seconds{0, 0};
        // The boundary belongs to the amounts that count as nothing: exactly kEpsilon is expected
        // to give 0.
        QTest::newRow("at epsilon counts as nothing") << kEpsilon << Weights{1} << Seconds{0};
        QTest::newRow("negative amount") << -5.0 << Weights{1} << Seconds{0};
        QTest::newRow("empty list") << 5 * kH << Weights{} << Seconds{};
    }
    void splitPerDay() {
        QFETCH(double, amount);
        QFETCH(Weights, weights);
        QFETCH(Seconds, expected);
        const auto days = daysWith(weights);
        // The qualified name is required: inside the class, the slot of the same name hides the
        // function that the using directive brings in.
        const DayMap map = stintbar::core::splitPerDay(amount, days);
        // Each day must have an entry even when its share is 0; map.at below would throw for a
        // missing one.
        QCOMPARE(map.size(), days.size());
        Seconds actual;
        for (const auto& d : days) actual << map.at(d.date);
        compareSeconds(actual, expected);
    }

    void splitPerDayKeepsTheTotalOverManyDays() {
        const auto days = daysWith(Weights{0.1, 3, 1.5, 2, 0.25, 1});
        // Six days hold 48 h under the cap, so 47.9 h nearly fills them and 100 h goes far beyond.
        // At 30 h the day of weight 3 would get 3 / 7.85 of the amount, about 11.5 h, so the sum
        // must also survive time moving on to other days.
        for (double amount : {1.0, 7 * kH, 30 * kH, 47.9 * kH, 100 * kH}) {
            double sum = 0;
            for (const auto& [d, s] : stintbar::core::splitPerDay(amount, days)) sum += s;
            QVERIFY2(std::fabs(sum - amount) <= 1e-6, qPrintable(QString::number(amount)));
        }
    }

    void dailyCap_data() {
        QTest::addColumn<Seconds>("values");
        QTest::addColumn<double>("max");
        QTest::addColumn<bool>("exceeds");
        QTest::newRow("empty") << Seconds{} << 0.0 << false;
        QTest::newRow("exactly the cap") << Seconds{100, 28800} << 28800.0 << false;
        // The excess of 1e-7 s still shows in the maximum but does not count as exceeding the cap,
        // so rounding noise from a split raises no warning.
        QTest::newRow("within tolerance") << Seconds{28800 + 1e-7} << 28800 + 1e-7 << false;
        QTest::newRow("just over") << Seconds{28800.01, 5} << 28800.01 << true;
    }
    void dailyCap() {
        QFETCH(Seconds, values);
        QFETCH(double, max);
        QFETCH(bool, exceeds);
        DayMap map;
        for (int i = 0; i < values.size(); ++i) map["2026-12-1" + std::to_string(i)] = values[i];
        QCOMPARE(maxDayTotal(map), max);
        QCOMPARE(exceedsDailyCap(map), exceeds);
    }

    void accrue_data() {
        QTest::addColumn<Seconds>("held");
        QTest::addColumn<QString>("statuses");
        QTest::addColumn<double>("amount");
        QTest::addColumn<Seconds>("expected");
        // The second is divided by the number of active requests, not by what they hold: each
        // gains 1/3 whether it held 0, 3 or 6.
        QTest::newRow("one second over three active")
            << Seconds{0, 3, 6} << "aaa" << 1.0 << Seconds{1.0 / 3, 3 + 1.0 / 3, 6 + 1.0 / 3};
        QTest::newRow("paused and historical untouched")
            << Seconds{1, 1, 1} << "pah" << 1.0 << Seconds{1, 2, 1};
        QTest::newRow("none active") << Seconds{1, 2} << "pp" << 1.0 << Seconds{1, 2};
        QTest::newRow("zero amount") << Seconds{1} << "a" << 0.0 << Seconds{1};
        QTest::newRow("negative amount") << Seconds{1} << "a" << -1.0 << Seconds{1};
        // NaN fails every ordered comparison, so a plain test for amount <= 0 would let it through
        // and spoil the held times.
        QTest::newRow("NaN amount") << Seconds{1} << "a" << std::nan("") << Seconds{1};
    }
    void accrue() {
        QFETCH(Seconds, held);
        QFETCH(QString, statuses);
        QFETCH(double, amount);
        QFETCH(Seconds, expected);
        compareSeconds(heldOf(stintbar::core::accrue(requestsWith(held, statuses), amount)),
                       expected);
    }

    void accrueAddsTheDayToActiveRequestsOnly() {
        std::vector<TrackedRequest> rs = {
            req("a", 0), req("p", 0, RequestStatus::Paused),
            req("b", 0, RequestStatus::Active, {{"2026-12-14", 1}, {"2026-12-16", 3}})};
        // The first request already has this day and keeps its list. The last one gains it with
        // weight (1 + 3) / 2 = 2.
        const auto out = stintbar::core::accrue(rs, 1, DateKey("2026-12-15"));
        QCOMPARE(out[0].days, (std::vector<DayWeight>{{"2026-12-15", 1}}));
        QCOMPARE(out[1].days, rs[1].days);
        // A new day comes with the average weight and in date order.
        QCOMPARE(out[2].days,
                 (std::vector<DayWeight>{{"2026-12-14", 1}, {"2026-12-15", 2}, {"2026-12-16", 3}}));
        // Accruing again on the same day must not add a second entry or average the weight anew;
        // this is what happens when time accrues repeatedly during one day.
        QCOMPARE(stintbar::core::accrue(out, 1, DateKey("2026-12-15"))[2].days, out[2].days);
    }

    void subtractIdle_data() {
        QTest::addColumn<Seconds>("held");
        QTest::addColumn<QString>("statuses");
        QTest::addColumn<double>("amount");
        QTest::addColumn<Seconds>("expected");
        // An equal share would be 15 min each. The first request has only 10 to give, so the
        // missing 5 min is taken from the second: 60 - 20 = 40.
        QTest::newRow("30 min from 10 and 60 min")
            << Seconds{10 * kMin, 60 * kMin} << "aa" << 30 * kMin << Seconds{0, 40 * kMin};
        // Held time stops at 0; the 4 h of idle that nobody can cover is dropped.
        QTest::newRow("5 h from requests holding 1 h in all")
            << Seconds{20 * kMin, 40 * kMin} << "aa" << 5 * kH << Seconds{0, 0};
        QTest::newRow("paused and historical rows keep their time")
            << Seconds{kH, kH, kH} << "aph" << 5 * kH << Seconds{0, kH, kH};
        QTest::newRow("an empty active row is not in the open set")
            << Seconds{0, 30 * kMin} << "aa" << 10 * kMin << Seconds{0, 20 * kMin};
        // An equal share is 400 s, but the first row has only 60. The other 1140 s is split over
        // two rows, 570 each, leaving 600 - 570 = 30 and 3000 - 570 = 2430.
        QTest::newRow("three rows, two run out in turn")
            << Seconds{60, 600, 3000} << "aaa" << 1200.0 << Seconds{0, 30, 2430};
        QTest::newRow("nothing active") << Seconds{kH} << "p" << kH << Seconds{kH};
        QTest::newRow("zero idle") << Seconds{kH} << "a" << 0.0 << Seconds{kH};
    }
    void subtractIdle() {
        QFETCH(Seconds, held);
        QFETCH(QString, statuses);
        QFETCH(double, amount);
        QFETCH(Seconds, expected);
        compareSeconds(heldOf(stintbar::core::subtractIdle(requestsWith(held, statuses), amount)),
                       expected);
    }

    void addAwayTime_data() {
        QTest::addColumn<Seconds>("held");
        QTest::addColumn<QString>("statuses");
        QTest::addColumn<double>("amount");
        QTest::addColumn<Seconds>("expected");
        QTest::newRow("split over the active")
            << Seconds{0, 0, 5} << "apa" << 600.0 << Seconds{300, 0, 305};
        QTest::newRow("none active") << Seconds{5} << "p" << 600.0 << Seconds{5};
        QTest::newRow("negative") << Seconds{5} << "a" << -600.0 << Seconds{5};
    }
    void addAwayTime() {
        QFETCH(Seconds, held);
        QFETCH(QString, statuses);
        QFETCH(double, amount);
        QFETCH(Seconds, expected);
        const auto in = requestsWith(held, statuses);
        const auto out = stintbar::core::addAwayTime(in, amount);
        compareSeconds(heldOf(out), expected);
        // Away time changes only the held amounts; unlike accrue with a date, it adds no day to
        // the list.
        for (std::size_t i = 0; i < in.size(); ++i) QCOMPARE(out[i].days, in[i].days);
    }

    void redistributeShare_data() {
        QTest::addColumn<Seconds>("held");
        QTest::addColumn<double>("share");
        QTest::addColumn<Seconds>("expected");  // the first request is the one named
        // The total of 4000 is preserved. The named request gets 2000, and the others divide the
        // remaining 2000 in their old ratio of 1 to 3.
        QTest::newRow("half, others keep proportions")
            << Seconds{0, 1000, 3000} << 0.5 << Seconds{2000, 500, 1500};
        QTest::newRow("share above 1 takes everything")
            << Seconds{100, 200, 300} << 1.5 << Seconds{600, 0, 0};
        // The share is clamped to 0, so the full 1000 goes to the others, equally because they
        // hold the same.
        QTest::newRow("negative share gives everything away")
            << Seconds{600, 200, 200} << -1.0 << Seconds{0, 500, 500};
        // Others that hold nothing have no ratio to keep, so the remaining 500 is halved.
        QTest::newRow("others at 0 split the rest equally")
            << Seconds{1000, 0, 0} << 0.5 << Seconds{500, 250, 250};
        QTest::newRow("nothing held") << Seconds{0, 0} << 0.5 << Seconds{0, 0};
        // With nobody to take the other 80, the request keeps its 100 and the share has no effect.
        QTest::newRow("a single request") << Seconds{100} << 0.2 << Seconds{100};
    }
    void redistributeShare() {
        QFETCH(Seconds, held);
        QFETCH(double, share);
        QFETCH(Seconds, expected);
        const auto in = requestsWith(held, QString(held.size(), 'a'));
        compareSeconds(heldOf(stintbar::core::redistributeShare(in, "0", share)), expected);
    }

    void redistributeShareWithUnknownIdChangesNothing() {
        const auto in = requestsWith(Seconds{100, 300}, "aa");
        compareSeconds(heldOf(stintbar::core::redistributeShare(in, "nope", 0.5)),
                       Seconds{100, 300});
    }

    void setHeldAbsolute_data() {
        QTest::addColumn<double>("held");
        QTest::addColumn<double>("seconds");
        QTest::addColumn<double>("expected");
        QTest::newRow("within range") << 600.0 << 300.0 << 300.0;
        // The ceiling is the current held time plus one cap: 600 + 28800 = 29400.
        QTest::newRow("head-room of one daily cap") << 600.0 << 100000.0 << 29400.0;
        QTest::newRow("negative") << 600.0 << -5.0 << 0.0;
        QTest::newRow("NaN") << 600.0 << std::nan("") << 0.0;
    }
    void setHeldAbsolute() {
        QFETCH(double, held);
        QFETCH(double, seconds);
        QFETCH(double, expected);
        QCOMPARE(stintbar::core::setHeldAbsolute(req("a", held), seconds).held, expected);
    }

    void dayLists() {
        const std::vector<DayWeight> days = {{"2026-12-10", 1}, {"2026-12-12", 2}};
        // A new day gets the average of the existing weights, (1 + 2) / 2 = 1.5, and is placed in
        // date order. A date already present changes nothing, and the first day of an empty list
        // gets weight 1.
        QCOMPARE(
            addDay(days, "2026-12-11"),
            (std::vector<DayWeight>{{"2026-12-10", 1}, {"2026-12-11", 1.5}, {"2026-12-12", 2}}));
        QCOMPARE(addDay(days, "2026-12-12"), days);
        QCOMPARE(addDay({}, "2026-12-12"), (std::vector<DayWeight>{{"2026-12-12", 1}}));
        QCOMPARE(removeDay(days, "2026-12-10"), (std::vector<DayWeight>{{"2026-12-12", 2}}));
        QCOMPARE(toggleDayEntry(days, "2026-12-12"), (std::vector<DayWeight>{{"2026-12-10", 1}}));
        QCOMPARE(toggleDayEntry(days, "2026-12-09").front(), (DayWeight{"2026-12-09", 1.5}));
        QCOMPARE(adjustWeight(days, "2026-12-12", 0.25)[1].weight, 2.25);
        QCOMPARE(adjustWeight(days, "2026-12-10", -0.25)[0].weight, 0.75);
        // 1 - 5 would be negative, so the weight stops at kLowestWeight. An unknown date, as in
        // the next check, leaves the list alone.
        QCOMPARE(adjustWeight(days, "2026-12-10", -5)[0].weight, kLowestWeight);
        QCOMPARE(adjustWeight(days, "2026-12-01", 1), days);
        QCOMPARE(equalizeWeights(days),
                 (std::vector<DayWeight>{{"2026-12-10", 1}, {"2026-12-12", 1}}));
    }

    void commitRequest_data() {
        QTest::addColumn<double>("amount");
        QTest::addColumn<bool>("keepRest");
        QTest::addColumn<double>("held");
        QTest::addColumn<double>("logged");
        QTest::addColumn<double>("discarded");
        // The request holds 90 min. Logging 60 leaves 30, which either stays held or, in the next
        // row, is reported as discarded.
        QTest::newRow("keep the rest") << kH << true << 30 * kMin << kH << 0.0;
        QTest::newRow("discard the rest") << kH << false << 0.0 << kH << 30 * kMin;
        QTest::newRow("more than held logs held") << 5 * kH << true << 0.0 << 90 * kMin << 0.0;
        // The amount is clamped to 0, yet the request is still emptied because keepRest is false:
        // all 90 min is discarded.
        QTest::newRow("negative logs nothing") << -kH << false << 0.0 << 0.0 << 90 * kMin;
    }
    void commitRequest() {
        QFETCH(double, amount);
        QFETCH(bool, keepRest);
        QFETCH(double, held);
        QFETCH(double, logged);
        QFETCH(double, discarded);
        TrackedRequest r =
            req("a", 90 * kMin, RequestStatus::Active, {{"2026-12-14", 1}, {"2026-12-15", 1}});
        r.logged = 2 * kH;
        const auto out = stintbar::core::commitRequest(r, amount, keepRest);
        // QCOMPARE on doubles uses a relative tolerance, so an expected 0 matches only an exact 0.
        QCOMPARE(out.request.held, held);
        QCOMPARE(out.request.logged, 2 * kH + logged);
        QCOMPARE(out.result.logged, logged);
        QCOMPARE(out.result.discarded, discarded);
        // Equal weights halve the logged time, and 90 min is too little for the cap to interfere.
        // Both days stay in the map even when nothing is logged.
        QCOMPARE(out.result.perDay,
                 (DayMap{{"2026-12-14", logged / 2}, {"2026-12-15", logged / 2}}));
        QCOMPARE(out.request.days, r.days);  // a preview keeps the days
        // Passing a date replaces the day list with that single day at weight 1.
        const auto moved =
            stintbar::core::commitRequest(r, amount, keepRest, DateKey("2026-12-20"));
        QCOMPARE(moved.request.days, (std::vector<DayWeight>{{"2026-12-20", 1}}));
        QCOMPARE(moved.result.perDay, out.result.perDay);  // split over the days before the change
    }

    void history() {
        TrackedRequest r = req("a", 50);
        r.tno = "T1";
        r.project = "New P";
        r.desc = "New D";
        r.task = "task";
        r.logged = kH;
        // The entry takes the logged hour, not the 50 s still held, and leaves the task empty
        // although the request has one.
        const HistoryEntry e = toHistoryEntry(r, "2026-12-15");
        QCOMPARE(e, (HistoryEntry{"T1", "New P", "New D", std::nullopt, kH, "2026-12-15"}));

        const std::vector<HistoryEntry> hist = {
            {"T1", "P", "D", std::string("refreshed task"), kH, "2026-12-01"},
            {"T2", "P2", "D2", std::nullopt, 10, "2026-12-02"}};
        // The entry with the same tno is replaced and moves to the end. Logged time adds up, 1 h +
        // 1 h = 2 h, and project, description and date come from the new entry, while the old task
        // survives because the new entry has none.
        const auto merged = mergeIntoHistory(hist, e);
        QCOMPARE(merged.size(), std::size_t(2));
        QCOMPARE(merged[0].tno, std::string("T2"));
        QCOMPARE(merged[1], (HistoryEntry{"T1", "New P", "New D", std::string("refreshed task"),
                                          2 * kH, "2026-12-15"}));

        // Matching is case-sensitive: "t1" is appended as a third entry and "T1" stays as it was.
        HistoryEntry lower = e;
        lower.tno = "t1";
        const auto appended = mergeIntoHistory(hist, lower);
        QCOMPARE(appended.size(), std::size_t(3));
        QCOMPARE(appended[0], hist[0]);
        QCOMPARE(appended[2], lower);
    }
};

// Generates a main without an application object, which this arithmetic does not need. The moc
// include after it is required because the Q_OBJECT class is defined in a .cpp file.
QTEST_APPLESS_MAIN(TestAllocation)
#include "TestAllocation.moc"
