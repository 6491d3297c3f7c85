// The keyboard focus ring: shown from the first key press around the focused control, in a
// colour of at least 3:1 against the backgrounds in both themes, gone after a mouse press, and
// moving with a control that a scroll area scrolls into view.
#include <QtTest>

#include <QApplication>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "ui/views/Theme.h"
#include "ui/views/widgets/FocusRing.h"
#include "ui/views/widgets/KeyboardFocus.h"

using namespace stintbar;
using views::FocusRing;
using views::Theme;

namespace {

double luminance(QColor c) {
    auto channel = [](double v) {
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

double contrast(QColor a, QColor b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// `top` drawn over the opaque `below`.
QColor over(QColor top, QColor below) {
    const double a = top.alphaF();
    return QColor::fromRgbF(top.redF() * a + below.redF() * (1 - a),
                            top.greenF() * a + below.greenF() * (1 - a),
                            top.blueF() * a + below.blueF() * (1 - a));
}

// A view as the program's views are: its base style, two buttons and a scrolling list.
struct Rig {
    QWidget view;
    QPushButton* first;
    QPushButton* second;
    QScrollArea* scroll;
    QPushButton* deep = nullptr;
    explicit Rig(const Theme& theme) {
        auto* column = new QVBoxLayout(&view);
        first = new QPushButton("První", &view);
        second = new QPushButton("Druhé", &view);
        column->addWidget(first);
        column->addWidget(second);
        scroll = new QScrollArea(&view);
        views::followFocus(scroll);
        auto* content = new QWidget;
        auto* list = new QVBoxLayout(content);
        for (int i = 0; i < 30; ++i) {
            auto* b = new QPushButton(QStringLiteral("Řádek %1").arg(i), content);
            list->addWidget(b);
            deep = b;
        }
        scroll->setWidget(content);
        scroll->setFixedHeight(120);
        column->addWidget(scroll);
        views::applyBaseStyle(&view, theme);
        view.resize(320, 260);
        view.show();
        view.activateWindow();
        if (!QTest::qWaitForWindowActive(&view)) qFatal("the view never became active");
    }
    FocusRing* ring() { return FocusRing::of(&view); }
};

}  // namespace

class TestFocusRing : public QObject {
    Q_OBJECT
private slots:
    void themes_data() {
        QTest::addColumn<QString>("theme");
        QTest::newRow("dark") << "dark";
        QTest::newRow("light") << "light";
    }

    void colourStandsOut_data() { themes_data(); }
    void colourStandsOut() {
        QFETCH(QString, theme);
        const Theme& t = Theme::named(theme.toStdString());
        // Around controls on a window or dialog, and on a row or card.
        QVERIFY2(contrast(t.focus, t.surfaceSolid) >= 3.0,
                 qPrintable(QString::number(contrast(t.focus, t.surfaceSolid))));
        QVERIFY(contrast(t.focus, over(t.surface2, t.surfaceSolid)) >= 3.0);
        QVERIFY(contrast(t.focus, over(t.surface3, t.surfaceSolid)) >= 3.0);
    }

    void shownFromTheFirstKeyPress_data() { themes_data(); }
    void shownFromTheFirstKeyPress() {
        QFETCH(QString, theme);
        const Theme& t = Theme::named(theme.toStdString());
        Rig rig(t);
        FocusRing* ring = rig.ring();
        QVERIFY(ring);
        // By the mouse: focus but no ring.
        QTest::mouseClick(rig.first, Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), rig.first);
        QCoreApplication::processEvents();
        QVERIFY(!ring->shown());
        // The first Tab shows it, 2 px outside the control with a 1 px gap, in the theme colour.
        QTest::keyClick(rig.first, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), rig.second);
        QTRY_VERIFY(ring->shown());
        QCOMPARE(ring->target(), rig.second);
        const QRect button = rig.second->geometry();
        QCOMPARE(ring->geometry(), button.adjusted(-3, -3, 3, 3));
        const QImage shot = rig.view.grab().toImage();
        const QColor drawn = shot.pixelColor(button.center().x(), button.top() - 2);
        QVERIFY2(contrast(drawn, t.surfaceSolid) >= 3.0, qPrintable(drawn.name()));
        // A mouse press puts it away again.
        QTest::mouseClick(rig.first, Qt::LeftButton);
        QTRY_VERIFY(!ring->shown());
    }

    // A control far down a scroll area comes into view when it takes focus, and the ring is
    // where the control now is.
    void followsAScrolledControl() {
        Rig rig(Theme::dark());
        QTest::keyClick(rig.second, Qt::Key_Tab);  // keyboard in use
        rig.deep->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(rig.scroll->verticalScrollBar()->value() > 0);
        QTRY_VERIFY(rig.ring()->shown());
        const QRect at(rig.deep->mapTo(&rig.view, QPoint(0, 0)), rig.deep->size());
        QTRY_COMPARE(rig.ring()->geometry(),
                     at.adjusted(-3, -3, 3, 3).intersected(rig.view.rect()));
        QVERIFY(rig.scroll->viewport()->rect().contains(
            rig.deep->mapTo(rig.scroll->viewport(), rig.deep->rect().center())));
    }
};

QTEST_MAIN(TestFocusRing)
#include "TestFocusRing.moc"
