// The request rows of a state: which requests, in what order, with which colour slot, share,
// texts and figures, and which changes of a state move a view's layout.
#include <QtTest>

#include <functional>

#include "ui/core/RequestRows.h"

using namespace stintbar::core;

using StateChange = std::function<void(std::vector<TrackedRequest>&, TrackerState&)>;
// QtTest keeps table cells as QVariant, so these types must be known to the meta-type system. The
// macro has to stand at global scope, and the function type needs its alias because the comma
// inside it would split the macro's arguments.
Q_DECLARE_METATYPE(TrackerState)
Q_DECLARE_METATYPE(StateChange)

namespace {

// Builds a request whose id, project and description all follow from tno, so "T1" gives the id
// "id-T1" that the expected rows and the submissions refer to.
TrackedRequest request(const std::string& tno, double held,
                       RequestStatus status = RequestStatus::Active, int days = 1) {
    TrackedRequest r;
    r.id = "id-" + tno;
    r.tno = tno;
    r.project = "Projekt " + tno;
    r.desc = "Požadavek " + tno;
    r.held = held;
    // The day number is appended to "2026-12-1", so days = 3 gives the 11th to the 13th and only 1
    // to 9 make valid dates. Each day holds 1 regardless of held; the tests need the number of
    // days, not their sum.
    for (int d = 1; d <= days; ++d) r.days.push_back({"2026-12-1" + std::to_string(d), 1});
    r.status = status;
    return r;
}

TrackerState stateOf(std::vector<TrackedRequest> requests) {
    TrackerState s;
    s.requests = std::move(requests);
    return s;
}

// The number and the project, the way a view's chosen fields would give them; the project is
// left out where it is empty.
std::vector<std::string> texts(const TrackedRequest& r) {
    // The description is deliberately absent: the layout table relies on it being a field that no
    // row shows.
    std::vector<std::string> out{r.tno};
    if (!r.project.empty()) out.push_back(r.project);
    return out;
}

// "key|active or paused|slot|wholeShare|heldText|texts joined by /|days|maybe sent" per row.
QStringList described(const RequestRows& rows) {
    // Flattens each row to one string, so a failed comparison shows the whole row. A row that is
    // not marked as maybe sent ends with a bare "|", because the last field is then empty.
    QStringList out;
    for (const RequestRow& r : rows.rows) {
        QStringList t;
        for (const auto& s : r.texts) t << QString::fromStdString(s);
        out << QStringList{QString::fromStdString(r.key),
                           r.active ? "active" : "paused",
                           QString::number(r.color.slot) + (r.color.faint ? " faint" : ""),
                           QString::number(r.wholeShare) + "%",
                           QString::fromStdString(r.heldText),
                           t.join('/'),
                           QString::number(r.dayCount),
                           r.maybeSent ? "maybe sent" : ""}
                   .join('|');
    }
    return out;
}

}  // namespace

// Checks how requestRows() turns a tracker state into rows, and how the two forms of sameLayout()
// judge a change. rows() compares a whole result with flattened text and a summary, then
// recomputes the unrounded shares. layoutChanges() applies one change to a copy of a fixed state
// and asks both forms, the one on built rows and the one on plain states, whether the layout is
// still the same. Both tests pass texts() as the callback that chooses the shown fields.
class TestRequestRows : public QObject {
    Q_OBJECT
private slots:
    void rows_data() {
        QTest::addColumn<TrackerState>("state");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("summary");  // "totalText active paused"

        // Paused time counts in the total: 900 + 1800 + 900 = 3600 s, so the shares are 25, 50 and
        // 25%. The paused row keeps its place and its slot and only turns faint.
        QTest::newRow("active and paused in list order, shares of the total")
            << stateOf({request("T1", 900), request("T2", 1800, RequestStatus::Paused, 3),
                        request("T3", 900)})
            << QStringList{"id-T1|active|0|25%|15:00|T1/Projekt T1|1|",
                           "id-T2|paused|1 faint|50%|30:00|T2/Projekt T2|3|",
                           "id-T3|active|2|25%|15:00|T3/Projekt T3|1|"}
            << "1:00:00 2 1";
        // A stored finished row is not shown, but the colours keep to the places in the list.
        QTest::newRow("historical left out, colour slots by place in the whole list")
            << stateOf({request("T1", 50, RequestStatus::Historical), request("T2", 30)})
            << QStringList{"id-T2|active|1|100%|0:30|T2/Projekt T2|1|"} << "0:30 1 0";
        // With a total of 0 there is nothing to divide by, so the share is defined as 0.
        QTest::newRow("nothing unlogged: every share 0")
            << stateOf({request("T1", 0), request("T2", 0, RequestStatus::Paused)})
            << QStringList{"id-T1|active|0|0%|0:00|T1/Projekt T1|1|",
                           "id-T2|paused|1 faint|0%|0:00|T2/Projekt T2|1|"}
            << "0:00 1 1";
        // 1 of 8 is 12.5% and becomes 13, 5 of 8 is 62.5% and becomes 63. Each share is rounded on
        // its own, so they add up to 102 here and need not make 100.
        QTest::newRow("eighths: halves upward")
            << stateOf({request("T1", 1), request("T2", 1), request("T3", 1), request("T4", 5)})
            << QStringList{"id-T1|active|0|13%|0:01|T1/Projekt T1|1|",
                           "id-T2|active|1|13%|0:01|T2/Projekt T2|1|",
                           "id-T3|active|2|13%|0:01|T3/Projekt T3|1|",
                           "id-T4|active|3|63%|0:05|T4/Projekt T4|1|"}
            << "0:08 4 0";
        // Six colours, then round again.
        {
            std::vector<TrackedRequest> seven;
            for (int i = 1; i <= 7; ++i) seven.push_back(request("T" + std::to_string(i), 0));
            QStringList rows;
            // The slot is the place in the list modulo 6, so T6 has slot 5 and T7 is back at slot
            // 0.
            for (int i = 1; i <= 7; ++i)
                rows << QString("id-T%1|active|%2|0%|0:00|T%1/Projekt T%1|1|")
                            .arg(i)
                            .arg((i - 1) % 6);
            QTest::newRow("palette wraps after six") << stateOf(seven) << rows << "0:00 7 0";
        }
        // A view keyed by id would show one row for both: the second is left out, in the
        // counts too.
        {
            // The twin loses its row and its place in the count, but its 60 s stay in the total:
            // the summary reads 2:00 with one active request, and the row that remains has a share
            // of 50%.
            TrackedRequest twin = request("T9", 60);
            twin.id = "id-T1";
            QTest::newRow("a second request with the same id")
                << stateOf({request("T1", 60), twin})
                << QStringList{"id-T1|active|0|50%|1:00|T1/Projekt T1|1|"} << "2:00 1 0";
        }
        {
            TrackerState s = stateOf({request("T1", 60), request("T2", 60)});
            Submission sure;
            sure.id = "a";
            sure.selections = {{"id-T1", 60}};
            // Both submissions are outgoing and differ in what they select and in the uncertain
            // flag. Only id-T2 may be marked, so being in an outgoing submission is not enough.
            Submission unsure = sure;
            unsure.id = "b";
            unsure.selections = {{"id-T2", 60}};
            unsure.uncertain = true;
            s.outgoing = std::vector<Submission>{sure, unsure};
            QTest::newRow("time whose send ended without an answer is marked")
                << s
                << QStringList{"id-T1|active|0|50%|1:00|T1/Projekt T1|1|",
                               "id-T2|active|1|50%|1:00|T2/Projekt T2|1|maybe sent"}
                << "2:00 2 0";
        }
        QTest::newRow("no requests") << TrackerState{} << QStringList{} << "0:00 0 0";
    }
    // whole shares are checked through described(); the closing loop checks the exact ones, such
    // as 12.5 where the text says 13%, and expects 0 when the total is 0.
    void rows() {
        QFETCH(TrackerState, state);
        QFETCH(QStringList, rows);
        QFETCH(QString, summary);
        const RequestRows r = requestRows(state, texts);
        QCOMPARE(described(r), rows);
        QCOMPARE(QString("%1 %2 %3")
                     .arg(QString::fromStdString(r.totalText))
                     .arg(r.active)
                     .arg(r.paused),
                 summary);
        // The unrounded share is what the bar's segments are drawn with.
        for (const RequestRow& row : r.rows)
            QCOMPARE(row.share, r.total > 0 ? row.held / r.total * 100 : 0.0);
    }

    // Each change gets the request list and the state. It starts from T1 with 60 s and T2 with 120
    // s, so l[0] is T1 and l[1] is T2. The two flags are the expected answers for the built rows
    // and for the plain states.
    void layoutChanges_data() {
        using Change = StateChange;
        QTest::addColumn<Change>("change");
        QTest::addColumn<bool>("same");
        // What the cheap question on the states says: never "same" where the rows differ.
        QTest::addColumn<bool>("statesSame");
        // Figures repaint in place.
        QTest::newRow("a second ticks")
            << Change([](auto& l, auto&) { l[0].held += 1; }) << true << true;
        // T1 falls from a third of the total to under 1%, and T2's time grows from 2:00 to
        // 10:02:00. Neither a share nor a longer figure counts as layout.
        QTest::newRow("shares move a lot")
            << Change([](auto& l, auto&) { l[1].held += 36000; }) << true << true;
        QTest::newRow("one more day") << Change([](auto& l, auto&) {
            l[0].days.push_back({"2026-12-19", 1});
        }) << true << true;
        // A finished row before the others turns their colours only.
        QTest::newRow("colours shift behind a stored finished row") << Change([](auto& l, auto&) {
            // T1 moves from slot 0 to 1 and T2 from 1 to 2, while the rows keep their keys and
            // order. The comparison of states sees a changed list and answers false, which is
            // allowed.
            l.insert(l.begin(), request("T0", 5, RequestStatus::Historical));
        }) << true << false;
        // texts() does not return the description, so the rows are equal. The comparison of states
        // isn't given that callback and can't tell which fields are shown, so it has to answer
        // false.
        QTest::newRow("a name not shown changes")
            << Change([](auto& l, auto&) { l[0].desc = "Jiný"; }) << true << false;
        // What moves a layout.
        QTest::newRow("a shown name changes")
            << Change([](auto& l, auto&) { l[0].project = "Jiný projekt"; }) << false << false;
        // An emptied project drops out of texts(), so the row goes from two texts to one.
        QTest::newRow("a shown name empties")
            << Change([](auto& l, auto&) { l[0].project.clear(); }) << false << false;
        QTest::newRow("paused") << Change([](auto& l, auto&) {
            l[0].status = RequestStatus::Paused;
        }) << false << false;
        QTest::newRow("finished") << Change([](auto& l, auto&) {
            l[1].status = RequestStatus::Historical;
        }) << false << false;
        QTest::newRow("added") << Change([](auto& l, auto&) { l.push_back(request("T3", 1)); })
                               << false << false;
        // The same two rows remain, so comparing them as a set would miss this; order is part of
        // the layout.
        QTest::newRow("reordered")
            << Change([](auto& l, auto&) { std::swap(l[0], l[1]); }) << false << false;
        // The one change that leaves the list alone and works on the state: T1 becomes maybe sent
        // through the outgoing submission, and that mark belongs to the layout.
        QTest::newRow("its send ended without an answer") << Change([](auto&, TrackerState& s) {
            Submission sub;
            sub.id = "a";
            sub.selections = {{"id-T1", 60}};
            sub.uncertain = true;
            s.outgoing = std::vector<Submission>{sub};
        }) << false << false;
    }
    void layoutChanges() {
        using Change = StateChange;
        QFETCH(Change, change);
        QFETCH(bool, same);
        QFETCH(bool, statesSame);
        const TrackerState before = stateOf({request("T1", 60), request("T2", 120)});
        TrackerState after = before;
        // The change works on a list of its own, so that before keeps its requests for the
        // comparison.
        auto list = before.requests.copy();
        change(list, after);
        // Assigned after the change has run, so a change must edit requests through the list;
        // anything it wrote to the state's own requests would be overwritten here.
        after.requests = list;
        QCOMPARE(sameLayout(requestRows(before, texts), requestRows(after, texts)), same);
        // A layout must equal itself, also for the changed state, so a false above comes from the
        // change and not from a comparison that never matches.
        QVERIFY(sameLayout(requestRows(after, texts), requestRows(after, texts)));
        // This form needs no rows to be built. A false from it may be overcautious, but a true
        // must mean that the rows would agree as well.
        QCOMPARE(sameLayout(before, after), statesSame);
        QVERIFY(sameLayout(after, after));
    }
};

// Makes this file a test program of its own, with a main() that creates no application object. The
// moc output is included below because the Q_OBJECT class is defined in a .cpp file.
QTEST_APPLESS_MAIN(TestRequestRows)
#include "TestRequestRows.moc"
