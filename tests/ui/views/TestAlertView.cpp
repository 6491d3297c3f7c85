// The alert window as the user meets it: over the work area 350 ms after nothing is logged, never
// catching a click, gone the moment tracking resumes, back after a snooze runs out, placed again
// on the three placement events; the frame it paints.
#include <QtTest>

#include <QPainter>
#include <QWindow>

#include "host/HostWindow.h"
#include "support/RequestBuilder.h"
#include "support/TestHost.h"
#include "ui/UiInstance.h"
#include "ui/views/Theme.h"
#include "ui/views/alert/AlertView.h"

using namespace stintbar;
using nlohmann::json;

namespace {

core::TrackedRequest active(const std::string& tno) {
    return testing::request(tno).project("Kartex").desc("Import").held(60);
}

// Counts how often a window is shown.
class ShowCounter : public QObject {
public:
    int shows = 0;
    // Returns false so that the event still reaches the window; the filter only counts.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Show) ++shows;
        return false;
    }
};

// The owner (strip) and the alert window of a real shell; the host answers the work area.
struct Desk {
    // Declared first and so destroyed last: both instances below run on bridges taken from this
    // host.
    testing::TestHost host;
    std::unique_ptr<ui::UiInstance> strip;
    std::unique_ptr<ui::UiInstance> alert;
    // Left, top, width and height, as the tests compare them: [0, 30, 800, 500] has to end up as
    // QRect(0, 30, 800, 500).
    json workArea = json::array({0, 0, 0, 0});
    ShowCounter counter;

    // The order matters. The stored state and the work area command are in place before the
    // windows are created and the instances start, and the strip starts before the alert because
    // it owns the state. With no requests, nothing is written to storage.
    explicit Desk(std::vector<core::TrackedRequest> requests = {}) {
        if (!requests.empty()) {
            core::TrackerState s;
            s.requests = std::move(requests);
            host.storage.values["stintbar.state.v1"] = core::toJson(s).dump();
        }
        host.shell.commands().add("monitor_work_area",
                                  {{"x", host::ArgType::Int32}, {"y", host::ArgType::Int32}},
                                  [this](const host::CommandArgs&, host::Reply reply) {
                                      // Reads the member at the time of the call, so a test moves
                                      // the work area by assigning workArea, without registering
                                      // the command again.
                                      reply(host::CommandAnswer::success(workArea));
                                  });
        host.shell.createWindows();
        // Needs the window to exist, and comes before the alert starts so that its very first show
        // is counted too.
        window()->installEventFilter(&counter);
        strip = std::make_unique<ui::UiInstance>(host.bridge("strip"));
        strip->start();
        alert = std::make_unique<ui::UiInstance>(host.bridge("alert"));
        alert->start();
    }
    host::HostWindow* window() { return host.shell.window("alert"); }
    views::AlertView* view() { return static_cast<views::AlertView*>(alert->view()); }
    bool shown() { return window()->isVisible(); }
    store::Store& owner() { return strip->store(); }
    // Replaces the whole state in the strip's store, so a call without snoozeUntil also clears a
    // running snooze. The alert follows through its own store, which is why the tests poll for the
    // effect instead of checking it straight away.
    void setState(std::vector<core::TrackedRequest> requests, bool paused = false,
                  std::optional<double> snoozeUntil = std::nullopt) {
        core::TrackerState s;
        s.requests = std::move(requests);
        s.paused = paused;
        s.snoozeUntil = snoozeUntil;
        owner().setTrackerState(std::move(s), false, true);
    }
    bool clickThrough() {
        // A widget has no windowHandle() before its native window is created, so ask this once the
        // alert has been shown.
        return window()->windowHandle()->flags().testFlag(Qt::WindowTransparentForInput);
    }
};

}  // namespace

class TestAlertView : public QObject {
    Q_OBJECT
private slots:
    void coversTheWorkAreaAfterTheDelayLettingClicksThrough() {
        Desk desk;
        desk.workArea = json::array({0, 30, 800, 500});
        // Nothing is tracked at start: due, but not yet shown.
        QTRY_VERIFY(desk.view()->due());
        // A third of the delay is well short of it, which leaves a slow machine some room before
        // the window may appear.
        QTest::qWait(views::AlertView::kShowDelayMs / 3);
        QVERIFY(!desk.shown());
        QTRY_VERIFY(desk.shown());
        QCOMPARE(desk.window()->frameGeometry(), QRect(0, 30, 800, 500));
        QVERIFY(desk.clickThrough());
        // The window is shaped to the frame: its middle is not part of it.
        const QRegion shape = desk.window()->mask();
        // Mask points are relative to the window, so the 30 px offset of the work area plays no
        // part. In a window 800 wide, x = 799 is the last column of the right edge.
        QVERIFY(shape.contains(QPoint(2, 2)));
        QVERIFY(shape.contains(QPoint(799, 250)));
        QVERIFY(!shape.contains(QPoint(400, 250)));
    }

    void blinksOnlyWhileShown() {
        Desk desk;
        auto running = [&desk] {
            int n = 0;
            for (const auto& blink : desk.view()->blinks()) n += blink->isRunning() ? 1 : 0;
            return n;
        };
        QTRY_VERIFY(desk.view()->due());
        // Due, but the window waits for its delay: nothing blinks unseen.
        QVERIFY(!desk.shown());
        QCOMPARE(running(), 0);
        QTRY_VERIFY(desk.shown());
        QCOMPARE(running(), 4);
        desk.setState({active("T1")}, false);
        QTRY_VERIFY(!desk.shown());
        QCOMPARE(running(), 0);
        for (const auto& blink : desk.view()->blinks()) QVERIFY(!blink->isOn());
        desk.setState({active("T1")}, true);
        QTRY_VERIFY(desk.shown());
        QCOMPARE(running(), 4);
    }

    void startingARequestHidesAtOnce_data() {
        QTest::addColumn<bool>("resume");
        QTest::newRow("a request is started") << false;
        QTest::newRow("tracking resumes") << true;
    }
    void startingARequestHidesAtOnce() {
        QFETCH(bool, resume);
        Desk desk(resume ? std::vector{active("T1")} : std::vector<core::TrackedRequest>{});
        // The stored request is being tracked, so this case has to pause it before the alert can
        // come up. In the other case the empty list is enough.
        if (resume) desk.setState({active("T1")}, true);
        QTRY_VERIFY(desk.shown());
        // Seen from a listener that runs after the view's own: hidden on the same state.
        std::optional<bool> shownWhenTracking;
        auto listener = desk.alert->store().subscribeState([&](const core::TrackerState& s) {
            // Paused or empty states are skipped, so the optional stays unset until the alert's
            // own store reports tracking. That tells "not reported yet" from "reported while
            // hidden".
            if (!s.paused && !s.requests.empty()) shownWhenTracking = desk.shown();
        });
        desk.setState({active("T1")}, false);
        QTRY_VERIFY(shownWhenTracking.has_value());
        QCOMPARE(*shownWhenTracking, false);
        QVERIFY(!desk.view()->due());
    }

    void pauseAndResumeWithinTheDelayNeverShows() {
        Desk desk({active("T1")});
        QTRY_VERIFY(!desk.view()->due());
        // Outlasts the delay, so a show caused by starting up is already in the count taken next
        // and cannot be mistaken for one caused by the pause.
        QTest::qWait(views::AlertView::kShowDelayMs + 100);
        const int shows = desk.counter.shows;
        desk.setState({active("T1")}, true);
        QTRY_VERIFY(desk.view()->due());
        QTest::qWait(views::AlertView::kShowDelayMs / 3);
        desk.setState({active("T1")}, false);
        QTRY_VERIFY(!desk.view()->due());
        // Runs past the moment a timer begun at the pause would have fired. Comparing the count
        // also catches a window that flashed up and went away again, which shown() alone would
        // miss.
        QTest::qWait(views::AlertView::kShowDelayMs + 200);
        QCOMPARE(desk.counter.shows, shows);
        QVERIFY(!desk.shown());
    }

    void snoozeHidesAndTheEndOfItShowsAgain() {
        Desk desk;
        QTRY_VERIFY(desk.shown());
        desk.owner().snooze(5);
        QTRY_VERIFY(!desk.shown());
        QVERIFY(!desk.view()->due());
        // Five minutes later the owner's next once-a-second broadcast makes it due again.
        desk.host.clock.advanceMs(5 * 60 * 1000);
        QTRY_VERIFY_WITH_TIMEOUT(desk.view()->due(), 3000);
        QTRY_VERIFY(desk.shown());
    }

    void placedAgainOnThePlacementEventsOnlyWhileDue() {
        Desk desk;
        QTRY_VERIFY(desk.shown());
        int height = 400;
        for (const char* event :
             {"cs:reset-positions", "cs:overlay-reapply", "cs:displays-changed"}) {
            // The height becomes 401, 402 and 403, so each event has to bring a new placement; the
            // geometry left by the one before would not match.
            desk.workArea = json::array({0, 0, 640, ++height});
            desk.host.shell.bus().emitEvent(event, nullptr);
            QTRY_COMPARE(desk.window()->frameGeometry(), QRect(0, 0, 640, height));
        }
        desk.setState({active("T1")});
        QTRY_VERIFY(!desk.shown());
        desk.workArea = json::array({0, 0, 500, 300});
        desk.host.shell.bus().emitEvent("cs:overlay-reapply", nullptr);
        // Nothing is expected to change, so there is no condition to poll for. The fixed wait
        // gives a wrong placement time to happen, and the last height, 403, must still stand.
        QTest::qWait(100);
        QCOMPARE(desk.window()->frameGeometry(), QRect(0, 0, 640, height));
    }

    // Where the desktop composites nothing, a translucent pixel shows black: the alert then
    // covers only its thin frame, opaque, and blinks by paling its colour instead of fading.
    // Whether the desktop composites is asked again each time the alert covers the work area.
    void withoutACompositorOnlyAThinOpaqueFrame() {
        Desk desk;
        bool composites = false;
        desk.host.shell.setCompositingProbe([&composites] { return composites; });
        desk.workArea = json::array({0, 30, 800, 500});
        QTRY_VERIFY(desk.shown());
        QVERIFY(!desk.view()->glows());
        const int f = views::AlertView::kFramePx;
        const QRegion thin = desk.window()->mask();
        QVERIFY(thin.contains(QPoint(f - 1, 250)));
        QVERIFY(!thin.contains(QPoint(f, 250)));
        QVERIFY(!thin.contains(QPoint(f + 50, 250)));
        // Every pixel the window shows is opaque, at each step of the blink.
        for (const auto& blink : desk.view()->blinks()) QVERIFY(blink->isRunning());
        for (QWidget* band : desk.view()->findChildren<QWidget*>("alertBand")) {
            QVERIFY(!band->graphicsEffect());
            const QImage image = band->grab().toImage();
            for (QPoint at : {QPoint(0, 0), QPoint(image.width() - 1, image.height() - 1)})
                QCOMPARE(image.pixelColor(at).alpha(), 255);
        }
        const QColor danger = views::Theme::dark().danger;
        for (double level : {0.15, 0.5, 0.95}) {
            const QColor c = views::opaqueBlinkColour(danger, level);
            QCOMPARE(c.alpha(), 255);
            QVERIFY(c.red() >= danger.red() && c.green() >= danger.green() &&
                    c.blue() >= danger.blue());
        }
        QVERIFY(views::opaqueBlinkColour(danger, 0.15).green() >
                views::opaqueBlinkColour(danger, 0.95).green());

        // A compositing manager started meanwhile: the next cover brings the glow back.
        desk.setState({active("T1")}, false);
        QTRY_VERIFY(!desk.shown());
        composites = true;
        desk.setState({active("T1")}, true);
        QTRY_VERIFY(desk.shown());
        QVERIFY(desk.view()->glows());
        QVERIFY(desk.window()->mask().contains(QPoint(f + 50, 250)));
    }

    // The frame's top band leaves the strip (and the hotspot on it) free: the alert never
    // covers or tints it, whichever of the two windows the system stacks higher.
    void leavesTheStripFree() {
        Desk desk;
        QTRY_VERIFY(desk.shown());
        host::HostWindow* strip = desk.host.shell.window("strip");
        QTRY_VERIFY(strip->isVisible() && strip->y() == 0 && strip->x() > 0);
        const QRect onStrip = strip->frameGeometry().translated(-desk.window()->pos());
        QTRY_VERIFY(!desk.window()->mask().intersects(onStrip));
        const QRegion shape = desk.window()->mask();
        QVERIFY(shape.contains(QPoint(onStrip.left() - 1, 2)));
        QVERIFY(shape.contains(QPoint(onStrip.right() + 1, 2)));
        QVERIFY(!shape.contains(onStrip.center()));
        // The strip changes its width with a request: the free part follows it.
        desk.setState({active("T1")}, true);
        QTRY_VERIFY(strip->frameGeometry().width() != onStrip.width());
        const QRect resized = strip->frameGeometry().translated(-desk.window()->pos());
        QTRY_VERIFY(!desk.window()->mask().intersects(resized));
    }

    // Every other window of the program lies above the frame: where one reaches the edge, the
    // frame leaves it free, following it as it moves, and comes back when it goes.
    void leavesEveryOtherWindowOnScreenFree_data() {
        QTest::addColumn<QString>("label");
        QTest::newRow("main window") << "main";
        QTest::newRow("settings") << "settings";
        QTest::newRow("send dialog, on top") << "send";
        QTest::newRow("add dialog") << "add";
    }
    void leavesEveryOtherWindowOnScreenFree() {
        QFETCH(QString, label);
        Desk desk;
        QTRY_VERIFY(desk.shown());
        host::HostWindow* other = desk.host.shell.window(label.toStdString());
        const QRect area = desk.window()->frameGeometry();
        const auto onAlert = [&] { return other->frameGeometry().translated(-area.topLeft()); };
        const QPoint leftEdge(2, area.height() / 2);
        QVERIFY(desk.window()->mask().contains(leftEdge));

        other->setFixedSize(area.width() / 3, area.height() / 3);  // the small display's share
        other->move(area.left(), area.top() + area.height() / 2 - 100);
        other->showWindow();
        QVERIFY(QTest::qWaitForWindowExposed(other));
        QTRY_VERIFY(!desk.window()->mask().intersects(onAlert()));
        QVERIFY(!desk.window()->mask().contains(leftEdge));
        // Moved to the right edge: the left band is whole again, the right one gives way.
        other->move(area.right() + 1 - other->width(), other->y());
        QTRY_VERIFY(desk.window()->mask().contains(leftEdge));
        QVERIFY(!desk.window()->mask().intersects(onAlert()));
        const QPoint rightEdge(area.width() - 2, onAlert().center().y());
        QVERIFY(!desk.window()->mask().contains(rightEdge));
        // Hidden: the frame is whole there.
        other->hideWindow();
        QTRY_VERIFY(desk.window()->mask().contains(rightEdge));
    }

    void frameIsTheDangerColourWithAGlowInside_data() {
        QTest::addColumn<QString>("theme");
        QTest::newRow("dark") << "dark";
        QTest::newRow("light") << "light";
    }
    void frameIsTheDangerColourWithAGlowInside() {
        QFETCH(QString, theme);
        const QColor danger = views::Theme::named(theme.toStdString()).danger;
        QImage image(400, 300, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        {
            QPainter p(&image);
            views::paintAlertFrame(p, image.size(), danger);
        }
        const int f = views::AlertView::kFramePx;
        for (QPoint edge : {QPoint(0, 150), QPoint(f - 1, 150), QPoint(200, 0), QPoint(399, 299)})
            QCOMPARE(image.pixelColor(edge), danger);
        // Inside the border the glow starts at about half of .45 and fades out towards the middle.
        const QColor glow = image.pixelColor(f, 150);
        QCOMPARE(glow.red(), 255);
        QVERIFY(qAbs(glow.alphaF() - 0.45 * 0.5) < 0.03);
        QVERIFY(image.pixelColor(f + 30, 150).alpha() < glow.alpha());
        QCOMPARE(image.pixelColor(200, 150).alpha(), 0);

        // Without the glow only the frame is drawn: inside it nothing at all.
        image.fill(Qt::transparent);
        {
            QPainter p(&image);
            views::paintAlertFrame(p, image.size(), danger, false);
        }
        QCOMPARE(image.pixelColor(f - 1, 150), danger);
        QCOMPARE(image.pixelColor(f, 150).alpha(), 0);
    }
};

QTEST_MAIN(TestAlertView)
#include "TestAlertView.moc"
