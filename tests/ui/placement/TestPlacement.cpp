// Placement arithmetic at scale factors 1, 1.5 and 2, with displays side by side and stacked.
#include <QtTest>

#include "ui/placement/Placement.h"

using namespace stintbar;
using namespace stintbar::placement;
using bridge::DisplayInfo;

// Feeds the placement functions literal rectangles and compares the results number by number, with
// no window or host involved. The table-driven tests pair a _data method, which lists the rows,
// with a method of the same name that runs once for each row. Content sizes go in as logical
// units, are rounded up to whole units and then scaled, so the strip and hotspot rectangles
// expected here are physical. The remembered main window is the exception: it is kept as JSON in
// logical units, and the last tests check that text in both directions.
class TestPlacement : public QObject {
    Q_OBJECT
private slots:
    void edge_data() {
        QTest::addColumn<double>("scale");
        QTest::addColumn<QRect>("display");   // physical
        QTest::addColumn<QRect>("hostArea");  // the host's work-area answer, may be empty
        QTest::addColumn<QSizeF>("content");  // logical, as rendered
        QTest::addColumn<QString>("anchor");
        QTest::addColumn<QRect>("window");  // physical result
        // 300.2 x 17 at scale 2 rounds up to 301 x 17 logical, 602 x 34 physical.
        QTest::newRow("scale 2 top") << 2.0 << QRect(0, 0, 2880, 1800) << QRect()
                                     << QSizeF(300.2, 17) << "top" << QRect(1139, 0, 602, 34);
        QTest::newRow("scale 2 bottom")
            << 2.0 << QRect(0, 0, 2880, 1800) << QRect() << QSizeF(300.2, 17) << "bottom"
            << QRect(1139, 1766, 602, 34);
        // The work area ends at 32 + 1000 = 1032, so the strip's top is 1032 - 21 = 1011. Measured
        // from the display itself it would be 1059.
        QTest::newRow("scale 1 with work area")
            << 1.0 << QRect(0, 0, 1920, 1080) << QRect(0, 32, 1920, 1000) << QSizeF(400, 21)
            << "bottom" << QRect(760, 1011, 400, 21);
        // Both sides round up: 601.5 to 602 and 31.5 to 32. The offset (3840 - 602) / 2 = 1619
        // counts from the display's own left edge.
        QTest::newRow("scale 1.5 right of primary")
            << 1.5 << QRect(1920, 0, 3840, 2160) << QRect() << QSizeF(401, 21) << "top"
            << QRect(1920 + 1619, 0, 602, 32);
        // An answer of width 0 has no usable area, so the whole display counts: x is (1920 - 760)
        // / 2 = 580 and y is the display's top, not the answer's 5.
        QTest::newRow("stacked above, zero answer ignored")
            << 1.0 << QRect(0, -1080, 1920, 1080) << QRect(5, 5, 0, 100) << QSizeF(760, 24) << "top"
            << QRect(580, -1080, 760, 24);
    }
    void edge() {
        QFETCH(double, scale);
        QFETCH(QRect, display);
        QFETCH(QRect, hostArea);
        QFETCH(QSizeF, content);
        QFETCH(QString, anchor);
        QFETCH(QRect, window);
        DisplayInfo d{"D", scale, display.x(), display.y(), display.width(), display.height()};
        std::optional<Rect> answer;
        // isNull holds only when width and height are both 0. QRect() thus stands for no answer,
        // while the 0 x 100 row is still passed on, so that workArea has to turn it down.
        if (!hostArea.isNull())
            answer = Rect{hostArea.x(), hostArea.y(), hostArea.width(), hostArea.height()};
        auto size = physicalSize(contentSize(content.width(), content.height()), scale);
        auto pos = edgePosition(workArea(d, answer), size, anchorFromText(anchor.toStdString()));
        QCOMPARE(QRect(pos.x, pos.y, size.width, size.height), window);
    }

    void hotspot_data() {
        QTest::addColumn<double>("scale");
        QTest::addColumn<QRect>("strip");  // physical outer rectangle
        QTest::addColumn<double>("timeLeft");
        QTest::addColumn<double>("timeWidth");
        QTest::addColumn<bool>("fullWidth");
        QTest::addColumn<QString>("anchor");
        QTest::addColumn<QRect>("band");
        QTest::newRow("narrow time is 40 wide") << 1.0 << QRect(580, 0, 760, 24) << 12.0 << 30.0
                                                << false << "top" << QRect(588, 0, 40, 3);
        QTest::newRow("wide time plus 4 each side") << 1.0 << QRect(580, 0, 760, 24) << 12.0 << 60.5
                                                    << false << "top" << QRect(588, 0, 69, 3);
        // The band hugs the outer edge: 1766 + 34 - 6 = 1794. Its left is 1000 + (12 - 4) * 2 =
        // 1016.
        QTest::newRow("scale 2 bottom is 6 high")
            << 2.0 << QRect(1000, 1766, 602, 34) << 12.0 << 30.0 << false << "bottom"
            << QRect(1016, 1794, 80, 6);
        // The width is (50 + 8) * 1.5 = 87, and the height 3 * 1.5 = 4.5 becomes 5.
        QTest::newRow("scale 1.5") << 1.5 << QRect(100, 0, 900, 36) << 12.0 << 50.0 << false
                                   << "top" << QRect(112, 0, 87, 5);
        QTest::newRow("full width") << 2.0 << QRect(1000, 0, 602, 34) << 12.0 << 30.0 << true
                                    << "top" << QRect(1000, 0, 602, 6);
    }
    void hotspot() {
        QFETCH(double, scale);
        QFETCH(QRect, strip);
        QFETCH(double, timeLeft);
        QFETCH(double, timeWidth);
        QFETCH(bool, fullWidth);
        QFETCH(QString, anchor);
        QFETCH(QRect, band);
        HotspotInput in{scale,
                        {strip.x(), strip.y()},
                        {strip.width(), strip.height()},
                        timeLeft,
                        timeWidth,
                        fullWidth,
                        anchorFromText(anchor.toStdString())};
        Rect r = hotspotRect(in);
        QCOMPARE(QRect(r.x, r.y, r.width, r.height), band);
    }

    // 480 x 420 becomes 960 x 840 physical, so x is 2880 + (2880 - 960) / 2 and y is (1800 - 840)
    // / 2.
    void centred() {
        DisplayInfo d{"D", 2.0, 2880, 0, 2880, 1800};
        auto size = physicalSize(contentSize(480, 420), 2.0);
        auto p = centredPosition(d, size);
        QCOMPARE(p.x, 3840);
        QCOMPARE(p.y, 480);
    }

    void mainGeometry_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("restored");
        QTest::addColumn<QRect>("geometry");
        QTest::newRow("small is raised to minimum")
            << R"({"x":10,"y":20,"w":300,"h":200})" << true << QRect(10, 20, 560, 420);
        QTest::newRow("missing size is default")
            << R"({"x":-5,"y":7})" << true << QRect(-5, 7, 900, 640);
        QTest::newRow("zero size is default")
            << R"({"x":1,"y":2,"w":0,"h":0})" << true << QRect(1, 2, 900, 640);
        QTest::newRow("kept") << R"({"x":1,"y":2,"w":1000,"h":700})" << true
                              << QRect(1, 2, 1000, 700);
        QTest::newRow("no x") << R"({"y":2,"w":1000,"h":700})" << false << QRect();
        QTest::newRow("x is text") << R"({"x":"1","y":2})" << false << QRect();
        QTest::newRow("broken") << "{" << false << QRect();
        // An unusable position drops the whole record, while an unusable size, as in the next row,
        // costs only the size.
        QTest::newRow("position beyond any desktop")
            << R"({"x":1e300,"y":2,"w":1000,"h":700})" << false << QRect();
        QTest::newRow("size beyond any desktop is default")
            << R"({"x":1,"y":2,"w":-1e300,"h":1e300})" << true << QRect(1, 2, 900, 640);
        QTest::newRow("nested too deep") << QString(100000, '[') << false << QRect();
    }
    void mainGeometry() {
        QFETCH(QString, stored);
        QFETCH(bool, restored);
        QFETCH(QRect, geometry);
        auto g = restoredMainGeometry(stored.toStdString());
        QCOMPARE(g.has_value(), restored);
        // Rows that restore nothing carry an empty rectangle as a filler, which must not be
        // compared.
        if (g) QCOMPARE(QRect(g->x, g->y, g->w, g->h), geometry);
    }

    void mainGeometryMemoryAndReset() {
        // 301 / 1.5 = 200.67 is stored as 201. Comparing text works because nlohmann::json keeps
        // object keys sorted.
        auto rec = mainGeometryRecord(1.5, {301, 150}, {1350, 960});
        QCOMPARE(QString::fromStdString(rec.dump()), R"({"h":640,"w":900,"x":201,"y":100})");
        // A 2880 x 1800 display at scale 2 is 1440 x 900 logical.
        auto p = resetMainPosition(DisplayInfo{"D", 2.0, 2880, 0, 2880, 1800});
        // (1440 - 900) / 2 = 270, without the display's own left edge of 2880.
        QCOMPARE(p.x, 270);
        QCOMPARE(p.y, 130);
    }
};

// Only values are computed here, so no application object or event loop is needed.
QTEST_APPLESS_MAIN(TestPlacement)
#include "TestPlacement.moc"
