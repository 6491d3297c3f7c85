// The layout helper of the view constructors: rows and columns nest, gaps, stretches, margins,
// spacing and alignment land where the written form says, and Qt's own defaults stay otherwise.
#include <QtTest>

#include <QBoxLayout>
#include <QLabel>

#include "ui/views/widgets/Layouts.h"

using namespace stintbar::views::layout;

namespace {

QWidget* fixedBox(QWidget* parent, int width, int height) {
    auto* w = new QWidget(parent);
    w->setFixedSize(width, height);
    return w;
}

}  // namespace

class TestLayouts : public QObject {
    Q_OBJECT

private slots:
    void nestedRowsAndColumnsPlaceTheirWidgets() {
        QWidget window;
        QWidget* a = fixedBox(&window, 20, 10);
        QWidget* b = fixedBox(&window, 30, 10);
        QWidget* c = fixedBox(&window, 40, 12);
        auto* d = new QWidget(&window);
        d->setMinimumHeight(5);
        QBoxLayout* column =
            Column{Row{a, b, stretch()}.spacing(6), gap(7), aligned(c, Qt::AlignRight), cell(d, 1)}
                .margins(3, 4, 5, 6)
                .spacing(0)
                .on(&window);
        QCOMPARE(window.layout(), column);
        QVERIFY(qobject_cast<QVBoxLayout*>(column));
        window.resize(200, 120);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        QCOMPARE(a->pos(), QPoint(3, 4));
        // The row's spacing parts a and b; the row's stretch keeps them at the left.
        QCOMPARE(b->pos(), QPoint(3 + 20 + 6, 4));
        // Below the row, the gap (the column has no spacing of its own).
        QCOMPARE(c->y(), 4 + 10 + 7);
        QCOMPARE(c->x() + c->width(), 200 - 5);
        // The stretched widget takes the rest, down to the bottom margin.
        QCOMPARE(d->y(), c->y() + 12);
        QCOMPARE(d->y() + d->height(), 120 - 6);
        QCOMPARE(d->width(), 200 - 3 - 5);
    }

    void unsetSpacingAndMarginsStayQtsOwn() {
        QWidget window;
        QBoxLayout* built = Row{new QLabel(&window)}.on(&window);
        QVERIFY(qobject_cast<QHBoxLayout*>(built));
        QWidget other;
        auto* plain = new QHBoxLayout(&other);
        QCOMPARE(built->spacing(), plain->spacing());
        QCOMPARE(built->contentsMargins(), plain->contentsMargins());
    }
};

QTEST_MAIN(TestLayouts)
#include "TestLayouts.moc"
