// The stored JSON form of the tracking state: exact keys, round trips, tolerant reading.
#include <QtTest>

#include "ui/core/TrackerState.h"

using namespace stintbar::core;
using nlohmann::json;

// Guards the stored form from both sides: toJson has to write fixed keys and number formats, and
// trackerStateFromJson has to read them back to an equal state. Reading is strict about the outer
// shape and lenient inside it: a wrong container refuses the whole state, while a broken record is
// dropped, or a bad value in it replaced, and the rest is kept. The date passed along stands for
// today, and the optional list collects a problem for each dropped record.
class TestTrackerStateJson : public QObject {
    Q_OBJECT
private slots:
    void writesExactlyTheStoredKeys() {
        TrackerState s;
        // The records are filled by position, so a field added or moved in TrackedRequest shifts
        // the values here. One request has a task and one has none, to show that an empty task
        // leaves its key out.
        s.requests = std::vector<TrackedRequest>{{"id1",
                                                  "T124720",
                                                  "Proj",
                                                  "Req",
                                                  std::string("Task"),
                                                  12.5,
                                                  60,
                                                  {{"2026-12-14", 1}, {"2026-12-15", 2}},
                                                  RequestStatus::Paused},
                                                 {"id2",
                                                  "T2",
                                                  "P",
                                                  "D",
                                                  std::nullopt,
                                                  0,
                                                  0,
                                                  {{"2026-12-15", 1}},
                                                  RequestStatus::Active}};
        s.history = std::vector<HistoryEntry>{{"T9", "P", "D", std::nullopt, 3600, "2026-12-01"}};
        s.snoozeUntil = 1797328800000.0;
        s.idleDays = {{"2026-12-15", 30}};
        json j = toJson(s);
        // There is no key for outgoing submissions, since this state has none. The order of keys
        // in the literal does not matter: json keeps them sorted, so both dumps list them alike.
        const json expected = json::parse(R"({
          "requests": [
            {"id":"id1","tno":"T124720","project":"Proj","desc":"Req","task":"Task","held":12.5,
             "logged":60.0,"days":[{"date":"2026-12-14","weight":1.0},{"date":"2026-12-15","weight":2.0}],
             "status":"paused"},
            {"id":"id2","tno":"T2","project":"P","desc":"D","held":0.0,"logged":0.0,
             "days":[{"date":"2026-12-15","weight":1.0}],"status":"active"}],
          "history": [{"tno":"T9","project":"P","desc":"D","logged":3600.0,"completedDate":"2026-12-01"}],
          "paused": false, "snoozeUntil": 1797328800000.0, "idleDays": {"2026-12-15": 30.0},
          "idleLive": 0.0, "away": false, "awayDays": {}})");
        // The dumps are compared as text because json treats 60 and 60.0 as equal. The text also
        // shows a value that changed from floating point to integer.
        QCOMPARE(QString::fromStdString(j.dump()), QString::fromStdString(expected.dump()));
        auto back = trackerStateFromJson(json::parse(j.dump()), "2026-12-15");
        QVERIFY(back.has_value());
        QVERIFY(*back == s);
    }

    // Time on its way survives a save and a load; a record that cannot say how its last attempt
    // ended reads as uncertain, one without its entries is dropped with the rest kept.
    void submissionsRoundTrip() {
        // The two submissions differ in their flags, number of selections, text and mode, so a
        // field that is not written or read back shows up as a difference. The first spans two
        // days: 1800.5 + 1800 = 3600.5, the total of the entry.
        TrackerState s;
        Submission single;
        single.id = "0b5c";
        single.attempt = "a1";
        single.entries = {{"T1", {{"2026-12-14", 1800.5}, {"2026-12-15", 1800}}, 3600.5, "Oprava"}};
        single.selections = {{"id1", 3600.5}};
        single.mode = CommitMode::Continue;
        single.startedMs = 1797328800000;
        Submission bulk;
        bulk.id = "77aa";
        bulk.attempt = "a2";
        bulk.entries = {{"T2", {{"2026-12-15", 60}}, 60, ""}};
        bulk.selections = {{"id2", 60}, {"id3", 0}};
        bulk.bulk = true;
        bulk.finish = true;
        bulk.uncertain = true;
        s.outgoing = std::vector<Submission>{single, bulk};
        auto back = trackerStateFromJson(json::parse(toJson(s).dump()), "2026-12-15");
        QVERIFY(back.has_value());
        QVERIFY(*back == s);

        json stored = toJson(s);
        stored["outgoing"][0].erase("uncertain");
        stored["outgoing"][1].erase("entries");
        std::vector<std::string> problems;
        auto read = trackerStateFromJson(stored, "2026-12-15", &problems);
        // The first record stays with "uncertain" turned on, though it was saved as false. Its
        // missing key is not reported: the single problem belongs to the second record, which is
        // gone.
        QCOMPARE(read->outgoing.size(), std::size_t(1));
        QVERIFY(read->outgoing[0].uncertain);
        QCOMPARE(read->outgoing[0].entries, single.entries);
        QCOMPARE(problems.size(), std::size_t(1));
    }

    void notAState_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("array") << "[]";
        QTest::newRow("number") << "3";
        QTest::newRow("null") << "null";
        QTest::newRow("requests not a list") << R"({"requests":{}})";
        QTest::newRow("history not a list") << R"({"history":"x"})";
    }
    void notAState() {
        QFETCH(QString, text);
        QVERIFY(!trackerStateFromJson(json::parse(text.toStdString()), "2026-12-15").has_value());
    }

    // Of the six requests, four go: one without an id, one without a number, one whose held time
    // is text, and the second with id "c". The first "c" and "d" stay with their bad values
    // replaced.
    void dropsBrokenRecordsKeepsTheRest() {
        const json j = json::parse(R"({
          "requests": [
            {"tno":"T1","held":5},
            {"id":"a","held":5},
            {"id":"b","tno":"T2","held":"lots"},
            {"id":"c","tno":"T3","held":-4,"status":"weird","days":[{"date":"bad","weight":1}]},
            {"id":"c","tno":"T4"},
            {"id":"d","tno":"T5","days":[{"date":"2026-12-10","weight":1},{"date":"2026-12-01","weight":2},{"date":"2026-12-10","weight":5}]}],
          "history": [{"project":"x"}, {"tno":"T7"}, 4],
          "snoozeUntil": "soon", "paused": "yes"})");
        std::vector<std::string> problems;
        auto s = trackerStateFromJson(j, "2026-12-15", &problems);
        QVERIFY(s.has_value());
        QCOMPARE(s->requests.size(), std::size_t(2));
        const auto& c = s->requests[0];
        QCOMPARE(QString::fromStdString(c.id), "c");
        // A negative held time is raised to 0 instead of costing the record.
        QCOMPARE(c.held, 0.0);
        QVERIFY(c.status ==
                RequestStatus::Paused);  // unknown status keeps the row, collecting nothing
        QCOMPARE(c.days.size(), std::size_t(1));
        // The only day had an unreadable date and was dropped. A request left without days gets
        // today, the date passed to the reader.
        QCOMPARE(QString::fromStdString(c.days[0].date), "2026-12-15");
        const auto& d = s->requests[1];
        // Three days were stored, and 2026-12-10 twice, so two remain.
        QCOMPARE(d.days.size(), std::size_t(2));
        QCOMPARE(QString::fromStdString(d.days[0].date), "2026-12-01");  // sorted, repeats dropped
        QCOMPARE(s->history.size(), std::size_t(1));
        QVERIFY(!s->snoozeUntil.has_value());
        QVERIFY(!s->paused);
        // Six matches the four dropped requests and two dropped history entries, the one without a
        // number and the bare 4. The values replaced in "c" and "d", the snooze time and the
        // paused flag add nothing to the count.
        QCOMPARE(problems.size(), std::size_t(6));
    }
};

QTEST_APPLESS_MAIN(TestTrackerStateJson)
#include "TestTrackerStateJson.moc"
