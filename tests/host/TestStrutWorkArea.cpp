// A display's work area from the panels' reservations: bands count from the edges of the whole
// X screen and cut only the displays they meet, as with several displays of different sizes.
#include <QtTest>

#include "host/StrutWorkArea.h"

using stintbar::host::Strut;

Q_DECLARE_METATYPE(Strut)
Q_DECLARE_METATYPE(std::vector<Strut>)

namespace {

constexpr std::uint32_t kEnd = 0x7fffffff;

// Reservations along one edge over [start, end] (inclusive).
Strut top(std::uint32_t width, std::uint32_t start, std::uint32_t end) {
    return {0, 0, width, 0, 0, 0, 0, 0, start, end, 0, 0};
}
Strut bottom(std::uint32_t width, std::uint32_t start, std::uint32_t end) {
    return {0, 0, 0, width, 0, 0, 0, 0, 0, 0, start, end};
}
Strut left(std::uint32_t width, std::uint32_t start, std::uint32_t end) {
    return {width, 0, 0, 0, start, end, 0, 0, 0, 0, 0, 0};
}
Strut right(std::uint32_t width, std::uint32_t start, std::uint32_t end) {
    return {0, width, 0, 0, 0, 0, start, end, 0, 0, 0, 0};
}

}  // namespace

class TestStrutWorkArea : public QObject {
    Q_OBJECT
private slots:
    void workAreaFromStruts_data() {
        QTest::addColumn<QRect>("display");
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<std::vector<Strut>>("struts");
        QTest::addColumn<QRect>("area");

        const QSize one(1920, 1080);
        const QRect alone(0, 0, 1920, 1080);
        QTest::newRow("no panels") << alone << one << std::vector<Strut>{} << alone;
        QTest::newRow("a top bar (i3bar)")
            << alone << one << std::vector<Strut>{top(20, 0, 1919)} << QRect(0, 20, 1920, 1060);
        QTest::newRow("panels on all four edges")
            << alone << one
            << std::vector<Strut>{top(28, 0, 1919), bottom(40, 0, 1919), left(48, 28, 1039),
                                  right(10, 28, 1039)}
            << QRect(48, 28, 1862, 1012);
        QTest::newRow("the older strut along the whole edge")
            << alone << one << std::vector<Strut>{stintbar::host::strutAlongWholeEdges(0, 0, 0, 32)}
            << QRect(0, 0, 1920, 1048);

        // Two displays side by side, the left one taller: the screen is 3840 x 1200.
        const QSize two(3840, 1200);
        const QRect leftDisplay(0, 0, 1920, 1200);
        const QRect rightDisplay(1920, 0, 1920, 1080);
        const std::vector<Strut> panels{top(30, 0, 1919), bottom(160, 1920, 3839)};
        QTest::newRow("left display: its own top panel only")
            << leftDisplay << two << panels << QRect(0, 30, 1920, 1170);
        // Its bottom panel sits at y 1040 to 1080, 160 px above the screen's bottom edge.
        QTest::newRow("right display: its own bottom panel only")
            << rightDisplay << two << panels << QRect(1920, 0, 1920, 1040);
        QTest::newRow("a band across the whole screen cuts both")
            << rightDisplay << two << std::vector<Strut>{top(24, 0, 3839)}
            << QRect(1920, 24, 1920, 1056);
        // A panel on the left display's right edge lies inside the screen: it counts from the
        // screen's right edge, so it reaches into the right display, which it does not meet.
        QTest::newRow("a band that would leave nothing is ignored")
            << rightDisplay << two << std::vector<Strut>{right(1920 + 40, 0, 1199)} << rightDisplay;
        QTest::newRow("a band beside the display does not touch it")
            << leftDisplay << two << std::vector<Strut>{left(36, 1100, 1199)}
            << QRect(36, 0, 1884, 1200);
        QTest::newRow("a band outside the display's range")
            << rightDisplay << two << std::vector<Strut>{left(36, 1100, 1199)} << rightDisplay;
        QTest::newRow("an end beyond every screen")
            << alone << one << std::vector<Strut>{top(20, 0, kEnd)} << QRect(0, 20, 1920, 1060);
    }
    void workAreaFromStruts() {
        QFETCH(QRect, display);
        QFETCH(QSize, screen);
        QFETCH(std::vector<Strut>, struts);
        QFETCH(QRect, area);
        QCOMPARE(stintbar::host::workAreaFromStruts(display, screen, struts), area);
    }

    // Mutter publishes one rectangle per display; the one inside the display is its area.
    void publishedPerDisplay() {
        const std::vector<QRect> published{QRect(0, 32, 1920, 1048), QRect(1920, 0, 1280, 1024)};
        QCOMPARE(stintbar::host::publishedWorkArea(QRect(1920, 0, 1280, 1024), published),
                 std::optional<QRect>(QRect(1920, 0, 1280, 1024)));
        QCOMPARE(stintbar::host::publishedWorkArea(QRect(0, 0, 1920, 1080), published),
                 std::optional<QRect>(QRect(0, 32, 1920, 1048)));
        QCOMPARE(stintbar::host::publishedWorkArea(QRect(3200, 0, 800, 600), published),
                 std::nullopt);
    }
};

QTEST_APPLESS_MAIN(TestStrutWorkArea)
#include "TestStrutWorkArea.moc"
