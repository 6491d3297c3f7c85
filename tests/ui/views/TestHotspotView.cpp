// Resting the pointer on the hotspot: the panel at once with a 120 ms debounce, or after the
// delay only when the pointer is still on the band.
#include <QtTest>

#include <QCursor>
#include <QEnterEvent>

#include "host/HostWindow.h"
#include "support/TestHost.h"
#include "ui/UiInstance.h"

using namespace stintbar;
using nlohmann::json;

namespace {

// The hotspot window at (100, 0), 120 x 3, with a recording stand-in for show_panel. The strip
// window is hidden, so the pointer meets the hotspot alone.
struct Band {
    testing::TestHost host;
    std::unique_ptr<ui::UiInstance> hotspot;
    int showPanelCalls = 0;

    explicit Band(double delayMs) {
        host.storage.values["cs:settings"] = json({{"hotspotShowDelayMs", delayMs}}).dump();
        host.shell.commands().add("show_panel", {},
                                  [this](const host::CommandArgs&, host::Reply reply) {
                                      ++showPanelCalls;
                                      reply(host::CommandAnswer::success());
                                  });
        QCursor::setPos(600, 400);
        host.shell.createWindows();
        host.shell.window("strip")->hide();
        host.shell.window("hotspot")->move(100, 0);
        hotspot = std::make_unique<ui::UiInstance>(host.bridge("hotspot"));
        hotspot->start();
        if (!QTest::qWaitFor([this] { return hotspot->view()->isVisible(); }))
            qFatal("the hotspot view never showed");
        QTest::qWait(20);
    }
    ~Band() { QCursor::setPos(600, 400); }
    // The pointer moves to a screen position; the window system reports enter, move and leave.
    void pointTo(int x, int y) {
        QCursor::setPos(x, y);
        QTest::qWait(5);
    }
};

}  // namespace

class TestHotspotView : public QObject {
    Q_OBJECT
private slots:
    void withoutDelayAtOnceButOncePer120ms_data() {
        QTest::addColumn<double>("delay");
        QTest::newRow("no delay") << 0.0;
        QTest::newRow("a negative delay counts as none") << -50.0;
    }
    void withoutDelayAtOnceButOncePer120ms() {
        QFETCH(double, delay);
        Band band(delay);
        band.pointTo(110, 1);
        QCOMPARE(band.showPanelCalls, 1);
        // A jittering pointer: enter and moves within the same moment.
        for (int x : {111, 112, 113, 112}) band.pointTo(x, 1);
        QCOMPARE(band.showPanelCalls, 1);
        band.host.clock.advanceMs(119);
        band.pointTo(114, 1);
        QCOMPARE(band.showPanelCalls, 1);
        band.host.clock.advanceMs(1);
        band.pointTo(115, 2);
        QCOMPARE(band.showPanelCalls, 2);
        // The system clock is set back an hour: the pause between requests is still 120 ms.
        band.host.clock.set(testing::kTestNowMs - 3'600'000, "2026-12-15");
        band.host.clock.advanceMs(120);
        band.pointTo(116, 1);
        QCOMPARE(band.showPanelCalls, 3);
    }

    void delayRunsFromTheFirstArrival() {
        Band band(200);
        band.pointTo(110, 1);
        QCOMPARE(band.showPanelCalls, 0);
        // Moving on the band every 50 ms does not push the delay back.
        QElapsedTimer moving;
        moving.start();
        int x = 110;
        while (moving.elapsed() < 600) {
            band.pointTo(++x, 1);
            QTest::qWait(45);
        }
        QVERIFY(band.showPanelCalls >= 1);
    }

    void leavingCancelsAndComingBackStartsAFullDelay() {
        Band band(300);
        band.pointTo(110, 1);
        QTest::qWait(150);
        band.pointTo(110, 50);  // off the band
        QTest::qWait(400);
        QCOMPARE(band.showPanelCalls, 0);
        band.pointTo(110, 1);
        QTest::qWait(150);
        QCOMPARE(band.showPanelCalls, 0);
        QTRY_COMPARE(band.showPanelCalls, 1);
    }

    void pointerCheckedWhenTheDelayEnds_data() {
        QTest::addColumn<QPoint>("pointer");  // where the pointer is when the delay ends
        QTest::addColumn<int>("calls");
        QTest::newRow("inside") << QPoint(150, 1) << 1;
        QTest::newRow("left and top edges count") << QPoint(100, 0) << 1;
        QTest::newRow("right edge does not") << QPoint(220, 1) << 0;
        QTest::newRow("bottom edge does not") << QPoint(150, 3) << 0;
        QTest::newRow("far away") << QPoint(600, 400) << 0;
    }
    void pointerCheckedWhenTheDelayEnds() {
        QFETCH(QPoint, pointer);
        QFETCH(int, calls);
        Band band(100);
        // The pointer arrived, then the band moved from under it: no leave event was seen.
        QCursor::setPos(pointer);
        QWidget* view = band.hotspot->view();
        QEnterEvent enter(QPointF(5, 1), QPointF(5, 1), QPointF(105, 1));
        QCoreApplication::sendEvent(view, &enter);
        QTest::qWait(300);
        QCOMPARE(band.showPanelCalls, calls);
    }
};

QTEST_MAIN(TestHotspotView)
#include "TestHotspotView.moc"
