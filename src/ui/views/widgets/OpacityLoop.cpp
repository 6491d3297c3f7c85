// The looping opacity of pulsing and blinking widgets, stepped only while they can be seen.
#include "ui/views/widgets/OpacityLoop.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QTimerEvent>
#include <QWidget>

#include <cmath>
#include <numbers>
#include <utility>

namespace stintbar::views {

OpacityLoop::OpacityLoop(QWidget* widget, int periodMs, double from, double mid, Apply apply)
    : m_widget(widget),
      m_periodMs(std::max(1, periodMs)),
      m_from(from),
      m_mid(mid),
      m_apply(std::move(apply)) {
    for (int t = 0; t < m_periodMs; ++t) {
        m_largestStep = std::max(m_largestStep, std::abs(opacityAt(t + kStepMs) - opacityAt(t)));
    }
    widget->installEventFilter(this);
}

OpacityLoop::~OpacityLoop() {
    setOn(false);
    if (m_widget) m_widget->removeEventFilter(this);
}

void OpacityLoop::setOn(bool on) {
    if (on == m_on) return;
    m_on = on;
    if (!on && m_apply) {
        m_apply(1.0);
    } else if (!on && m_widget && m_effect && m_widget->graphicsEffect() == m_effect) {
        // No effect at all rather than one at 1: the effect renders through an offscreen pixmap.
        m_widget->setGraphicsEffect(nullptr);
    }
    follow();
}

double OpacityLoop::opacityAt(qint64 elapsedMs) const {
    // As a property animation with keys at 0, .5 and 1 under an in-out sine easing: the easing
    // bends the progress through the whole period, the keys are joined by straight lines.
    const double t = static_cast<double>(elapsedMs % m_periodMs) / m_periodMs;
    const double eased = -0.5 * (std::cos(std::numbers::pi * t) - 1.0);
    return eased < 0.5 ? m_from + (m_mid - m_from) * (eased / 0.5)
                       : m_mid + (m_from - m_mid) * ((eased - 0.5) / 0.5);
}

int OpacityLoop::nextStepMs(qint64 elapsedMs, double shown) const {
    // Looking ahead 5 ms at a time, no step grows more than a tenth past the steepest one, while
    // the pulse and the blink take about 11 steps a second instead of 20.
    constexpr int kLookMs = 5;
    for (int d = kStepMs; d < m_periodMs; d += kLookMs) {
        if (std::abs(opacityAt(elapsedMs + d) - shown) >= m_largestStep) return d;
    }
    return std::max(kStepMs, m_periodMs);
}

bool OpacityLoop::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_widget) return QObject::eventFilter(watched, event);
    // A minimised window hides its widgets without taking their visibility: the hide itself
    // stops the loop, and the next show looks again.
    if (event->type() == QEvent::Hide) m_timer.stop();
    if (event->type() == QEvent::Show) follow();
    return QObject::eventFilter(watched, event);
}

void OpacityLoop::timerEvent(QTimerEvent* event) {
    if (event->timerId() == m_timer.timerId()) {
        step();
        return;
    }
    QObject::timerEvent(event);
}

void OpacityLoop::follow() {
    const bool run = m_on && m_widget && m_widget->isVisible();
    if (run == m_timer.isActive()) return;
    if (!run) {
        m_timer.stop();
        return;
    }
    // Each showing starts the loop from its beginning.
    m_clock.start();
    step();
}

void OpacityLoop::step() {
    const qint64 elapsed = m_clock.elapsed();
    const double opacity = opacityAt(elapsed);
    if (m_apply) {
        m_apply(opacity);
    } else {
        if (!m_effect || m_widget->graphicsEffect() != m_effect) {
            m_effect = new QGraphicsOpacityEffect(m_widget);
            m_widget->setGraphicsEffect(m_effect);
        }
        m_effect->setOpacity(opacity);
    }
    // A coarse timer may be moved by a few milliseconds to share a wake-up with other timers.
    m_timer.start(nextStepMs(elapsed, opacity), Qt::CoarseTimer, this);
}

}  // namespace stintbar::views
