// The main window's request rows as they are built and kept: a window opened on many requests
// paints the rows it shows at once and builds the others right after, in the order they show;
// a second that passes repaints the running figures without laying the window out again.
#include <QtTest>

#include <QScrollArea>

#include <functional>
#include <memory>
#include <utility>

#include "TestMainWindowDesk.h"
#include "ui/core/Formats.h"

using namespace stintbar;
using core::RequestStatus;
using testing::MainDesk;
using testing::mainEntry;
using testing::mainRequest;

namespace {

// Forty requests, every third paused, and an archive of one day.
core::TrackerState manyRequests() {
    std::vector<core::TrackedRequest> requests;
    for (int i = 1; i <= 40; ++i)
        requests.push_back(mainRequest("T" + std::to_string(i), 60.0 * i,
                                       i % 3 == 0 ? RequestStatus::Paused : RequestStatus::Active));
    core::TrackerState s;
    s.requests = std::move(requests);
    s.history = std::vector<core::HistoryEntry>{mainEntry("T900", "2026-12-14"),
                                                mainEntry("T901", "2026-12-14")};
    return s;
}

// The ids of the rows as they show, top to bottom.
QStringList rowsTopDown(MainDesk& desk) {
    QWidget* body = desk.find("mainBodyContent");
    QList<QWidget*> rows = desk.all("requestRow");
    std::sort(rows.begin(), rows.end(), [body](QWidget* a, QWidget* b) {
        return a->mapTo(body, QPoint()).y() < b->mapTo(body, QPoint()).y();
    });
    QStringList out;
    for (QWidget* r : rows) out << r->property("requestId").toString();
    return out;
}

// The ids of the rows and "archive" for the archive's entries, in the window's Tab order, each
// once, from the first of them on.
QStringList tabOrder(MainDesk& desk) {
    QStringList out;
    QWidget* view = desk.view();
    QWidget* w = view;
    do {
        w = w->nextInFocusChain();
        if (!view->isAncestorOf(w) || !(w->focusPolicy() & Qt::TabFocus)) continue;
        QString owner;
        for (QWidget* p = w; p && p != view; p = p->parentWidget()) {
            if (p->objectName() == QLatin1String("requestRow"))
                owner = p->property("requestId").toString();
            if (p->objectName() == QLatin1String("historyEntry")) owner = QStringLiteral("archive");
        }
        if (!owner.isEmpty() && (out.isEmpty() || out.last() != owner)) out << owner;
    } while (w != view);
    return out;
}

// Counts the layout requests that widgets of one window receive.
class LayoutWatch : public QObject {
public:
    explicit LayoutWatch(QWidget* window) : m_window(window) { qApp->installEventFilter(this); }
    ~LayoutWatch() override { qApp->removeEventFilter(this); }
    QStringList requests;
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* w = qobject_cast<QWidget*>(watched);
        if (event->type() == QEvent::LayoutRequest && w &&
            (w == m_window || m_window->isAncestorOf(w)))
            requests << w->objectName();
        return false;
    }

private:
    QWidget* m_window;
};

}  // namespace

class TestMainWindowRows : public QObject {
    Q_OBJECT
private slots:
    // The first paint has the screen full of rows; the rest of them and the archive follow, and
    // then every row is there once, in the order it shows, also for Tab.
    void manyRequestsOpenWithWhatShowsFirst() {
        int builtAtFirstPaint = -1;
        bool screenFull = false;
        int archiveAtFirstPaint = -1;
        MainDesk* desk = nullptr;
        // The main window's view is made when the window is first shown, inside the desk.
        struct ViewSpy : QObject {
            std::function<void(QObject*)> onView;
            bool eventFilter(QObject* watched, QEvent* event) override {
                if (event->type() == QEvent::Paint &&
                    watched->objectName() == QLatin1String("mainView") && onView) {
                    std::exchange(onView, {})(watched);
                }
                return false;
            }
        } spy;
        spy.onView = [&](QObject* view) {
            auto* v = static_cast<QWidget*>(view);
            const QList<QWidget*> rows = v->findChildren<QWidget*>(QStringLiteral("requestRow"));
            builtAtFirstPaint = static_cast<int>(rows.size());
            archiveAtFirstPaint =
                static_cast<int>(v->findChildren<QWidget*>(QStringLiteral("historyEntry")).size());
            auto* viewport = v->findChild<QScrollArea*>(QStringLiteral("mainBody"))->viewport();
            for (QWidget* r : rows)
                screenFull = screenFull ||
                             r->mapTo(viewport, QPoint(0, r->height())).y() >= viewport->height();
        };
        qApp->installEventFilter(&spy);
        desk = new MainDesk(nullptr, manyRequests(), ui::UiInstance::ViewTiming::Later);
        std::unique_ptr<MainDesk> owned(desk);
        QTRY_VERIFY(builtAtFirstPaint >= 0);
        qApp->removeEventFilter(&spy);
        QVERIFY2(builtAtFirstPaint > 0 && builtAtFirstPaint < 40,
                 qPrintable(QString::number(builtAtFirstPaint)));
        QVERIFY(screenFull);
        QCOMPARE(archiveAtFirstPaint, 0);

        QTRY_COMPARE(desk->all("historyEntry").size(), 2);
        QCOMPARE(desk->all("requestRow").size(), 40);
        QStringList shown;
        for (int paused : {0, 1})
            for (int i = 1; i <= 40; ++i)
                if ((i % 3 == 0) == paused) shown << QString("id-T%1").arg(i);
        QCOMPARE(rowsTopDown(*desk), shown);
        QCOMPARE(tabOrder(*desk), QStringList(shown) << "archive");
        QCOMPARE(desk->text("headerCounts"), QString("27 aktivních · 13 pozastavených"));
    }

    // A second later only the figures change: they repaint, and nothing in the window asks for
    // a layout. A figure that gains a digit takes its new width once.
    void aSecondRepaintsWithoutLayout_data() {
        QTest::addColumn<double>("held");
        QTest::addColumn<double>("more");
        QTest::addColumn<bool>("relayout");
        QTest::newRow("1:00:00 to 1:00:01") << 3600.0 << 1.0 << false;
        QTest::newRow("a paused row's share moves") << 3600.0 << 600.0 << false;
        // The total of both active rows and the paused one's half hour.
        QTest::newRow("the total from 9:59:59 to 10:00:00") << 17099.5 << 0.5 << true;
    }
    void aSecondRepaintsWithoutLayout() {
        QFETCH(double, held);
        QFETCH(double, more);
        QFETCH(bool, relayout);
        MainDesk desk;
        desk.setRequests({mainRequest("T1", held), mainRequest("T2", held),
                          mainRequest("T3", 1800, RequestStatus::Paused)});
        QVERIFY(QTest::qWaitForWindowExposed(desk.window()));
        // The window settles: the layouts the new rows asked for have run.
        LayoutWatch watch(desk.window());
        for (int round = 0; round < 100; ++round) {
            watch.requests.clear();
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
            if (watch.requests.isEmpty()) break;
        }
        QVERIFY(watch.requests.isEmpty());

        core::TrackerState next = desk.state();
        auto list = next.requests.copy();
        list[0].held += more;
        list[1].held += more;
        next.requests = list;
        desk.setState(next);
        QCoreApplication::processEvents();
        QCOMPARE(desk.inRow<QLabel>("T1", "rowHeld")->text(),
                 QString::fromStdString(core::formatClock(held + more)));
        if (relayout)
            QVERIFY(!watch.requests.isEmpty());
        else
            QVERIFY2(watch.requests.isEmpty(), qPrintable(watch.requests.join(", ")));
    }

    // The total's box follows its text both ways: a total that loses a digit gives the width
    // back, and the status chip beside it moves back into its place.
    void totalGivesBackItsWidth() {
        MainDesk desk;
        desk.setRequests({mainRequest("T1", 9055)});
        QWidget* total = desk.find("unloggedTotal");
        QWidget* chip = desk.find("statusChip");
        // The chip sits 12 px after the total once the line is laid out.
        auto besideTotal = [&] { return chip->x() == total->geometry().right() + 1 + 12; };
        QTRY_VERIFY(besideTotal());
        const int width = total->width();
        const int chipAt = chip->x();
        desk.setRequests({mainRequest("T1", 42345)});
        QCOMPARE(desk.text("unloggedTotal"), QString("11:45:45"));
        QTRY_VERIFY(besideTotal() && chip->x() > chipAt);
        desk.setRequests({mainRequest("T1", 9055)});
        QCOMPARE(total->width(), width);
        QTRY_VERIFY(besideTotal());
        QCOMPARE(chip->x(), chipAt);
    }
};

QTEST_MAIN(TestMainWindowRows)
#include "TestMainWindowRows.moc"
