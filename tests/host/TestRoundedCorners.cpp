// The rounded outline a window is cut to where nothing composites: which native pixels it keeps.
#include <QtTest>

#include <cmath>

#include "host/RoundedCorners.h"

using stintbar::host::roundedOutline;

class TestRoundedCorners : public QObject {
    Q_OBJECT
private slots:
    // Against the outline itself: a pixel is kept exactly when its centre lies inside the rounded
    // rectangle, the bands run from the top without a gap, each centred as the outline is.
    void keepsThePixelsInsideTheOutline_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<double>("radius");
        QTest::addColumn<bool>("top");
        QTest::addColumn<bool>("bottom");
        QTest::addColumn<double>("effectiveRadius");
        QTest::newRow("dialog at scale 1") << QSize(460, 300) << 14.5 << true << true << 14.5;
        QTest::newRow("dialog at scale 2") << QSize(920, 600) << 29.0 << true << true << 29.0;
        QTest::newRow("odd size at scale 1.5") << QSize(691, 451) << 21.75 << true << true << 21.75;
        QTest::newRow("panel: bottom only") << QSize(580, 240) << 14.5 << false << true << 14.5;
        QTest::newRow("top only") << QSize(100, 40) << 14.0 << true << false << 14.0;
        QTest::newRow("square") << QSize(50, 30) << 0.0 << true << true << 0.0;
        QTest::newRow("radius beyond half the height")
            << QSize(80, 21) << 14.5 << true << true << 10.5;
    }
    void keepsThePixelsInsideTheOutline() {
        QFETCH(QSize, size);
        QFETCH(double, radius);
        QFETCH(bool, top);
        QFETCH(bool, bottom);
        QFETCH(double, effectiveRadius);
        const std::vector<QRect> bands = roundedOutline(size, radius, top, bottom);
        const double r = effectiveRadius;
        const auto inside = [&](int x, int y) {
            const double cx = x + 0.5;
            const double cy = y + 0.5;
            const bool inTop = top && cy < r;
            const bool inBottom = bottom && cy > size.height() - r;
            if (!inTop && !inBottom) return true;
            const double oy = inTop ? r : size.height() - r;
            double ox = -1;
            if (cx < r) ox = r;
            if (cx > size.width() - r) ox = size.width() - r;
            if (ox < 0) return true;
            return std::hypot(cx - ox, cy - oy) <= r;
        };
        int y = 0;
        for (const QRect& band : bands) {
            QCOMPARE(band.top(), y);
            QCOMPARE(band.left() + band.right(), size.width() - 1);
            for (int row = band.top(); row <= band.bottom(); ++row) {
                for (int x = 0; x < size.width(); ++x) {
                    QVERIFY2(band.contains(x, row) == inside(x, row),
                             qPrintable(QString("pixel %1,%2").arg(x).arg(row)));
                }
            }
            y = band.bottom() + 1;
        }
        QCOMPARE(y, size.height());
        // Few bands: one per row of a round corner and one for the straight part.
        QVERIFY(double(bands.size()) <= (top ? r + 1 : 0) + (bottom ? r + 1 : 0) + 1);
    }

    void nothingForAnEmptyWindow() {
        QVERIFY(roundedOutline(QSize(0, 30), 14, true, true).empty());
        QVERIFY(roundedOutline(QSize(30, 0), 14, true, true).empty());
    }
};

QTEST_APPLESS_MAIN(TestRoundedCorners)
#include "TestRoundedCorners.moc"
