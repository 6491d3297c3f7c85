// The looping opacity of the status dot, the idle dot and the alert: its course through a period,
// and that it steps only while its widget can be seen, at no more than 20 steps a second.
#include <QtTest>

#include <QElapsedTimer>
#include <QGraphicsOpacityEffect>
#include <QVBoxLayout>
#include <QWidget>

#include "ui/views/widgets/OpacityLoop.h"

#include <algorithm>

using stintbar::views::OpacityLoop;

namespace {

// A window with a box holding the animated widget, so the box can hide it from inside.
struct Window {
    QWidget window;
    QWidget* box = new QWidget(&window);
    QWidget* dot = new QWidget(box);
    Window() {
        window.resize(40, 40);
        (new QVBoxLayout(&window))->addWidget(box);
        (new QVBoxLayout(box))->addWidget(dot);
        dot->setFixedSize(14, 14);
    }
};

}  // namespace

class TestOpacityLoop : public QObject {
    Q_OBJECT
private slots:
    void course_data() {
        QTest::addColumn<int>("periodMs");
        QTest::addColumn<double>("from");
        QTest::addColumn<double>("mid");
        QTest::addColumn<qint64>("atMs");
        QTest::addColumn<double>("opacity");
        // The eased progress at a quarter period is (1 - cos(pi / 4)) / 2 = 0.1464, which is
        // 0.2929 of the way from the first key to the middle one.
        const double p = OpacityLoop::kPulseFrom, pm = OpacityLoop::kPulseMid;
        const double b = OpacityLoop::kBlinkFrom, bm = OpacityLoop::kBlinkMid;
        QTest::newRow("pulse, start") << 1600 << p << pm << qint64(0) << 1.0;
        QTest::newRow("pulse, quarter") << 1600 << p << pm << qint64(400) << 1.0 - 0.55 * 0.29289;
        QTest::newRow("pulse, middle") << 1600 << p << pm << qint64(800) << 0.45;
        QTest::newRow("pulse, three quarters")
            << 1600 << p << pm << qint64(1200) << 1.0 - 0.55 * 0.29289;
        QTest::newRow("pulse, next period") << 1600 << p << pm << qint64(1600) << 1.0;
        QTest::newRow("pulse, later period") << 1400 << p << pm << qint64(3500) << 0.45;
        QTest::newRow("blink, start") << 1050 << b << bm << qint64(0) << 0.15;
        QTest::newRow("blink, middle") << 1050 << b << bm << qint64(525) << 0.95;
    }
    void course() {
        QFETCH(int, periodMs);
        QFETCH(double, from);
        QFETCH(double, mid);
        QFETCH(qint64, atMs);
        QFETCH(double, opacity);
        QWidget widget;
        OpacityLoop loop(&widget, periodMs, from, mid);
        QVERIFY(qAbs(loop.opacityAt(atMs) - opacity) < 1e-4);
    }

    void runsOnlyWhileSeen() {
        Window w;
        OpacityLoop loop(w.dot, 1600, OpacityLoop::kPulseFrom, OpacityLoop::kPulseMid);
        loop.setOn(true);
        QVERIFY(!loop.isRunning());  // the window has not been shown yet
        w.window.show();
        QVERIFY(loop.isRunning());
        QVERIFY(w.dot->graphicsEffect());
        w.window.hide();
        QVERIFY(!loop.isRunning());
        w.window.show();
        QVERIFY(loop.isRunning());
        w.box->hide();  // a parent hides the widget inside a shown window
        QVERIFY(!loop.isRunning());
        w.box->show();
        QVERIFY(loop.isRunning());
        loop.setOn(false);
        QVERIFY(!loop.isRunning());
        // Off, the widget draws plainly again.
        QVERIFY(!w.dot->graphicsEffect());
        w.window.hide();
        w.window.show();
        QVERIFY(!loop.isRunning());
    }

    // The steps follow the course: every 50 ms where it is steepest, further apart at the slow
    // turns, so that a loop takes fewer steps than an even 20 a second would while no step moves
    // the opacity much further than the steepest of those.
    void stepsSpreadOverTheSlowTurns_data() {
        QTest::addColumn<int>("periodMs");
        QTest::addColumn<double>("from");
        QTest::addColumn<double>("mid");
        QTest::newRow("status dot's pulse")
            << 1600 << OpacityLoop::kPulseFrom << OpacityLoop::kPulseMid;
        QTest::newRow("idle dot's pulse")
            << 1400 << OpacityLoop::kPulseFrom << OpacityLoop::kPulseMid;
        QTest::newRow("alert's blink") << 1050 << OpacityLoop::kBlinkFrom << OpacityLoop::kBlinkMid;
    }
    void stepsSpreadOverTheSlowTurns() {
        QFETCH(int, periodMs);
        QFETCH(double, from);
        QFETCH(double, mid);
        QWidget widget;
        OpacityLoop loop(&widget, periodMs, from, mid);
        QVERIFY(loop.largestStep() > 0);
        // Three periods stepped as the timer would, each step showing the course at its time.
        qint64 at = 0;
        double shown = loop.opacityAt(0);
        int steps = 0;
        double lowest = shown, highest = shown;
        while (at < 3 * periodMs) {
            const int wait = loop.nextStepMs(at, shown);
            QVERIFY2(wait >= OpacityLoop::kStepMs, qPrintable(QString::number(wait)));
            at += wait;
            const double next = loop.opacityAt(at);
            QVERIFY2(std::abs(next - shown) <= 1.1 * loop.largestStep() + 1e-9,
                     qPrintable(QStringLiteral("%1 -> %2 at %3 ms").arg(shown).arg(next).arg(at)));
            shown = next;
            lowest = std::min(lowest, shown);
            highest = std::max(highest, shown);
            ++steps;
        }
        const int even = 3 * periodMs / OpacityLoop::kStepMs;
        QVERIFY2(steps <= even * 7 / 10,
                 qPrintable(QStringLiteral("%1 of %2").arg(steps).arg(even)));
        // The whole course is still shown, the turns not cut short by more than a step.
        QVERIFY(lowest <= std::min(from, mid) + loop.largestStep());
        QVERIFY(highest >= std::max(from, mid) - loop.largestStep());
    }

    // A widget that draws itself at an opacity gets every step and no graphics effect, which
    // would draw it through an offscreen copy and repaint what lies under it.
    void stepsThroughTheWidgetsOwnPainting() {
        Window w;
        QList<double> steps;
        OpacityLoop loop(w.dot, 400, OpacityLoop::kPulseFrom, OpacityLoop::kPulseMid,
                         [&steps](double opacity) { steps.append(opacity); });
        w.window.show();
        loop.setOn(true);
        QVERIFY(loop.isRunning());
        QTRY_VERIFY(steps.size() >= 4);
        QVERIFY(!w.dot->graphicsEffect());
        for (double opacity : steps) {
            QVERIFY2(opacity >= OpacityLoop::kPulseMid - 1e-9 && opacity <= 1.0 + 1e-9,
                     qPrintable(QString::number(opacity)));
        }
        QVERIFY(std::any_of(steps.begin(), steps.end(), [](double o) { return o < 0.99; }));
        // Off: full opacity at once, and no more steps.
        loop.setOn(false);
        QCOMPARE(steps.last(), 1.0);
        const qsizetype offAt = steps.size();
        QTest::qWait(150);
        QCOMPARE(steps.size(), offAt);
    }

    void stepsNoFasterThanTheEyeNeeds() {
        Window w;
        OpacityLoop loop(w.dot, 1000, OpacityLoop::kBlinkFrom, OpacityLoop::kBlinkMid);
        w.window.show();
        loop.setOn(true);
        auto* effect = qobject_cast<QGraphicsOpacityEffect*>(w.dot->graphicsEffect());
        QVERIFY(effect);
        int steps = 0;
        connect(effect, &QGraphicsOpacityEffect::opacityChanged, this, [&steps] { ++steps; });
        QElapsedTimer clock;
        clock.start();
        QTRY_VERIFY(steps >= 3);
        QTest::qWait(300);
        // A slow machine takes fewer steps, never more: one per 50 ms at most.
        QVERIFY2(steps <= clock.elapsed() / OpacityLoop::kStepMs + 1,
                 qPrintable(QStringLiteral("%1 steps in %2 ms").arg(steps).arg(clock.elapsed())));
        // Hidden, it takes none.
        w.window.hide();
        const int hiddenAt = steps;
        QTest::qWait(200);
        QCOMPARE(steps, hiddenAt);
    }
};

QTEST_MAIN(TestOpacityLoop)
#include "TestOpacityLoop.moc"
