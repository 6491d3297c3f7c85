// The action table against one fixture state: each row is an action, its arguments, and the
// change it must make, written as a JSON patch of the whole state (so nothing else may change).
#include <QtTest>

#include "ui/core/Actions.h"
#include "ui/core/Bounds.h"
#include "ui/core/Intake.h"

using namespace stintbar::core;
using nlohmann::json;

namespace {

// The expected snooze times are computed by hand from this instant, so changing it means changing
// them too. It must also fall on the day that kToday names: the two reach the actions as separate
// values, and nothing here derives one from the other.
constexpr std::int64_t kNowMs = 1797328800000;  // 2026-12-15 10:00 UTC
// The fixture and the expected patches spell this date out as text. Changing it here alone would
// make r2 and r3 lack a row for today, and tick would then have a day to add to them.
const DateKey kToday = "2026-12-15";

// Two active rows and a paused one; a history with the number T10 twice and T1 also finished
// before. Row r3's number is written in lower case.
const char* kFixture = R"({
  "requests": [
    {"id": "r1", "tno": "T1", "project": "P1", "desc": "D1", "task": "K1", "held": 3600,
     "logged": 600, "days": [{"date": "2026-12-14", "weight": 1}, {"date": "2026-12-15", "weight": 1}],
     "status": "active"},
    {"id": "r2", "tno": "T2", "project": "P2", "desc": "D2", "task": "", "held": 1800, "logged": 0,
     "days": [{"date": "2026-12-15", "weight": 1}], "status": "paused"},
    {"id": "r3", "tno": "t3", "project": "P3", "desc": "D3", "held": 0, "logged": 0,
     "days": [{"date": "2026-12-15", "weight": 1}], "status": "active"}
  ],
  "history": [
    {"tno": "T10", "project": "H10", "desc": "HD10", "logged": 7200, "completedDate": "2026-12-01"},
    {"tno": "T1", "project": "old", "desc": "old", "task": "old task", "logged": 1200,
     "completedDate": "2026-11-01"},
    {"tno": "T10", "project": "dup", "desc": "dup", "logged": 5, "completedDate": "2026-11-02"}
  ],
  "paused": false, "snoozeUntil": null, "idleDays": {"2026-12-14": 100}, "idleLive": 50,
  "away": false, "awayDays": {"2026-12-14": 200}
})";

// Builds the state a test starts from: the patch is applied to a fresh copy of the fixture text,
// and the result goes through the normal loader. An empty patch gives the plain fixture. A setup
// the loader refuses aborts the whole run through qFatal, since rows checked against a state that
// never came to be would tell nothing.
TrackerState fixture(const json& setup) {
    json base = json::parse(kFixture).patch(setup);
    auto s = trackerStateFromJson(base, kToday);
    if (!s) qFatal("fixture does not parse");
    return *s;
}

// Gives an action fixed surroundings in place of the real clock and id source, so that its result
// can be written down in advance. Counters are optional: the table passes none, and only the test
// of the run counters hands in its own, which the action then changes through the pointer.
ActionContext context(IntakeCounters* counters = nullptr) {
    ActionContext c;
    c.nowMs = kNowMs;
    c.today = kToday;
    int n = 0;
    // The lambda owns its copy of n, so numbering lives on after this function returns and starts
    // afresh with each context. The first id a table row sees is therefore "new-1", whatever ran
    // before it.
    c.newId = [n]() mutable { return "new-" + std::to_string(++n); };
    c.counters = counters;
    return c;
}

}  // namespace

// Checks the two ways a TrackerState moves on. User actions go by name and JSON arguments through
// applyAction, while measured idle and away time goes through applyIdleReport and applyAwayReport.
// Both return an empty optional when there is nothing new to store, and otherwise a new state,
// leaving the old one as it was. The data functions hold the cases, and the test function of the
// same name runs once for each of their rows.
class TestActions : public QObject {
    Q_OBJECT
private slots:
    // The expect column tells four outcomes apart. "nothing" means no outcome and no error, "bad"
    // means no outcome and an error text, "[]" means an outcome whose state equals the old one,
    // and any other patch is the exact difference. "[]" and "nothing" are not interchangeable: the
    // first still asks for a broadcast and, depending on persist, for a save.
    void table_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("args");
        QTest::addColumn<QString>("setup");   // JSON patch applied to the fixture first
        QTest::addColumn<QString>("expect");  // JSON patch, or "nothing", or "bad"
        QTest::addColumn<bool>("persist");

        // For rows that expect "nothing" or "bad" the persist value is never looked at, because
        // table() returns before comparing it. The default of true therefore says something only
        // about rows with a patch.
        auto row = [](const char* title, const char* name, const char* args, const char* setup,
                      const char* expect, bool persist = true) {
            QTest::newRow(title) << name << args << setup << expect << persist;
        };
        // tick
        row("tick accrues over the active rows", "tick", "{}", "[]",
            R"([{"op":"replace","path":"/requests/0/held","value":3600.5},
                {"op":"replace","path":"/requests/2/held","value":0.5}])",
            false);
        // The day added for today takes over the weight 2 of the day before it, not the plain 1.
        // Row r3 already has today and gets no second entry. The accrual is as on any other tick:
        // one second shared by two active rows, 0.5 each, with paused r2 getting none.
        row("tick on a new day adds it", "tick", "{}",
            R"([{"op":"replace","path":"/requests/0/days","value":[{"date":"2026-12-14","weight":2}]}])",
            R"([{"op":"replace","path":"/requests/0/held","value":3600.5},
                {"op":"add","path":"/requests/0/days/-","value":{"date":"2026-12-15","weight":2}},
                {"op":"replace","path":"/requests/2/held","value":0.5}])",
            false);
        // A pause with no snooze set leaves the tick nothing to tell anyone, so there is no
        // outcome at all.
        row("tick paused without snooze", "tick", "{}",
            R"([{"op":"replace","path":"/paused","value":true}])", "nothing");
        // With a snooze set, the same paused tick does return an outcome, though the state is
        // unchanged. It is broadcast but not saved, hence the empty patch and persist false.
        row("tick paused with snooze re-sends", "tick", "{}",
            R"([{"op":"replace","path":"/paused","value":true},
                {"op":"replace","path":"/snoozeUntil","value":5}])",
            "[]", false);
        row("tick while away", "tick", "{}", R"([{"op":"replace","path":"/away","value":true}])",
            "nothing");
        // pause and snooze
        row("pause keeps the snooze", "togglePause", "{}",
            R"([{"op":"replace","path":"/snoozeUntil","value":5}])",
            R"([{"op":"replace","path":"/paused","value":true}])");
        // The snooze is dropped only on the way out of a pause. The row above toggles the other
        // way, and there the value 5 stays.
        row("resume clears the snooze", "togglePause", "{}",
            R"([{"op":"replace","path":"/paused","value":true},
                {"op":"replace","path":"/snoozeUntil","value":5}])",
            R"([{"op":"replace","path":"/paused","value":false},
                {"op":"replace","path":"/snoozeUntil","value":null}])");
        // 15 minutes are 15 * 60000 = 900000 ms, and 1797328800000 + 900000 = 1797329700000. The
        // state holds the end as an absolute time in milliseconds, not the length.
        row("snooze", "snooze", R"({"minutes":15})", "[]",
            R"([{"op":"replace","path":"/snoozeUntil","value":1797329700000}])");
        row("snooze minutes as text", "snooze", R"({"minutes":"15"})", "[]", "bad");
        row("snooze negative minutes", "snooze", R"({"minutes":-1})", "[]", "bad");
        // single rows
        row("pauseRow", "pauseRow", R"({"id":"r1"})", "[]",
            R"([{"op":"replace","path":"/requests/0/status","value":"paused"}])");
        // An id that matches no row is not an error here: the outcome comes back with the state
        // unchanged and is still saved. A missing id or one of the wrong type is refused, as the
        // next two rows show.
        row("pauseRow unknown id still stores", "pauseRow", R"({"id":"gone"})", "[]", "[]");
        row("pauseRow without id", "pauseRow", "{}", "[]", "bad");
        row("pauseRow id as number", "pauseRow", R"({"id":1})", "[]", "bad");
        row("resumeRow", "resumeRow", R"({"id":"r2"})", "[]",
            R"([{"op":"replace","path":"/requests/1/status","value":"active"}])");
        // The row holds 3600 s, and 3600 + 28800 = 32400 is where the requested 100000 ends up.
        // Values outside the range are pulled to its nearer end, as the next row shows for -5, and
        // only a value of the wrong type is refused.
        row("setAbsolute capped", "setAbsolute", R"({"id":"r1","seconds":100000})", "[]",
            R"([{"op":"replace","path":"/requests/0/held","value":32400}])");
        row("setAbsolute below zero", "setAbsolute", R"({"id":"r1","seconds":-5})", "[]",
            R"([{"op":"replace","path":"/requests/0/held","value":0}])");
        row("setAbsolute seconds as text", "setAbsolute", R"({"id":"r1","seconds":"5"})", "[]",
            "bad");
        // The share is a part of the total held by all rows: 3600 + 1800 + 0 = 5400, and half of
        // it, 2700, goes to r1. The other 2700 goes to the remaining rows in proportion to what
        // they hold, so all of it lands on r2, and r3 stays at 0. Being paused does not keep r2
        // out.
        row("redistribute", "redistribute", R"({"id":"r1","share":0.5})", "[]",
            R"([{"op":"replace","path":"/requests/0/held","value":2700},
                {"op":"replace","path":"/requests/1/held","value":2700}])");
        // With r2 historical the total is only 3600 + 0, and r2 keeps its 1800 untouched. Half
        // goes to r1, and the other half to r3 although it held 0, so a remainder is not lost when
        // the rows that should take it hold nothing.
        row("redistribute leaves historical rows out", "redistribute", R"({"id":"r1","share":0.5})",
            R"([{"op":"replace","path":"/requests/1/status","value":"historical"}])",
            R"([{"op":"replace","path":"/requests/0/held","value":1800},
                {"op":"replace","path":"/requests/2/held","value":1800}])");
        row("redistribute share as text", "redistribute", R"({"id":"r1","share":"half"})", "[]",
            "bad");
        // The two amounts are taken as given, apart from -3 being raised to 0. Their sum need not
        // match the 5400 the pair held before.
        row("redistributePair", "redistributePair",
            R"({"idA":"r1","idB":"r2","heldA":1000,"heldB":-3})", "[]",
            R"([{"op":"replace","path":"/requests/0/held","value":1000},
                {"op":"replace","path":"/requests/1/held","value":0}])");
        // Both rows are written or neither: r1 exists, yet it keeps its 3600 because its partner
        // is gone. Setting one side alone would change the total.
        row("redistributePair with one id gone", "redistributePair",
            R"({"idA":"r1","idB":"gone","heldA":1000,"heldB":4400})", "[]", "[]");
        row("redistributePair same id twice", "redistributePair",
            R"({"idA":"r1","idB":"r1","heldA":1,"heldB":2})", "[]", "bad");
        // days
        row("toggleDay removes", "toggleDay", R"({"id":"r1","date":"2026-12-14"})", "[]",
            R"([{"op":"remove","path":"/requests/0/days/0"}])");
        row("toggleDay adds", "toggleDay", R"({"id":"r2","date":"2026-12-16"})", "[]",
            R"([{"op":"add","path":"/requests/1/days/-","value":{"date":"2026-12-16","weight":1}}])");
        // A row keeps at least one day, so switching off its only one leaves it in place. The
        // request still counts as handled and gives an outcome.
        row("toggleDay keeps the last day", "toggleDay", R"({"id":"r2","date":"2026-12-15"})", "[]",
            "[]");
        row("toggleDay junk date", "toggleDay", R"({"id":"r1","date":"yesterday"})", "[]", "bad");
        // The date has the right shape but is not in the calendar, so checking the pattern of
        // digits alone would not be enough.
        row("toggleDay impossible date", "toggleDay", R"({"id":"r1","date":"2026-02-30"})", "[]",
            "bad");
        row("adjustDayWeight", "adjustDayWeight",
            R"({"id":"r1","date":"2026-12-14","delta":-0.25})", "[]",
            R"([{"op":"replace","path":"/requests/0/days/0/weight","value":0.75}])");
        row("adjustDayWeight delta as text", "adjustDayWeight",
            R"({"id":"r1","date":"2026-12-14","delta":"-"})", "[]", "bad");
        row("equalizeDays", "equalizeDays", R"({"id":"r1"})",
            R"([{"op":"replace","path":"/requests/0/days/0/weight","value":3}])",
            R"([{"op":"replace","path":"/requests/0/days/0/weight","value":1}])");
        // idle and away
        row("applyIdle", "applyIdle", R"({"amount":1800})", "[]",
            R"([{"op":"replace","path":"/requests/0/held","value":1800},
                {"op":"replace","path":"/idleDays","value":{}},
                {"op":"replace","path":"/idleLive","value":0}])");
        // Amounts to book are refused when negative, unlike setAbsolute, which raises them to 0.
        // In the row above, the 1800 comes off r1 alone (3600 - 1800), since r3 holds nothing that
        // could be taken, and the pending idle time is cleared.
        row("applyIdle negative", "applyIdle", R"({"amount":-1})", "[]", "bad");
        row("applyIdle without amount", "applyIdle", "{}", "[]", "bad");
        // Clears the same idle fields as applyIdle but leaves every held time alone. The new state
        // is broadcast without asking for a save.
        row("dismissIdle", "dismissIdle", "{}", "[]",
            R"([{"op":"replace","path":"/idleDays","value":{}},
                {"op":"replace","path":"/idleLive","value":0}])",
            false);
        // The given days replace the whole map and are not merged into it: the 100 s of 2026-12-14
        // are gone afterwards. The live run goes to 0 as well, so that it is not counted on top of
        // the committed days.
        row("commitIdleDays", "commitIdleDays", R"({"days":{"2026-12-15":30}})", "[]",
            R"([{"op":"replace","path":"/idleDays","value":{"2026-12-15":30}},
                {"op":"replace","path":"/idleLive","value":0}])");
        row("commitIdleDays bad date", "commitIdleDays", R"({"days":{"x":1}})", "[]", "bad");
        row("commitIdleDays text amount", "commitIdleDays", R"({"days":{"2026-12-15":"1"}})", "[]",
            "bad");
        row("commitIdleDays negative", "commitIdleDays", R"({"days":{"2026-12-15":-1}})", "[]",
            "bad");
        // Away time is added to the active rows in equal parts, whatever they already hold: 600 /
        // 2 = 300 each, so 3600 becomes 3900 and 0 becomes 300. The awayDays are then emptied, so
        // the same time cannot be booked twice.
        row("applyAway", "applyAway", R"({"amount":600})", "[]",
            R"([{"op":"replace","path":"/requests/0/held","value":3900},
                {"op":"replace","path":"/requests/2/held","value":300},
                {"op":"replace","path":"/awayDays","value":{}}])");
        row("dismissAway", "dismissAway", "{}", "[]",
            R"([{"op":"replace","path":"/awayDays","value":{}}])", false);
        row("commitAwayDays", "commitAwayDays", R"({"days":{"2026-12-13":60}})", "[]",
            R"([{"op":"replace","path":"/awayDays","value":{"2026-12-13":60}}])");
        // commitSingle
        row("commitSingle continue", "commitSingle",
            R"({"id":"r1","amount":1800,"mode":"continue"})", "[]",
            R"([{"op":"replace","path":"/requests/0/held","value":1800},
                {"op":"replace","path":"/requests/0/logged","value":2400},
                {"op":"replace","path":"/requests/0/days","value":[{"date":"2026-12-15","weight":1}]}])");
        // No more than the held time can be logged. Of the 5000 only 3600 count, so logged becomes
        // 600 + 3600 = 4200 and held 0. In the row above, 1800 fits, and the other 1800 stays
        // held. Either way the days start again with today alone at weight 1.
        row("commitSingle continue above held", "commitSingle",
            R"({"id":"r1","amount":5000,"mode":"continue"})", "[]",
            R"([{"op":"replace","path":"/requests/0/held","value":0},
                {"op":"replace","path":"/requests/0/logged","value":4200},
                {"op":"replace","path":"/requests/0/days","value":[{"date":"2026-12-15","weight":1}]}])");
        // The number ends up with one archive entry: 600 logged before, 1800 now and 1200 from the
        // old entry make 3600. Project and description come from the row, but the task is the
        // archived "old task", not the row's "K1". The 1800 s still held go away with the row.
        row("commitSingle finish merges into history", "commitSingle",
            R"({"id":"r1","amount":1800,"mode":"finish"})", "[]",
            R"([{"op":"remove","path":"/requests/0"},
                {"op":"remove","path":"/history/1"},
                {"op":"add","path":"/history/-","value":{"tno":"T1","project":"P1","desc":"D1",
                 "task":"old task","logged":3600,"completedDate":"2026-12-15"}}])");
        // Adds nothing for this round, but keeps what was logged earlier: 600 from the row and
        // 1200 from the archive make 1800. The held hour is dropped with the row.
        row("commitSingle finishNoTime", "commitSingle",
            R"({"id":"r1","amount":0,"mode":"finishNoTime"})", "[]",
            R"([{"op":"remove","path":"/requests/0"},
                {"op":"remove","path":"/history/1"},
                {"op":"add","path":"/history/-","value":{"tno":"T1","project":"P1","desc":"D1",
                 "task":"old task","logged":1800,"completedDate":"2026-12-15"}}])");
        // With no earlier entry to merge, the row itself becomes the entry, its number still in
        // lower case. Since r3 has no task, the entry has no task key either, rather than an empty
        // one.
        row("commitSingle finish of a new number", "commitSingle",
            R"({"id":"r3","amount":0,"mode":"finish"})", "[]",
            R"([{"op":"remove","path":"/requests/2"},
                {"op":"add","path":"/history/-","value":{"tno":"t3","project":"P3","desc":"D3",
                 "logged":0,"completedDate":"2026-12-15"}}])");
        // Unlike pauseRow, booking on a row that is gone gives no outcome, so nothing is saved or
        // broadcast.
        row("commitSingle unknown id", "commitSingle",
            R"({"id":"gone","amount":1,"mode":"finish"})", "[]", "nothing");
        row("commitSingle unknown mode", "commitSingle", R"({"id":"r1","amount":1,"mode":"later"})",
            "[]", "bad");
        row("commitSingle amount as text", "commitSingle",
            R"({"id":"r1","amount":"1","mode":"finish"})", "[]", "bad");
        row("commitSingle negative amount", "commitSingle",
            R"({"id":"r1","amount":-1,"mode":"finish"})", "[]", "bad");
        // commitBulk
        row("commitBulk without finishing discards the rest", "commitBulk",
            R"({"selections":[{"id":"r1","amount":1800},{"id":"gone","amount":5},
                              {"id":"r2","amount":600}],"finish":false})",
            "[]",
            R"([{"op":"replace","path":"/requests/0/held","value":0},
                {"op":"replace","path":"/requests/0/logged","value":2400},
                {"op":"replace","path":"/requests/0/days","value":[{"date":"2026-12-15","weight":1}]},
                {"op":"replace","path":"/requests/1/held","value":0},
                {"op":"replace","path":"/requests/1/logged","value":600}])");
        // The patch steps run one after another: once r1 is removed, r2 has moved up to index 0,
        // which is why the same path appears twice. T1 merges to 600 + 1800 + 1200 = 3600, while
        // T2 has no earlier entry and starts at 600. Its empty task is left out of the entry.
        row("commitBulk finishing", "commitBulk",
            R"({"selections":[{"id":"r1","amount":1800},{"id":"r2","amount":600}],"finish":true})",
            "[]",
            R"([{"op":"remove","path":"/requests/0"},
                {"op":"remove","path":"/requests/0"},
                {"op":"remove","path":"/history/1"},
                {"op":"add","path":"/history/-","value":{"tno":"T1","project":"P1","desc":"D1",
                 "task":"old task","logged":3600,"completedDate":"2026-12-15"}},
                {"op":"add","path":"/history/-","value":{"tno":"T2","project":"P2","desc":"D2",
                 "logged":600,"completedDate":"2026-12-15"}}])");
        // One malformed selection refuses the whole request, and the valid one for r1 is not
        // booked either. That differs from a well-formed selection with an unknown id, which the
        // first commitBulk row shows being skipped while the others go through.
        row("commitBulk junk in selections", "commitBulk",
            R"({"selections":[{"id":"r1","amount":1800},5],"finish":true})", "[]", "bad");
        row("commitBulk negative amount", "commitBulk",
            R"({"selections":[{"id":"r1","amount":-1}],"finish":false})", "[]", "bad");
        row("commitBulk without finish", "commitBulk", R"({"selections":[{"id":"r1","amount":1}]})",
            "[]", "bad");
        // from history
        row("activate", "activate", R"({"tno":"T10"})", "[]",
            R"([{"op":"remove","path":"/history/2"},
                {"op":"remove","path":"/history/0"},
                {"op":"add","path":"/requests/-","value":{"id":"new-1","tno":"T10","project":"H10",
                 "desc":"HD10","held":0,"logged":7200,"days":[{"date":"2026-12-15","weight":1}],
                 "status":"active"}}])");
        // The archive is searched by exact spelling, so "t10" does not find T10. Rows already
        // tracked, and the removal by number below, are matched without regard to case.
        row("activate in another case", "activate", R"({"tno":"t10"})", "[]", "nothing");
        row("activate unknown", "activate", R"({"tno":"T99"})", "[]", "nothing");
        // The first T10 entry supplies the new row with its names and its 7200 s. The duplicate is
        // removed as well, and its 5 s are not added. Removing index 2 before index 0 keeps both
        // indexes valid. Row r2 does not appear in the patch because it is paused already.
        row("soloActivate", "soloActivate", R"({"tno":"T10"})", "[]",
            R"([{"op":"remove","path":"/history/2"},
                {"op":"remove","path":"/history/0"},
                {"op":"replace","path":"/requests/0/status","value":"paused"},
                {"op":"replace","path":"/requests/2/status","value":"paused"},
                {"op":"add","path":"/requests/-","value":{"id":"new-1","tno":"T10","project":"H10",
                 "desc":"HD10","held":0,"logged":7200,"days":[{"date":"2026-12-15","weight":1}],
                 "status":"active"}}])");
        // The number is looked up before any row is paused. Otherwise a mistyped number would stop
        // all tracking without starting anything.
        row("soloActivate unknown pauses nothing", "soloActivate", R"({"tno":"T99"})", "[]",
            "nothing");
        // A number that is tracked already: its row is switched on, no second row appears and
        // the archive entry stays.
        row("activate a number already active", "activate", R"({"tno":"T1"})", "[]", "nothing");
        row("activate resumes the paused row of the number", "activate", R"({"tno":"T1"})",
            R"([{"op":"replace","path":"/requests/0/status","value":"paused"}])",
            R"([{"op":"replace","path":"/requests/0/status","value":"active"}])");
        // The tracked row "t2" is recognised as T2 and switched on. The archive entry for T2 stays
        // where it is, and its names do not overwrite those of the row.
        row("activate resumes a row in another case", "activate", R"({"tno":"T2"})",
            R"([{"op":"replace","path":"/requests/1/tno","value":"t2"},
                {"op":"add","path":"/history/-","value":{"tno":"T2","project":"H2","desc":"HD2",
                 "logged":60,"completedDate":"2026-12-02"}}])",
            R"([{"op":"replace","path":"/requests/1/status","value":"active"}])");
        row("soloActivate a tracked number makes its row the only active", "soloActivate",
            R"({"tno":"T2"})",
            R"([{"op":"add","path":"/history/-","value":{"tno":"T2","project":"H2","desc":"HD2",
                 "logged":60,"completedDate":"2026-12-02"}}])",
            R"([{"op":"replace","path":"/requests/0/status","value":"paused"},
                {"op":"replace","path":"/requests/1/status","value":"active"},
                {"op":"replace","path":"/requests/2/status","value":"paused"}])");
        row("removeByTno in any case", "removeByTno", R"({"tno":"t1"})", "[]",
            R"([{"op":"remove","path":"/requests/0"},{"op":"remove","path":"/history/1"}])");
        // Number T3 has no archive entry, and removing just the row is enough for an outcome.
        row("removeByTno of a lower-case row", "removeByTno", R"({"tno":"T3"})", "[]",
            R"([{"op":"remove","path":"/requests/2"}])");
        // From the archive: the running request T1 keeps its row and its hour.
        row("removeByTno from the archive keeps the request", "removeByTno",
            R"({"tno":"t1","historyOnly":true})", "[]", R"([{"op":"remove","path":"/history/1"}])");
        row("removeByTno from the archive takes every entry of the number", "removeByTno",
            R"({"tno":"T10","historyOnly":true})", "[]",
            R"([{"op":"remove","path":"/history/2"},{"op":"remove","path":"/history/0"}])");
        // The flag must be a real boolean. Reading "yes" as absent would widen the removal from
        // the archive to the running request, so the call is refused.
        row("removeByTno historyOnly as text", "removeByTno", R"({"tno":"T1","historyOnly":"yes"})",
            "[]", "bad");
        // assignable
        row("activateAssignable trims", "activateAssignable",
            R"({"tno":" t123 ","project":"P","desc":"D"})", "[]",
            R"([{"op":"add","path":"/requests/-","value":{"id":"new-1","tno":"t123","project":"P",
                 "desc":"D","task":"","held":0,"logged":0,
                 "days":[{"date":"2026-12-15","weight":1}],"status":"active"}}])");
        row("activateAssignable with task", "activateAssignable",
            R"({"tno":"T5","project":"P","desc":"D","task":"K"})", "[]",
            R"([{"op":"add","path":"/requests/-","value":{"id":"new-1","tno":"T5","project":"P",
                 "desc":"D","task":"K","held":0,"logged":0,
                 "days":[{"date":"2026-12-15","weight":1}],"status":"active"}}])");
        // Spaces are trimmed before the comparison, which ignores case, so " t1 " is the active
        // row T1 and there is nothing left to do.
        row("activateAssignable already tracked", "activateAssignable",
            R"({"tno":" t1 ","project":"P","desc":"D"})", "[]", "nothing");
        // The check for an empty number comes after trimming: three spaces count as no number.
        row("activateAssignable blank number", "activateAssignable",
            R"({"tno":"   ","project":"P","desc":"D"})", "[]", "bad");
        row("activateAssignable without project", "activateAssignable",
            R"({"tno":"T5","desc":"D"})", "[]", "bad");
        // A row that is already tracked is only switched on. Its P2 and D2 stay, although the
        // arguments bring other names.
        row("soloActivateAssignable of a paused row", "soloActivateAssignable",
            R"({"tno":"t2","project":"P","desc":"D"})", "[]",
            R"([{"op":"replace","path":"/requests/0/status","value":"paused"},
                {"op":"replace","path":"/requests/1/status","value":"active"},
                {"op":"replace","path":"/requests/2/status","value":"paused"}])");
        // A null task is treated like a missing one and stored as an empty text. Rows made from
        // the archive differ here: they have no task key when their entry has none.
        row("soloActivateAssignable new", "soloActivateAssignable",
            R"({"tno":" T55","project":"P","desc":"D","task":null})", "[]",
            R"([{"op":"replace","path":"/requests/0/status","value":"paused"},
                {"op":"replace","path":"/requests/2/status","value":"paused"},
                {"op":"add","path":"/requests/-","value":{"id":"new-1","tno":"T55","project":"P",
                 "desc":"D","task":"","held":0,"logged":0,
                 "days":[{"date":"2026-12-15","weight":1}],"status":"active"}}])");
        // names
        row("applyNameUpdates", "applyNameUpdates",
            R"({"updates":[{"tno":"t1","project":"x","desc":"x","task":"x"},
                           {"tno":"T1","project":"NP","desc":"ND","task":"NT"},
                           {"tno":"T3","project":"P3b","desc":"D3b","task":""}]})",
            "[]",
            R"([{"op":"replace","path":"/requests/0/project","value":"NP"},
                {"op":"replace","path":"/requests/0/desc","value":"ND"},
                {"op":"replace","path":"/requests/0/task","value":"NT"},
                {"op":"replace","path":"/requests/2/project","value":"P3b"},
                {"op":"replace","path":"/requests/2/desc","value":"D3b"},
                {"op":"add","path":"/requests/2/task","value":""},
                {"op":"replace","path":"/history/1/project","value":"NP"},
                {"op":"replace","path":"/history/1/desc","value":"ND"},
                {"op":"replace","path":"/history/1/task","value":"NT"}])");
        // An empty or missing list is a request with nothing in it, not a malformed one. The row
        // above shows the matching: case is ignored, rows and archive are both renamed, and of two
        // entries for T1 the later wins.
        row("applyNameUpdates empty", "applyNameUpdates", R"({"updates":[]})", "[]", "nothing");
        row("applyNameUpdates missing", "applyNameUpdates", "{}", "[]", "nothing");
        row("applyNameUpdates not a list", "applyNameUpdates", R"({"updates":"T1"})", "[]", "bad");
        // All entries are checked before any is applied, so the valid rename of T1 is not carried
        // out when a later entry is junk.
        row("applyNameUpdates junk entry", "applyNameUpdates",
            R"({"updates":[{"tno":"T1","project":"NP","desc":"ND"},[]]})", "[]", "bad");
        // solo
        row("soloRow", "soloRow", R"({"id":"r2"})", "[]",
            R"([{"op":"replace","path":"/requests/0/status","value":"paused"},
                {"op":"replace","path":"/requests/1/status","value":"active"},
                {"op":"replace","path":"/requests/2/status","value":"paused"}])");
        // As with soloActivate, the target must exist before the others are paused.
        row("soloRow for a row that is gone", "soloRow", R"({"id":"gone"})", "[]", "nothing");
        row("unknown action", "frobnicate", "{}", "[]", "bad");
    }
    // Runs one row: builds the starting state, applies the action once and compares the complete
    // result. The starting state is kept in before, as the expected state is derived from it.
    void table() {
        QFETCH(QString, name);
        QFETCH(QString, args);
        QFETCH(QString, setup);
        QFETCH(QString, expect);
        QFETCH(bool, persist);
        const TrackerState before = fixture(json::parse(setup.toStdString()));
        auto ctx = context();
        std::string error;
        const auto outcome =
            applyAction(before, name.toStdString(), json::parse(args.toStdString()), ctx, &error);
        // Both words mean that no outcome came back, and the error text alone tells them apart: it
        // must be empty for "nothing" and filled for "bad".
        if (expect == "nothing" || expect == "bad") {
            QVERIFY2(!outcome, "the action should have changed nothing");
            QCOMPARE(error.empty(), expect == "nothing");
            return;
        }
        QVERIFY2(outcome, error.c_str());
        // The patch is applied to the serialised starting state, not to the fixture text, so
        // whatever the loader and toJson add or leave out appears on both sides alike. Numbers
        // compare by value, so 1800 in a patch equals a stored 1800.0.
        const json expected = toJson(before).patch(json::parse(expect.toStdString()));
        const json actual = toJson(outcome->state);
        // On failure the message is itself a patch, leading from the expected state to the actual
        // one, and so names just the fields that differ.
        QVERIFY2(actual == expected, json::diff(expected, actual).dump().c_str());
        QCOMPARE(outcome->persist, persist);
        QVERIFY(outcome->broadcast);
    }

    // The list is kept by hand beside the table. An action added to the table needs its name here
    // too, or this test does not cover it.
    void everyActionOfTheTableIsKnown() {
        for (const char* n : {"tick",
                              "togglePause",
                              "snooze",
                              "pauseRow",
                              "resumeRow",
                              "setAbsolute",
                              "redistribute",
                              "redistributePair",
                              "toggleDay",
                              "adjustDayWeight",
                              "equalizeDays",
                              "applyIdle",
                              "dismissIdle",
                              "commitIdleDays",
                              "applyAway",
                              "dismissAway",
                              "commitAwayDays",
                              "commitSingle",
                              "commitBulk",
                              "activate",
                              "soloActivate",
                              "removeByTno",
                              "activateAssignable",
                              "applyNameUpdates",
                              "soloRow",
                              "soloActivateAssignable"})
            QVERIFY2(isKnownAction(n), n);
        QVERIFY(!isKnownAction("Tick"));
    }

    // The run counters live outside the returned state and are changed in place, so they need
    // their own checks. An action that settles pending idle or away time must also clear the
    // matching run, or the next report would carry on from time already dealt with.
    void reviewActionsResetTheRunCounters() {
        const TrackerState s = fixture(json::array());
        IntakeCounters counters{300, 60};
        auto ctx = context(&counters);
        QVERIFY(!applyAction(s, "applyIdle", {{"amount", "x"}}, ctx));
        QCOMPARE(counters.idleRun, 300LL);  // rejected: nothing at all changes
        // Only the away run is cleared. The idle run keeps its 300 until an idle action is
        // accepted, which the commit with an empty set of days does below.
        QVERIFY(applyAction(s, "dismissAway", json::object(), ctx));
        QCOMPARE(counters.awayRun, 0.0);
        QCOMPARE(counters.idleRun, 300LL);
        QVERIFY(applyAction(s, "commitIdleDays", {{"days", json::object()}}, ctx));
        QCOMPARE(counters.idleRun, 0LL);
    }

    // Held times changed, so the requests are a new list, while the history must be the very one
    // of the old state.
    void unchangedListsAreShared() {
        // The tick must not copy the history of a long-used tracker.
        const TrackerState s = fixture(json::array());
        auto ctx = context();
        const auto out = applyAction(s, "tick", json::object(), ctx);
        QVERIFY(out);
        QVERIFY(out->state.history.sameAs(s.history));
        QVERIFY(!out->state.requests.sameAs(s.requests));
    }

    // Every row starts from an empty state, and the other columns give what is left after the last
    // report. A report carries the length of the current run so far, not the time since the
    // previous report, so "a60 a120" is one absence of 120 s.
    void intake_data() {
        // Reports in order, "i<seconds>" for idle and "a<seconds>" for away; "p" toggles pause.
        QTest::addColumn<QString>("reports");
        QTest::addColumn<double>("idleLive");
        QTest::addColumn<double>("idleToday");
        QTest::addColumn<bool>("away");
        QTest::addColumn<double>("awayToday");
        QTest::newRow("idle run starts at the threshold")
            << "i1199 i1200" << 1200.0 << 0.0 << false << 0.0;
        // A run stays in idleLive while it lasts. The short report of 2 s shows that activity is
        // back, and the 1300 s then move to today's total.
        QTest::newRow("idle run folds when activity is back")
            << "i1300 i2" << 0.0 << 1300.0 << false << 0.0;
        QTest::newRow("idle rounded to whole seconds")
            << "i1300.5 i1301.4 i0" << 0.0 << 1301.0 << false << 0.0;
        // The "p" only sets the flag, so it is the next report that finds the tracker paused and
        // moves the 1500 s to the day. Its own 1600 is not counted.
        QTest::newRow("pause folds the idle run")
            << "i1500 p i1600" << 0.0 << 1500.0 << false << 0.0;
        QTest::newRow("away while paused records nothing")
            << "p a60 a120 a0" << 0.0 << 0.0 << false << 0.0;
        QTest::newRow("away books its last length")
            << "a60 a120 a0" << 0.0 << 0.0 << false << 120.0;
        // The 1300 idle seconds are discarded, not moved to the day. The away time is not booked
        // yet either, as the absence is still running.
        QTest::newRow("away drops the idle run") << "i1300 a5" << 0.0 << 0.0 << true << 0.0;
        QTest::newRow("idle reports while away are not idle")
            << "i1300 a5 i1306 a6 i0 a0" << 0.0 << 0.0 << false << 6.0;
        // The 60 s are not booked: a pause during the absence ends it without a record, in
        // contrast to an idle run, which is kept.
        QTest::newRow("pause ends an away period") << "a60 p a70" << 0.0 << 0.0 << false << 0.0;
        // Reports beyond 10^9 s (about 31 years) are held there.
        QTest::newRow("huge idle report") << "i1e300" << 1e9 << 0.0 << false << 0.0;
        // Each run is held at 10^9 and so is the day's sum, so two of them give 1e9, not 2e9.
        QTest::newRow("huge idle run folds in range")
            << "i1e300 i0 i1e300 i0" << 0.0 << 1e9 << false << 0.0;
        QTest::newRow("huge away report") << "a1e300 a0" << 0.0 << 0.0 << false << 1e9;
    }
    // Feeds the reports in order to one state and one set of counters. Both must carry over from
    // report to report, since a run can only be recognised from what came before.
    void intake() {
        QFETCH(QString, reports);
        QFETCH(double, idleLive);
        QFETCH(double, idleToday);
        QFETCH(bool, away);
        QFETCH(double, awayToday);
        TrackerState s;
        IntakeCounters counters;
        for (const QString& r : reports.split(' ')) {
            std::optional<TrackerState> next;
            if (r == "p") {
                // Flips the flag directly instead of using togglePause, so that the reports alone
                // have to notice the pause.
                s.paused = !s.paused;
                continue;
            }
            const double secs = r.mid(1).toDouble();
            if (r.startsWith('i'))
                next = applyIdleReport(s, counters, secs, 1200, kToday);
            else
                next = applyAwayReport(s, counters, secs, kToday);
            // An empty result means that the report changed nothing, so the state so far stays in
            // force.
            if (next) s = *next;
        }
        QCOMPARE(s.idleLive, idleLive);
        // A day without an entry reads as 0, so these rows do not tell a missing day from one
        // stored as 0.
        QCOMPARE(s.idleDays.count(kToday) ? s.idleDays.at(kToday) : 0.0, idleToday);
        QCOMPARE(s.away, away);
        QCOMPARE(s.awayDays.count(kToday) ? s.awayDays.at(kToday) : 0.0, awayToday);
    }

    void outOfRangeArgumentsAreHeldWithAWarning_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("args");
        QTest::addColumn<QString>("path");  // JSON pointer into the state
        QTest::addColumn<double>("value");
        // The amount is first held to 1e9 and then split between the two active rows, which gives
        // r1 its 3600 plus 5e8.
        QTest::newRow("applyAway") << "applyAway"
                                   << R"({"amount":1e300})"
                                   << "/requests/0/held" << 3600 + 5e8;
        QTest::newRow("commitIdleDays") << "commitIdleDays"
                                        << R"({"days":{"2026-12-15":1e300}})"
                                        << "/idleDays/2026-12-15" << 1e9;
        QTest::newRow("redistributePair") << "redistributePair"
                                          << R"({"idA":"r1","idB":"r2","heldA":1e300,"heldB":5})"
                                          << "/requests/0/held" << 1e9;
        // The row's own limit is far tighter than the general one, so the result is 32400 again,
        // as for 100000 in the table.
        QTest::newRow("setAbsolute") << "setAbsolute"
                                     << R"({"id":"r1","seconds":1e300})"
                                     << "/requests/0/held" << 3600.0 + 28800;
        QTest::newRow("adjustDayWeight") << "adjustDayWeight"
                                         << R"({"id":"r1","date":"2026-12-14","delta":1e300})"
                                         << "/requests/0/days/0/weight" << 1e6;
        // 1e12 ms are 10^9 s, so a snooze reaches no further than the other time spans, counted
        // from now.
        QTest::newRow("snooze") << "snooze"
                                << R"({"minutes":1e300})"
                                << "/snoozeUntil" << double(kNowMs) + 1e12;
    }
    // Too large a number is neither refused nor passed through: the action goes ahead with the
    // limit and leaves one note in the caller's list.
    void outOfRangeArgumentsAreHeldWithAWarning() {
        QFETCH(QString, name);
        QFETCH(QString, args);
        QFETCH(QString, path);
        QFETCH(double, value);
        auto ctx = context();
        std::vector<std::string> warnings;
        ctx.warnings = &warnings;
        const auto outcome = applyAction(fixture(json::array()), name.toStdString(),
                                         json::parse(args.toStdString()), ctx);
        QVERIFY(outcome);
        const json state = toJson(outcome->state);
        QCOMPARE(state.at(json::json_pointer(path.toStdString())).get<double>(), value);
        // One argument out of range must give one warning, even where the value meets a second
        // limit on its way into the state.
        QCOMPARE(warnings.size(), std::size_t(1));
        QVERIFY(QString::fromStdString(warnings[0]).contains("held to"));
    }

    // Two away amounts at the top of the double range once made held infinite, which saves as
    // null and was dropped at the next start.
    void hugeAwayAmountsSaturateAndSurviveASave() {
        TrackerState s = fixture(json::array());
        auto ctx = context();
        // Each round is held to 1e9 and gives both active rows 5e8. After the second, r3 is at 1e9
        // exactly, while r1 would be at 1e9 + 3600 and has to be cut. One round would not reach
        // the limit.
        for (int i = 0; i < 2; ++i) {
            auto outcome = applyAction(s, "applyAway", json{{"amount", 1.7e308}}, ctx);
            QVERIFY(outcome);
            s = outcome->state;
        }
        QCOMPARE(s.requests[0].held, kMaxSeconds);
        QCOMPARE(s.requests[2].held, kMaxSeconds);
        // Goes through the text form on purpose: JSON has no infinity, so an infinite number would
        // turn into null only when dumped, and comparing the states in memory would not show it.
        const auto back = trackerStateFromJson(json::parse(toJson(s).dump()), kToday);
        QVERIFY(back);
        QCOMPARE(*back, s);
    }

    // Callers take an outcome as a reason to store and send the state, so reports without news
    // must give none: idle time under the threshold, a repeated length, an away length of 0 while
    // not away, and a value that is not a number.
    void intakeSetsNoStateWhenNothingChanges() {
        TrackerState s;
        IntakeCounters counters;
        QVERIFY(!applyIdleReport(s, counters, 5, 1200, kToday));
        auto live = applyIdleReport(s, counters, 1300, 1200, kToday);
        QVERIFY(live);
        // The repeat is checked against the state the first report returned. The original s still
        // has no idle run, so there the same report would be news.
        QVERIFY(!applyIdleReport(*live, counters, 1300, 1200, kToday));
        QVERIFY(!applyAwayReport(s, counters, 0, kToday));
        QVERIFY(!applyIdleReport(s, counters, std::nan(""), 1200, kToday));
    }
};

// No test here needs an event loop or an application object, so the main function creates none.
QTEST_APPLESS_MAIN(TestActions)
#include "TestActions.moc"
