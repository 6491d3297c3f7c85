// An endless opacity animation (the status dot's pulse, the alert's blink) that runs only while
// its widget can be seen.
#pragma once

#include <QBasicTimer>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>

#include <functional>

class QGraphicsOpacityEffect;
class QWidget;

namespace stintbar::views {

// Goes from `from` to `mid` and back once per period, eased in and out, for as long as it is on.
// It steps only while the widget is visible (its window shown, the widget and its parents not
// hidden), and no more often than the eye needs: a hidden window never wakes the program for it.
// Switched off, the widget draws at full opacity again. Owned by the widget itself or one of its
// ancestors, so that it goes before the widget does.
// By default the opacity goes on a graphics effect, which draws the widget through an offscreen
// copy and repaints whatever lies under it. A widget that can draw itself at an opacity takes
// each step through `apply` instead, and an opaque one then repaints alone.
class OpacityLoop : public QObject {
public:
    // At most 20 steps a second: a period of a second or more looks smooth at this rate. The
    // slow turns at either end of the course take fewer (see nextStepMs).
    static constexpr int kStepMs = 50;

    // pulse: 1 → .45 → 1; redblink: .15 → .95 → .15.
    static constexpr double kPulseFrom = 1.0, kPulseMid = 0.45;
    static constexpr double kBlinkFrom = 0.15, kBlinkMid = 0.95;

    // Receives each step's opacity, and 1 when switched off.
    using Apply = std::function<void(double opacity)>;

    OpacityLoop(QWidget* widget, int periodMs, double from, double mid, Apply apply = {});
    ~OpacityLoop() override;

    void setOn(bool on);
    bool isOn() const { return m_on; }
    // Whether it is stepping now: on, and the widget visible.
    bool isRunning() const { return m_timer.isActive(); }
    // The opacity at `elapsedMs` into the loop.
    double opacityAt(qint64 elapsedMs) const;
    // How long after a step at `elapsedMs` that showed `shown` the next one comes: once the
    // course has moved as far as its steepest kStepMs take it, and never sooner than kStepMs.
    int nextStepMs(qint64 elapsedMs, double shown) const;
    // The largest change of opacity that kStepMs make anywhere on the course.
    double largestStep() const { return m_largestStep; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    void follow();
    void step();

    QPointer<QWidget> m_widget;
    int m_periodMs;
    double m_from;
    double m_mid;
    double m_largestStep = 0;
    bool m_on = false;
    QBasicTimer m_timer;
    QElapsedTimer m_clock;
    Apply m_apply;
    QPointer<QGraphicsOpacityEffect> m_effect;
};

}  // namespace stintbar::views
