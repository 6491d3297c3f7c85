// The add dialog's search over the assigned requests, its day groups and the day it opens at,
// worked out without widgets.
#include <QtTest>

#include "support/RequestBuilder.h"
#include "ui/views/add/AssignedLists.h"

using namespace stintbar;
using namespace stintbar::views;

namespace {

// The date may be left out, as the helpdesk entries below do; they then carry a
// default-constructed key.
server::AssignableItem item(std::string tno, std::string project, std::string desc,
                            core::DateKey date = {}) {
    server::AssignableItem i;
    i.tno = std::move(tno);
    i.project = std::move(project);
    i.desc = std::move(desc);
    i.date = std::move(date);
    return i;
}

// Three plan days, out of order as a server may send them, two items on two of them.
server::AssignableList lists() {
    // The data tables below name items by their position in these two vectors, so T10 is plan 0
    // and T21 is helpdesk 1. Adding an item anywhere but at the end, or reordering them, shifts
    // the expected numbers in every table.
    server::AssignableList l;
    // The days cross a year end, so an order that looked only at month and day would put
    // 2026-12-30 last instead of first.
    l.plan = {item("T10", "Kartex", "Účetní uzávěrka", "2027-01-03"),
              item("T11", "Web", "Oprava formuláře", "2026-12-30"),
              item("T12", "Kartex", "Export", "2027-01-03"),
              item("T13", "Sklad", "Inventura", "2026-12-30"),
              item("T14", "Web", "Nasazení", "2027-01-10")};
    // The lower-case t22 is there for the row that tracks "T22": the two must count as the same
    // number.
    l.helpdesk = {item("T20", "Kartex", "Tiskárna"), item("T21", "Web", "Účet nelze obnovit"),
                  item("t22", "Sklad", "Čtečka")};
    return l;
}

// The dialog's own folding: Unicode lower case.
std::string lowerCased(const std::string& text) {
    // The detour through QString decodes the UTF-8 first. Folding byte by byte would leave letters
    // such as Ú and Č as they are, and the search for "ÚČET" would miss "Účetní".
    return QString::fromStdString(text).toLower().toStdString();
}

// Tracked in any state: paused rows count as much as active ones.
core::TrackerState tracking(const QStringList& numbers) {
    // Numbers are taken over exactly as written, so a row can track "t20" while the list holds
    // "T20".
    std::vector<core::TrackedRequest> requests;
    for (const QString& n : numbers) requests.push_back(testing::request(n.toStdString()).paused());
    core::TrackerState state;
    state.requests = std::move(requests);
    return state;
}

using Indices = std::vector<std::size_t>;

// "2026-12-30 edge 1,3 | 2027-01-03 today 0,2": what the plan column shows, day by day.
QString describe(const std::vector<PlanDay>& days) {
    // The numbers printed are positions in the whole plan, not within the day. No days give an
    // empty string, which is what the "nothing shown" row expects.
    QStringList out;
    for (const PlanDay& d : days) {
        QStringList items;
        for (std::size_t i : d.items) items << QString::number(i);
        // Whatever is neither Today nor Edge prints as "-", so a further mark would show up here
        // as an unmarked day.
        const char* mark = d.mark == DayMark::Today  ? "today"
                           : d.mark == DayMark::Edge ? "edge"
                                                     : "-";
        out << QStringLiteral("%1 %2 %3")
                   .arg(QString::fromStdString(d.date), QLatin1String(mark), items.join(','));
    }
    return out.join(QStringLiteral(" | "));
}

}  // namespace

// Lets a test table hold Indices columns and QFETCH read them back. It specialises a Qt template,
// so it has to stay outside the anonymous namespace.
Q_DECLARE_METATYPE(Indices)

class TestAssignedLists : public QObject {
    Q_OBJECT
private slots:
    void filter_data() {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("tracked");
        QTest::addColumn<Indices>("plan");
        QTest::addColumn<Indices>("helpdesk");
        // T11 and T13 fall on 2026-12-30, T10 and T12 on 2027-01-03, T14 on 2027-01-10, which
        // gives 1,3 then 0,2 then 4.
        const Indices allPlan{1, 3, 0, 2, 4};  // by day, the server's order within a day
        QTest::newRow("no search: all, by day")
            << "" << QStringList() << allPlan << Indices{0, 1, 2};
        QTest::newRow("blank search is none")
            << " \t " << QStringList() << allPlan << Indices{0, 1, 2};
        QTest::newRow("project, any case")
            << "KARTEX" << QStringList() << Indices{0, 2} << Indices{0};
        // Plan 0 matches through "Účetní uzávěrka" and helpdesk 1 through "Účet nelze obnovit", so
        // a match may be part of a word.
        QTest::newRow("trimmed, Czech letters folded")
            << "  ÚČET " << QStringList() << Indices{0} << Indices{1};
        QTest::newRow("number") << "t12" << QStringList() << Indices{2} << Indices{};
        // Neither field holds the whole text: "Kartex" is the project of T12 and "Export" its
        // description. T10 shares the project but not the description, so it drops out.
        QTest::newRow("across project and description")
            << "kartex export" << QStringList() << Indices{2} << Indices{};
        QTest::newRow("nothing matches") << "xyz" << QStringList() << Indices{} << Indices{};
        // T10 is tracked too, yet plan 0 stays: tracking takes items out of the helpdesk only.
        QTest::newRow("tracked numbers leave the helpdesk, any case")
            << "" << QStringList{"t20", "T22", "T10"} << allPlan << Indices{1};
        // T20 is the one helpdesk item that matches "kartex", and it is tracked, so that column
        // ends up empty.
        QTest::newRow("tracked and searched")
            << "kartex" << QStringList{"T20"} << Indices{0, 2} << Indices{};
    }
    void filter() {
        QFETCH(QString, search);
        QFETCH(QStringList, tracked);
        QFETCH(Indices, plan);
        QFETCH(Indices, helpdesk);
        const ShownAssigned shown =
            filterAssigned(lists(), search.toStdString(), tracking(tracked), lowerCased);
        QCOMPARE(shown.plan, plan);
        QCOMPARE(shown.helpdesk, helpdesk);
    }

    void planDays_data() {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("today");
        QTest::addColumn<QString>("days");
        QTest::newRow("today between its neighbours")
            << ""
            << "2027-01-03"
            << "2026-12-30 edge 1,3 | 2027-01-03 today 0,2 | 2027-01-10 edge 4";
        // With no group for today, the nearest day on each side is still an edge: 01-03 before and
        // 01-10 after. The day further back stays unmarked.
        QTest::newRow("today without items: the days around it")
            << ""
            << "2027-01-05"
            << "2026-12-30 - 1,3 | 2027-01-03 edge 0,2 | 2027-01-10 edge 4";
        QTest::newRow("after every day")
            << ""
            << "2027-02-01"
            << "2026-12-30 - 1,3 | 2027-01-03 - 0,2 | 2027-01-10 edge 4";
        QTest::newRow("before every day")
            << ""
            << "2026-12-01"
            << "2026-12-30 edge 1,3 | 2027-01-03 - 0,2 | 2027-01-10 - 4";
        // The neighbours are found among the days the search leaves.
        QTest::newRow("searched: marks follow what is shown")
            << "web"
            << "2027-01-03"
            << "2026-12-30 edge 1 | 2027-01-10 edge 4";
        QTest::newRow("nothing shown") << "xyz"
                                       << "2027-01-03"
                                       << "";
    }
    void planDays() {
        QFETCH(QString, search);
        QFETCH(QString, today);
        QFETCH(QString, days);
        const server::AssignableList l = lists();
        const ShownAssigned shown = filterAssigned(l, search.toStdString(), {}, lowerCased);
        // The indices in shown.plan point into l.plan, so both arguments must come from the same
        // list. The views:: prefix is needed because the plain name would find this test slot
        // instead.
        QCOMPARE(describe(views::planDays(l.plan, shown.plan, today.toStdString())), days);
    }

    void nearestPlanDay_data() {
        QTest::addColumn<bool>("emptyPlan");
        QTest::addColumn<QString>("today");
        QTest::addColumn<QString>("day");  // empty: none
        QTest::newRow("today has items") << false << "2027-01-03"
                                         << "2027-01-03";
        // 01-03 wins over 01-10 because it is earlier than today; a later day is chosen only when
        // no day comes before.
        QTest::newRow("else the last day before") << false << "2027-01-05"
                                                  << "2027-01-03";
        QTest::newRow("after every day") << false << "2027-03-01"
                                         << "2027-01-10";
        QTest::newRow("else the first day") << false << "2026-12-01"
                                            << "2026-12-30";
        QTest::newRow("empty plan") << true << "2027-01-03"
                                    << "";
    }
    void nearestPlanDay() {
        QFETCH(bool, emptyPlan);
        QFETCH(QString, today);
        QFETCH(QString, day);
        const auto plan = emptyPlan ? std::vector<server::AssignableItem>() : lists().plan;
        const auto chosen = views::nearestPlanDay(plan, today.toStdString());
        // No chosen day becomes an empty string, matching the "empty plan" row.
        QCOMPARE(chosen ? QString::fromStdString(*chosen) : QString(), day);
    }
};

// Runs without an application object, so tests added here can't use widgets or wait on an event
// loop.
QTEST_APPLESS_MAIN(TestAssignedLists)
#include "TestAssignedLists.moc"
