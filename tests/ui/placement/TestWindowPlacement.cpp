// Window placement through the host bridge on made-up desktops: scale factors 1, 1.5 and 2,
// displays side by side and stacked, the host's work area present, empty or failing.
#include <QtTest>

#include "support/FakeBridge.h"
#include "ui/placement/WindowPlacement.h"

using namespace stintbar;
using namespace stintbar::placement;
using bridge::DisplayInfo;
using nlohmann::json;
using testing::FakeBridge;
using testing::FakeWindow;

namespace {

// Drives the placement functions against a fake host and then reads back where the fake windows
// ended up. Desktops, work areas and anchors are written as short texts in the data rows, and the
// helpers below turn them into displays, a host command and settings. A test first fills the fake
// host, then calls one placement function, waiting for it where it is a coroutine, and compares
// the window's physical rectangle. The later tests also check the stored main geometry, the
// repeated raising of the overlays, and that nothing is touched when the program runs outside the
// host.
QRect rectFrom(const QString& text) {
    // "x,y,wxh"
    const QStringList parts = text.trimmed().split(',');
    // value() gives an empty text for a missing part and toInt() turns that into 0, so a short or
    // empty entry yields a zero rectangle instead of an index failure.
    const QStringList size = parts.value(2).split('x');
    return QRect(parts.value(0).toInt(), parts.value(1).toInt(), size.value(0).toInt(),
                 size.value(1).toInt());
}

// "A@1:0,0,1920x1080;B@2:1920,0,3840x2160"; the first display is the primary one.
std::vector<DisplayInfo> displaysFrom(const QString& text) {
    std::vector<DisplayInfo> out;
    // Skipping empty parts makes an empty text mean no displays at all, which the "no display
    // known" row relies on.
    for (const QString& part : text.split(';', Qt::SkipEmptyParts)) {
        const QString name = part.section('@', 0, 0).trimmed();
        const QString rest = part.section('@', 1);
        const QRect r = rectFrom(rest.section(':', 1));
        out.push_back({name.toStdString(), rest.section(':', 0, 0).toDouble(), r.x(), r.y(),
                       r.width(), r.height()});
    }
    return out;
}

// The host's monitor_work_area over the displays: "fail" answers nothing at all; otherwise one
// entry per display, "x,y,wxh" or "0" for an empty answer.
void serveWorkAreas(FakeBridge& host, const QString& areas) {
    // With no command registered the bridge has nothing to answer with, which plays the failing
    // host.
    if (areas == "fail") return;
    const QStringList list = areas.split(';');
    // The displays are copied into the handler here, so host.displays must be filled before this
    // call; a later change to it would not be seen.
    host.commands["monitor_work_area"] = [displays = host.displays, list](const json& args) {
        const int x = args.at("x").get<int>();
        const int y = args.at("y").get<int>();
        for (std::size_t i = 0; i < displays.size(); ++i) {
            const DisplayInfo& d = displays[i];
            // QRect leaves out its far edge: x = 1920 is outside a display 1920 wide that starts
            // at 0 and belongs to its right neighbour, so a point never matches two adjoining
            // displays.
            if (!QRect(d.x, d.y, d.width, d.height).contains(x, y)) continue;
            const QString entry = list.value(static_cast<int>(i)).trimmed();
            // Leaving the loop ends in the same zero rectangle that is given for a point on no
            // display.
            if (entry == "0") break;
            const QRect r = rectFrom(entry);
            return bridge::CommandResult::success(
                json::array({r.x(), r.y(), r.width(), r.height()}));
        }
        return bridge::CommandResult::success(json::array({0, 0, 0, 0}));
    };
}

// An empty preferred text leaves the setting at its default rather than naming a display "". The
// anchors are a JSON object of display name to edge; text of another shape throws and fails the
// test.
settings::AppSettings settingsWith(const QString& preferred, const QString& anchors,
                                   bool fullWidth = false) {
    settings::AppSettings s;
    if (!preferred.isEmpty()) s.preferredDisplay = preferred.toStdString();
    s.anchorByDisplay =
        json::parse(anchors.toStdString()).get<std::map<std::string, std::string>>();
    s.hotspotFullWidth = fullWidth;
    return s;
}

QRect rectOf(const FakeWindow& w) {
    return QRect(w.position.x, w.position.y, w.size.width, w.size.height);
}

}  // namespace

// Each test makes its own FakeBridge, so windows, recorded calls and stored values do not carry
// over from one test or row to the next.
class TestWindowPlacement : public QObject {
    Q_OBJECT
private slots:
    void placeAtEdge_data() {
        QTest::addColumn<QString>("displays");
        QTest::addColumn<QString>("preferred");
        QTest::addColumn<QString>("anchors");
        QTest::addColumn<QString>("workAreas");
        QTest::addColumn<QSizeF>("content");  // logical, as rendered
        QTest::addColumn<QRect>("window");    // physical
        QTest::newRow("primary, host answers nothing")
            << "A@1:0,0,1920x1080"
            << ""
            << "{}"
            << "fail" << QSizeF(300, 17) << QRect(810, 0, 300, 17);
        // 200.4 first becomes 201 logical, then 301.5 becomes 302 physical; the height 25.5
        // becomes 26. Scaling without the first rounding would give 300.6 and so 301.
        QTest::newRow("scale 1.5, fractions round up, empty answer")
            << "A@1.5:0,0,2880x1620"
            << ""
            << "{}"
            << "0" << QSizeF(200.4, 17) << QRect(1289, 0, 302, 26);
        // The dock takes the lowest 100 pixels, so the strip ends at 1700 and starts at 1700 - 34
        // = 1666.
        QTest::newRow("scale 2, bottom, above a dock")
            << "A@2:0,0,2880x1800"
            << ""
            << R"({"A":"bottom"})"
            << "0,0,2880x1700" << QSizeF(300.2, 17) << QRect(1139, 1666, 602, 34);
        // x is 1920 + (3840 - 602) / 2 = 3539, and y is the top of B's work area, 60, below the
        // bar.
        QTest::newRow("preferred right of primary, under a top bar")
            << "A@1:0,0,1920x1080;B@2:1920,0,3840x2160"
            << "B"
            << "{}"
            << "0,0,1920x1040;1920,60,3840x2100" << QSizeF(300.2, 17) << QRect(3539, 60, 602, 34);
        // B spans y from -1620 to 0, so its bottom edge is 0 and a strip 26 high starts at -26.
        // The x is (2880 - 450) / 2 = 1215.
        QTest::newRow("preferred above primary, bottom")
            << "A@1:0,0,1920x1080;B@1.5:0,-1620,2880x1620"
            << "B"
            << R"({"B":"bottom"})"
            << "fail" << QSizeF(300, 17) << QRect(1215, -26, 450, 26);
        // The left edge is negative: -2560 + (2560 - 300) / 2 = -1430. The empty work area leaves
        // the full height, so y is 1440 - 17 = 1423.
        QTest::newRow("preferred left of primary, bottom")
            << "A@1:0,0,1920x1080;B@1:-2560,0,2560x1440"
            << "B"
            << R"({"B":"bottom"})"
            << "0;0" << QSizeF(300, 17) << QRect(-1430, 1423, 300, 17);
        // The bottom anchor is kept under the name B. Once the strip falls back to A, that entry
        // must not follow it, so the strip stays at the top.
        QTest::newRow("preferred unplugged: primary, its own edge")
            << "A@1:0,0,1920x1080"
            << "B"
            << R"({"B":"bottom"})"
            << "fail" << QSizeF(300, 17) << QRect(810, 0, 300, 17);
        QTest::newRow("another display's anchor does not apply")
            << "A@1:0,0,1920x1080;B@1:1920,0,1920x1080"
            << ""
            << R"({"B":"bottom"})"
            << "0;0" << QSizeF(300, 17) << QRect(810, 0, 300, 17);
    }
    void placeAtEdge() {
        QFETCH(QString, displays);
        QFETCH(QString, preferred);
        QFETCH(QString, anchors);
        QFETCH(QString, workAreas);
        QFETCH(QSizeF, content);
        QFETCH(QRect, window);
        FakeBridge host;
        host.displays = displaysFrom(displays);
        serveWorkAreas(host, workAreas);
        FakeWindow& strip = host.window("strip");
        // A start away from every expected place, so a row cannot pass without the window being
        // moved.
        strip.position = {5, 5};
        QCoro::waitFor(placement::placeAtEdge(host, settingsWith(preferred, anchors), content));
        QCOMPARE(rectOf(strip), window);
        // The work area asked for is that of the display under the chosen display's centre.
        QCOMPARE(host.calls.size(), std::size_t(1));
        // Asks for the display again with the same settings, so the expected point follows the
        // choice made by the code. For B at 1920,0 with 3840 x 2160 the point is 3840,1080.
        const auto d = pickOverlayDisplay(host, settingsWith(preferred, anchors));
        QCOMPARE(host.calls[0].second,
                 json({{"x", d->x + d->width / 2}, {"y", d->y + d->height / 2}}));
    }

    // With no display there is no edge to compute, so the position stays at 7,9. The size still
    // has to fit the content, at the window's own scale: 301 x 17 becomes 602 x 34. No work area
    // is asked for.
    void placeAtEdgeWithoutDisplaySizesOnly() {
        FakeBridge host;
        FakeWindow& strip = host.window("strip");
        strip.scale = 2;
        strip.position = {7, 9};
        QCoro::waitFor(placement::placeAtEdge(host, {}, QSizeF(300.2, 16.5)));
        QCOMPARE(rectOf(strip), QRect(7, 9, 602, 34));
        QVERIFY(host.calls.empty());
    }

    void placeHotspot_data() {
        QTest::addColumn<QString>("displays");
        QTest::addColumn<QString>("preferred");
        QTest::addColumn<QString>("anchors");
        QTest::addColumn<bool>("fullWidth");
        QTest::addColumn<double>("scale");
        QTest::addColumn<QRect>("strip");     // physical
        QTest::addColumn<QRectF>("timeBox");  // logical, in the strip's content
        QTest::addColumn<QRect>("hotspot");   // physical
        // A 30 px time wants 38 px; the band is never under 40.
        QTest::newRow("scale 1, narrow time") << "A@1:0,0,1920x1080"
                                              << ""
                                              << "{}" << false << 1.0 << QRect(810, 0, 300, 17)
                                              << QRectF(12, 1, 30, 14) << QRect(818, 0, 40, 3);
        // The left is 1139 + (12 - 4) * 2 = 1155, the width (48.5 + 8) * 2 = 113, and the top 1666
        // + 34 - 6 = 1694.
        QTest::newRow("scale 2, bottom, the bottom 6 pixels")
            << "A@2:0,0,2880x1800"
            << ""
            << R"({"A":"bottom"})" << false << 2.0 << QRect(1139, 1666, 602, 34)
            << QRectF(12, 1, 48.5, 14) << QRect(1155, 1694, 113, 6);
        // Full width takes the strip's left and width and ignores the time box; the height 4.5
        // becomes 5.
        QTest::newRow("scale 1.5, full width on the preferred display")
            << "A@1:0,0,1920x1080;B@1.5:1920,0,2880x1620"
            << "B"
            << "{}" << true << 1.5 << QRect(3135, 0, 450, 26) << QRectF(12, 1, 30, 14)
            << QRect(3135, 0, 450, 5);
        // Both displays have an anchor, so taking the primary's would put the band at -17 instead
        // of -17 + 17 - 3 = -3.
        QTest::newRow("preferred above primary, bottom anchor of the preferred")
            << "A@1:0,0,1920x1080;B@1:0,-1080,1920x1080"
            << "B"
            << R"({"B":"bottom","A":"top"})" << false << 1.0 << QRect(810, -17, 300, 17)
            << QRectF(12, 1, 60.5, 14) << QRect(818, -3, 69, 3);
        QTest::newRow("no display known: top") << ""
                                               << ""
                                               << "{}" << false << 1.0 << QRect(0, 0, 300, 17)
                                               << QRectF(12, 1, 30, 14) << QRect(8, 0, 40, 3);
    }
    void placeHotspot() {
        QFETCH(QString, displays);
        QFETCH(QString, preferred);
        QFETCH(QString, anchors);
        QFETCH(bool, fullWidth);
        QFETCH(double, scale);
        QFETCH(QRect, strip);
        QFETCH(QRectF, timeBox);
        QFETCH(QRect, hotspot);
        FakeBridge host;
        host.displays = displaysFrom(displays);
        FakeWindow& s = host.window("strip");
        // Where a display is known, its row gives the strip and the hotspot that display's scale,
        // as they would have on a real desktop.
        s.scale = scale;
        s.position = {strip.x(), strip.y()};
        s.size = {strip.width(), strip.height()};
        FakeWindow& h = host.window("hotspot");
        h.scale = scale;
        placement::placeHotspot(host, settingsWith(preferred, anchors, fullWidth), timeBox);
        QCOMPARE(rectOf(h), hotspot);
    }

    // The strip exists but the hotspot window was never made, so no window operation may be
    // recorded.
    void placeHotspotWithoutItsWindowDoesNothing() {
        FakeBridge host;
        host.displays = displaysFrom("A@1:0,0,1920x1080");
        host.window("strip").size = {300, 17};
        placement::placeHotspot(host, {}, QRectF(12, 0, 30, 14));
        QVERIFY(host.operations.empty());
    }

    void placeCenteredUsesTheWholeDisplay() {
        FakeBridge host("finish");
        host.displays = displaysFrom("A@1:0,0,1920x1080;B@2:1920,0,3840x2160");
        serveWorkAreas(host, "0,0,1920x1000;1920,100,3840x1900");
        FakeWindow& finish = host.window("finish");
        placement::placeCentered(host, settingsWith("B", "{}"), QSizeF(480, 419.5));
        // y is (2160 - 840) / 2 = 660. Centred in the work area of B it would be 100 + (1900 -
        // 840) / 2 = 630, so the served areas would show up if they were used.
        QCOMPARE(rectOf(finish), QRect(1920 + 1440, 660, 960, 840));
        QVERIFY(host.calls.empty());
    }

    void coverWorkAreaLetsClicksThrough() {
        FakeBridge host("alert");
        host.displays = displaysFrom("A@1:0,0,1920x1080;B@2:0,-1800,2880x1800");
        serveWorkAreas(host, "0;0,-1750,2880x1750");
        FakeWindow& alert = host.window("alert");
        QCoro::waitFor(placement::coverWorkArea(host, settingsWith("B", "{}")));
        QVERIFY(alert.ignoresCursor);
        QCOMPARE(rectOf(alert), QRect(0, -1750, 2880, 1750));
        // Unplugged: the primary display, whole, as its work area is empty.
        QCoro::waitFor(placement::coverWorkArea(host, settingsWith("C", "{}")));
        QCOMPARE(rectOf(alert), QRect(0, 0, 1920, 1080));
    }

    void keepOverlaysOnTopReassertsInOrderUntilStopped() {
        FakeBridge host;
        // The main window is made as well, to show that it is left out of the rounds.
        for (const char* label : {"alert", "strip", "hotspot", "main"}) host.window(label);
        auto keeper = placement::keepOverlaysOnTop(host, 30);
        QTRY_VERIFY(host.operations.size() >= 6);
        // The panel does not exist here: the others go on without it; the main window is no
        // overlay. The alert goes first, so that the others come above it.
        const std::vector<std::string> round = {"alert:notOnTop",   "alert:onTop",
                                                "strip:notOnTop",   "strip:onTop",
                                                "hotspot:notOnTop", "hotspot:onTop"};
        // More rounds may have run by now, so only the first six operations are compared. Each
        // window is taken off the top and put back at once, which raises it again.
        QCOMPARE(std::vector<std::string>(host.operations.begin(), host.operations.begin() + 6),
                 round);
        keeper.cancel();
        const auto count = host.operations.size();
        // More than three intervals of 30 ms, so a keeper still running would have added
        // operations.
        QTest::qWait(100);
        QCOMPARE(host.operations.size(), count);
        // Stopping must not leave a window between the two steps of a round.
        QVERIFY(host.window("strip").onTop);
    }

    void mainGeometryRestoredAtItsScale() {
        FakeBridge host("main");
        FakeWindow& main = host.window("main");
        main.scale = 2;
        main.position = {1, 1};
        main.size = {10, 10};
        placement::restoreMainGeometry(host);  // nothing stored: stays
        QCOMPARE(rectOf(main), QRect(1, 1, 10, 10));
        host.store.values[kMainGeometryKey] = R"({"y":50,"w":1000,"h":700})";
        placement::restoreMainGeometry(host);  // no x: ignored
        QCOMPARE(rectOf(main), QRect(1, 1, 10, 10));
        host.store.values[kMainGeometryKey] = R"({"x":100,"y":50,"w":300,"h":200})";
        placement::restoreMainGeometry(host);
        // The stored values are logical: 300 x 200 is raised to the minimum 560 x 420 and
        // everything is doubled, giving 200,100 and 1120 x 840.
        QCOMPARE(rectOf(main), QRect(200, 100, 1120, 840));
        // The valid record is still in the store, so only the failing read can keep the window
        // where it is. The position is set back to 1,1 first, since a restore to the present place
        // would go unnoticed.
        host.store.failing = true;
        main.position = {1, 1};
        placement::restoreMainGeometry(host);
        QCOMPARE(main.position, (bridge::Point{1, 1}));
    }

    // Each change starts the 300 ms wait anew. The move comes at 0 ms, the resize at 150 and the
    // check at 300, so the record is due at about 450.
    void mainGeometryStored300msAfterTheLastChange() {
        FakeBridge host("main");
        FakeWindow& main = host.window("main");
        main.scale = 1.5;
        auto tracking = placement::trackMainGeometry(host);
        main.userMoves({150, 75});
        QTest::qWait(150);
        main.userResizes({1351, 960});
        QTest::qWait(150);
        // 300 ms after the first move, but only 150 ms after the last change.
        QVERIFY(!host.store.values.count(kMainGeometryKey));
        // 1351 / 1.5 = 900.67 is stored as 901, and the position from the earlier move is written
        // in the same record.
        QTRY_COMPARE(host.store.values[kMainGeometryKey],
                     std::string(R"({"h":640,"w":901,"x":100,"y":50})"));
        tracking.cancel();
        main.userMoves({0, 0});
        // Longer than the 300 ms wait, so a move still being followed would have replaced the
        // record.
        QTest::qWait(400);
        QCOMPARE(host.store.values[kMainGeometryKey],
                 std::string(R"({"h":640,"w":901,"x":100,"y":50})"));
    }

    void resetForgetsAndCentresFromTheOrigin() {
        FakeBridge host("main");
        host.displays = displaysFrom("A@1:0,0,1920x1080;B@2:2880,0,2880x1800");
        host.current = host.displays[1];
        host.store.values[kMainGeometryKey] = R"({"x":3000,"y":50})";
        FakeWindow& main = host.window("main");
        main.scale = 2;
        placement::resetMainGeometry(host);
        QVERIFY(!host.store.values.count(kMainGeometryKey));
        // B is 1440 x 900 logical: (270, 130) logical from the desktop's origin.
        QCOMPARE(rectOf(main), QRect(540, 260, 1800, 1280));
        // With no current display the primary one counts: (1920 - 900) / 2 = 510 and (1080 - 640)
        // / 2 = 220.
        host.current.reset();
        main.scale = 1;
        placement::resetMainGeometry(host);
        QCOMPARE(rectOf(main), QRect(510, 220, 900, 640));
    }

    // Windows, a display and a stored place are all present, so each function would have work to
    // do if it did not notice that it is outside the host.
    void nothingHappensOutsideTheHost() {
        FakeBridge host;
        host.inside = false;
        host.displays = displaysFrom("A@1:0,0,1920x1080");
        host.store.values[kMainGeometryKey] = R"({"x":1,"y":2})";
        for (const char* label : {"strip", "hotspot", "main"}) host.window(label);
        QCoro::waitFor(placement::placeAtEdge(host, {}, QSizeF(300, 17)));
        placement::placeHotspot(host, {}, QRectF(12, 0, 30, 14));
        placement::placeCentered(host, {}, QSizeF(300, 17));
        QCoro::waitFor(placement::coverWorkArea(host, {}));
        auto keeper = placement::keepOverlaysOnTop(host, 10);
        placement::restoreMainGeometry(host);
        placement::resetMainGeometry(host);
        // Several intervals of the 10 ms keeper, so a round started later would be seen too.
        QTest::qWait(50);
        QVERIFY(host.operations.empty());
        QVERIFY(host.calls.empty());
        QCOMPARE(rectOf(host.window("strip")), QRect());
        // Resetting must leave the stored place alone here, although inside the host it removes
        // it.
        QVERIFY(host.store.values.count(kMainGeometryKey));
    }
};

// The timers and QCoro::waitFor need an application with an event loop.
QTEST_MAIN(TestWindowPlacement)
#include "TestWindowPlacement.moc"
