// Duration formats, date keys and their Czech labels, selectors and row colours.
#include <QtTest>

#include <cmath>
#include <ctime>
#include <limits>
#include <regex>

#include "ui/core/DateKeys.h"
#include "ui/core/Formats.h"
#include "ui/core/RequestId.h"
#include "ui/core/Selectors.h"

using namespace stintbar::core;

// Checks the text, date and selection helpers of the core against fixed expectations, without a
// window or an application object. For a slot that has a partner ending in _data, QtTest calls the
// partner first to fill a table, then runs the slot once per row, and QFETCH reads the columns by
// the names given there. selectors(), colours() and requestIds() have no table and run once. The
// process's time zone is the one thing outside the class that a test alters: localDate() sets it
// for each row and puts it back before the next.
class TestFormats : public QObject {
    Q_OBJECT
private slots:
    void clock_data() {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << 0.0 << "0:00";
        QTest::newRow("65") << 65.0 << "1:05";
        QTest::newRow("hours") << 3725.0 << "1:02:05";
        // Rounding to whole seconds comes before the split into minutes: 59.5 becomes 60, which
        // reads 1:00 and not 0:60.
        QTest::newRow("half rounds up") << 59.5 << "1:00";
        QTest::newRow("negative") << -3.0 << "0:00";
        QTest::newRow("ten hours") << 36000.0 << "10:00:00";
        QTest::newRow("NaN") << std::nan("") << "0:00";
        // Beyond any real amount the conversion stays defined: 10^15 s is the largest shown.
        QTest::newRow("1e300") << 1e300 << "277777777777:46:40";
        // The cap is 10^15 s, which is 277777777777 whole hours and 2800 s more, hence 46:40.
        // Infinity and 1e19 must end at the same text as 1e300.
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity()
                                  << "277777777777:46:40";
        QTest::newRow("1e19") << 1e19 << "277777777777:46:40";
    }
    void clock() {
        QFETCH(double, seconds);
        QFETCH(QString, text);
        QCOMPARE(QString::fromStdString(formatClock(seconds)), text);
    }

    void duration_data() {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << 0.0 << "—";
        // Seconds are rounded first and only a result of 0 gives the dash: 0.4 becomes 0, while
        // 0.6 in the next row becomes 1 and reads <1m.
        QTest::newRow("rounds to zero") << 0.4 << "—";
        QTest::newRow("under half a minute") << 0.6 << "<1m";
        QTest::newRow("29") << 29.0 << "<1m";
        QTest::newRow("30") << 30.0 << "1m";
        // Minutes are rounded before hours are split off: 3570 s is 59.5 min, so 60 min, shown as
        // 1h with no zero minutes. In the same way 7170 s is 119.5 min and carries to 2h.
        QTest::newRow("3570 is an hour") << 3570.0 << "1h";
        QTest::newRow("hours and minutes") << 3900.0 << "1h 5m";
        QTest::newRow("carry into hour") << 7170.0 << "2h";
        QTest::newRow("minutes") << 300.0 << "5m";
        // The same cap as in clock_data(), but its last 46 min 40 s round up to 47m.
        QTest::newRow("1e300") << 1e300 << "277777777777h 47m";
        QTest::newRow("-infinity") << -std::numeric_limits<double>::infinity() << "—";
    }
    void duration() {
        QFETCH(double, seconds);
        QFETCH(QString, text);
        QCOMPARE(QString::fromStdString(formatDuration(seconds)), text);
    }

    void labels_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        // Today is Tuesday 2026-12-15.
        QTest::newRow("day today") << "day"
                                   << "2026-12-15"
                                   << "Dnes";
        QTest::newRow("day yesterday") << "day"
                                       << "2026-12-14"
                                       << "Včera";
        QTest::newRow("day weekday") << "day"
                                     << "2026-02-02"
                                     << "Po 2. 2.";
        // This form takes no reference day, so even today keeps its weekday and date instead of
        // Dnes.
        QTest::newRow("weekday form of today") << "weekday"
                                               << "2026-12-15"
                                               << "Út 15. 12.";
        // Only past days get a text here; today and later days give an empty string.
        QTest::newRow("ago today") << "ago"
                                   << "2026-12-15"
                                   << "";
        QTest::newRow("ago future") << "ago"
                                    << "2026-12-20"
                                    << "";
        QTest::newRow("ago 1") << "ago"
                               << "2026-12-14"
                               << "1 den";
        QTest::newRow("ago 4") << "ago"
                               << "2026-12-11"
                               << "4 dny";
        // The whole number picks the Czech plural, not its last digit: 1 den, 4 dny, but 21 dní.
        QTest::newRow("ago 21") << "ago"
                                << "2026-11-24"
                                << "21 dní";
        QTest::newRow("rel today") << "rel"
                                   << "2026-12-15"
                                   << "Dnes";
        QTest::newRow("rel -1") << "rel"
                                << "2026-12-14"
                                << "Včera";
        QTest::newRow("rel +1") << "rel"
                                << "2026-12-16"
                                << "Zítra";
        QTest::newRow("rel -2") << "rel"
                                << "2026-12-13"
                                << "před 2 dny";
        // After "před" the form is dny for 7 as well as for 2, whereas after "za" it changes
        // between 3 dny and 5 dní. The two directions therefore can't share one plural rule.
        QTest::newRow("rel -7") << "rel"
                                << "2026-12-08"
                                << "před 7 dny";
        QTest::newRow("rel +3") << "rel"
                                << "2026-12-18"
                                << "za 3 dny";
        QTest::newRow("rel +5") << "rel"
                                << "2026-12-20"
                                << "za 5 dní";
    }
    void labels() {
        QFETCH(QString, kind);
        QFETCH(QString, key);
        QFETCH(QString, text);
        const DateKey today = "2026-12-15";
        std::string k = key.toStdString();
        // A kind other than day, weekday or ago falls through to relativeDayLabel(), so a misspelt
        // kind in the table would test that function without notice.
        std::string got = kind == "day"       ? dayLabel(k, today)
                          : kind == "weekday" ? weekdayDateLabel(k)
                          : kind == "ago"     ? daysAgoLabel(k, today)
                                              : relativeDayLabel(k, today);
        QCOMPARE(QString::fromStdString(got), text);
    }

    void shifting_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("result");
        QTest::newRow("month end") << "2026-01-31" << 1 << "2026-02-01";
        QTest::newRow("year back") << "2026-01-01" << -1 << "2025-12-31";
        QTest::newRow("leap day") << "2028-02-28" << 1 << "2028-02-29";
        // 2026-03-29, the day stepped over, has only 23 hours under the Central European rule. The
        // shift counts calendar days, so the result must not depend on day length.
        QTest::newRow("across DST") << "2026-03-28" << 2 << "2026-03-30";
        // A key that can't be read as a date comes back unchanged, whatever the shift.
        QTest::newRow("unreadable stays") << "junk" << 3 << "junk";
    }
    void shifting() {
        QFETCH(QString, key);
        QFETCH(int, n);
        QFETCH(QString, result);
        QCOMPARE(QString::fromStdString(shiftDateKey(key.toStdString(), n)), result);
    }

    void localDate_data() {
        QTest::addColumn<qint64>("epochMs");
        QTest::addColumn<QString>("key");
        // Central European time with its summer time, as a rule that needs no zone database.
        QTest::newRow("last moment of the year") << Q_INT64_C(1798757999999) << "2026-12-31";
        QTest::newRow("local midnight, still 23:00 UTC")
            << Q_INT64_C(1798758000000) << "2027-01-01";
        // With summer time starting, this day runs from 23:00 UTC on the 28th to 22:00 UTC on the
        // 29th. The pair of rows sits one millisecond apart on either side of its end.
        QTest::newRow("end of the 23-hour day") << Q_INT64_C(1774821599999) << "2026-03-29";
        QTest::newRow("after the 23-hour day") << Q_INT64_C(1774821600000) << "2026-03-30";
        QTest::newRow("end of the 25-hour day") << Q_INT64_C(1792969199999) << "2026-10-25";
        QTest::newRow("after the 25-hour day") << Q_INT64_C(1792969200000) << "2026-10-26";
    }
    void localDate() {
        QFETCH(qint64, epochMs);
        QFETCH(QString, key);
        const QByteArray previous = qgetenv("TZ");
        // qgetenv() gives an empty array both for an unset and for an empty variable, so whether
        // TZ was set has to be kept separately.
        const bool hadZone = qEnvironmentVariableIsSet("TZ");
        // POSIX notation counts offsets westward, so -1 means one hour ahead of UTC. Summer time
        // runs from the last Sunday in March to the last Sunday in October at 3:00.
        qputenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3");
        tzset();
        // QCOMPARE returns from the function when it fails, so the zone is restored by a guard set
        // up before it. tzset() must follow each change of TZ for the C library to take it up.
        const auto restore = qScopeGuard([&] {
            if (hadZone)
                qputenv("TZ", previous);
            else
                qunsetenv("TZ");
            tzset();
        });
        QCOMPARE(QString::fromStdString(dateKeyOf(epochMs)), key);
    }

    void selectors() {
        TrackerState s;
        s.requests = std::vector<TrackedRequest>{
            {"a", "T1", "", "", {}, 100, 0, {{"2026-12-15", 1}}, RequestStatus::Active},
            {"b", "T2", "", "", {}, 50, 0, {{"2026-12-15", 1}}, RequestStatus::Paused},
            {"c", "T3", "", "", {}, 1000, 0, {{"2026-12-15", 1}}, RequestStatus::Historical}};
        // 100 active and 50 paused count; the 1000 of the historical request does not.
        QCOMPARE(unloggedTotal(s), 150.0);
        QCOMPARE(activeRequests(s).size(), std::size_t(1));
        // Something is being logged: never due, whatever the snooze says.
        s.snoozeUntil = 0;
        QVERIFY(!isAlertDue(s, 5000));
        // The tracker-wide pause is enough to make the alert possible, although request "a" still
        // has the status Active.
        s.paused = true;
        QVERIFY(isAlertDue(s, 5000));  // snooze in the past
        s.snoozeUntil = 10000;
        QVERIFY(!isAlertDue(s, 5000));  // snooze runs
        s.snoozeUntil.reset();
        QVERIFY(isAlertDue(s, 5000));
        s.idleDays = {{"2026-12-14", 10}, {"2026-12-15", 5}};
        s.idleLive = 3;
        s.awayDays = {{"2026-12-15", 7}};
        // Idle time is the sum of the stored days and the running part: 10 + 5 + 3 = 18.
        QCOMPARE(pendingIdleTotal(s), 18.0);
        QCOMPARE(pendingAwayTotal(s), 7.0);
    }

    void colours() {
        QCOMPARE(QString::fromStdString(rowColor(0)), "#3ddc84");
        QCOMPARE(QString::fromStdString(rowColor(7)), "#4d7cff");
        // Any int must give a colour. In C++ the remainder of a negative number is not positive,
        // so a bare % would not be a usable index for -1.
        QCOMPARE(QString::fromStdString(rowColor(-1)), "#34d3c0");
    }

    void requestIds() {
        // The form of a random version 4 UUID in lower case: the third group starts with 4, the
        // fourth with 8, 9, a or b.
        const std::regex uuid(
            "^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");
        std::string a = newRequestId(1, 0);
        // The same arguments as in the call before, so the ids may not be derived from the
        // arguments alone.
        std::string b = newRequestId(1, 0);
        QVERIFY(std::regex_match(a, uuid));
        QVERIFY(a != b);
    }
};

QTEST_APPLESS_MAIN(TestFormats)
#include "TestFormats.moc"
