// The split bar as the user meets it: segments by share with their tooltips and labels, the
// handles between neighbours, and the drag that moves time within one pair only.
#include <QtTest>

#include "ui/core/Selectors.h"
#include "ui/views/dialogs/SplitBar.h"

using namespace stintbar;
using core::RequestStatus;
using core::TrackedRequest;
using views::SplitBar;

namespace {

TrackedRequest request(const std::string& id, double held,
                       RequestStatus status = RequestStatus::Active) {
    TrackedRequest r;
    r.id = id;
    r.tno = "T" + id;
    r.project = "Projekt " + id;
    r.desc = "Popis " + id;
    r.held = held;
    r.days = {{"2026-12-15", 1}};
    r.status = status;
    return r;
}

core::TrackerState stateOf(std::vector<TrackedRequest> requests) {
    core::TrackerState s;
    s.requests = std::move(requests);
    return s;
}

struct Shown {
    SplitBar bar{views::Theme::dark()};
    QList<QVariantList> moves;
    explicit Shown(const core::TrackerState& state) {
        bar.resize(500, bar.sizeHint().height());
        bar.setState(state, core::unloggedTotal(state));
        bar.show();
        QObject::connect(&bar, &SplitBar::pairMoved, &bar,
                         [this](const QString& a, const QString& b, double ha, double hb) {
                             moves << QVariantList{a, b, ha, hb};
                         });
        if (!QTest::qWaitForWindowExposed(&bar)) qFatal("the split bar never showed");
    }
    QList<QWidget*> segments() { return bar.findChildren<QWidget*>("splitSegment"); }
    QList<QWidget*> handles() { return bar.findChildren<QWidget*>("splitHandle"); }
    // Presses the handle, moves the pointer `dx` pixels and releases it.
    void drag(int handle, int dx) {
        QWidget* h = handles().at(handle);
        const QPoint start = h->rect().center();
        QTest::mousePress(h, Qt::LeftButton, {}, start);
        QTest::mouseMove(h, start + QPoint(dx / 2, 0));
        QTest::mouseMove(h, start + QPoint(dx, 0));
        QTest::mouseRelease(h, Qt::LeftButton, {}, start + QPoint(dx, 0));
    }
};

}  // namespace

class TestSplitBar : public QObject {
    Q_OBJECT
private slots:
    void segmentsFollowTheRows() {
        auto state = stateOf({request("1", 3000), request("2", 200, RequestStatus::Paused),
                              request("3", 1800, RequestStatus::Historical), request("4", 1800)});
        Shown shown(state);
        QVERIFY(shown.bar.isVisible());
        // The historical row takes no part; the shares are of the unlogged total.
        const auto segments = shown.segments();
        QCOMPARE(segments.size(), 3);
        QCOMPARE(segments[0]->toolTip(), QString("Projekt 1 - T1 - Popis 1"));
        QCOMPARE(segments[0]->accessibleDescription(), QString("60 %"));
        QCOMPARE(segments[1]->accessibleDescription(), QString());  // 4 %: too narrow for a label
        QCOMPARE(segments[2]->accessibleDescription(), QString("36 %"));
        QCOMPARE(segments[0]->width(), 300);
        QCOMPARE(segments[2]->geometry().right() + 1, 500);
        QVERIFY(shown.bar.rows()[0].active);
        QVERIFY(!shown.bar.rows()[1].active);

        const auto handles = shown.handles();
        QCOMPARE(handles.size(), 2);
        QCOMPARE(handles[0]->toolTip(),
                 QString("Táhni pro ruční přesun nasbíraného času mezi sousedními požadavky"));
        QCOMPARE(handles[0]->cursor().shape(), Qt::SizeHorCursor);
        // Centred on the boundary, reaching 3 px beyond the bar.
        QCOMPARE(handles[0]->x() + handles[0]->width() / 2, 300);
        QCOMPARE(handles[0]->height(), SplitBar::kBarHeight + 6);

        // A broadcast with the same rows reuses the widgets; a row less drops a handle.
        state.requests =
            std::vector<TrackedRequest>{request("1", 3500), request("2", 200), request("4", 1800)};
        shown.bar.setState(state, core::unloggedTotal(state));
        QCOMPARE(shown.segments(), segments);
        state.requests = std::vector<TrackedRequest>{request("1", 3500), request("4", 1800)};
        shown.bar.setState(state, core::unloggedTotal(state));
        QCOMPARE(shown.handles().size(), 1);
    }

    void hiddenWithoutTime_data() {
        QTest::addColumn<int>("rows");
        QTest::addColumn<double>("held");
        QTest::newRow("no rows") << 0 << 0.0;
        QTest::newRow("rows without time") << 2 << 0.0;
    }
    void hiddenWithoutTime() {
        QFETCH(int, rows);
        QFETCH(double, held);
        std::vector<TrackedRequest> requests;
        for (int i = 0; i < rows; ++i) requests.push_back(request(std::to_string(i), held));
        Shown shown(stateOf({request("x", 100)}));
        QVERIFY(shown.bar.isVisible());
        const auto state = stateOf(requests);
        shown.bar.setState(state, core::unloggedTotal(state));
        QVERIFY(!shown.bar.isVisible());
    }

    void dragMovesTimeBetweenNeighbours() {
        // Two requests: one handle; dragged fully left, A keeps 3 % and B the rest.
        Shown two(stateOf({request("a", 1800), request("b", 1800)}));
        two.drag(0, -400);
        QVERIFY(!two.moves.isEmpty());
        const QVariantList last = two.moves.last();
        QCOMPARE(last[0].toString(), QString("a"));
        QCOMPARE(last[1].toString(), QString("b"));
        QCOMPARE(last[2].toDouble(), 3600 * 0.03);
        QCOMPARE(last[3].toDouble(), 3600 * 0.97);
        // Every move is one action; the release ends the drag.
        QCOMPARE(two.moves.size(), 2);
        QTest::mouseMove(two.handles()[0], QPoint(2, 2));
        QCOMPARE(two.moves.size(), 2);

        // Three requests: the second handle moves time between the last two; the first keeps its.
        Shown three(stateOf({request("a", 1000), request("b", 500), request("c", 500)}));
        three.drag(1, 25);  // 5 % of 2000 s to the right
        const QVariantList moved = three.moves.last();
        QCOMPARE(moved[0].toString(), QString("b"));
        QCOMPARE(moved[1].toString(), QString("c"));
        QCOMPARE(moved[2].toDouble(), 600.0);
        QCOMPARE(moved[3].toDouble(), 400.0);
    }
};

QTEST_MAIN(TestSplitBar)
#include "TestSplitBar.moc"
