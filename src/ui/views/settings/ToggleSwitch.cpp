// The switch's track, knob and motion.
#include "ui/views/settings/ToggleSwitch.h"

#include <QPainter>

#include "ui/views/widgets/CheckedState.h"

namespace stintbar::views {

namespace {
// Paints a switch whose shown state follows its owner, not the click. A click passes the opposite
// state to the callback through nextCheckState and changes nothing itself; the owner answers with
// setOn, which sets the check state and moves m_motion. Each step of the motion repaints, and
// paintEvent takes both the track's colour and the knob's place from its value between 0 and 1.
struct Metrics {
    int width;
    int height;
    int knob;
};
Metrics metricsOf(ToggleSwitch::Size size) {
    return size == ToggleSwitch::Size::Md ? Metrics{42, 23, 18} : Metrics{28, 15, 11};
}
QColor mix(const QColor& a, const QColor& b, double t) {
    return QColor::fromRgbF(
        a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
        a.blueF() + (b.blueF() - a.blueF()) * t, a.alphaF() + (b.alphaF() - a.alphaF()) * t);
}
}  // namespace

ToggleSwitch::ToggleSwitch(bool on, std::function<void(bool)> onChange, const QString& tooltip,
                           const Theme& theme, Size size, QWidget* parent)
    : QCheckBox(parent), m_onChange(std::move(onChange)), m_theme(&theme), m_size(size) {
    setObjectName(QStringLiteral("toggleSwitch"));
    setToolTip(tooltip);
    setAccessibleName(tooltip);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(sizeHint());
    setChecked(on);
    clickOnToggle(this);
    m_motion.setDuration(kAnimationMs);
    m_motion.setEasingCurve(QEasingCurve::InOutQuad);
    m_motion.setStartValue(0.0);
    m_motion.setEndValue(1.0);
    connect(&m_motion, &QVariantAnimation::valueChanged, this, [this] { update(); });
    // Set once the range exists, so that a switch made on shows its final state without sliding.
    m_motion.setCurrentTime(on ? kAnimationMs : 0);
}

void ToggleSwitch::setOn(bool on) {
    // A repeated render with the same state must not start a running motion over.
    if (on == isChecked()) return;
    showChecked(this, on);
    // A stopped animation starts from the end its direction leaves: 0 ms when turning on, 180 ms
    // when turning off.
    m_motion.stop();
    m_motion.setDirection(on ? QAbstractAnimation::Forward : QAbstractAnimation::Backward);
    if (isVisible()) {
        m_motion.start();
    } else {
        // A hidden switch jumps to the end, so it is not seen sliding when the window opens.
        m_motion.setCurrentTime(on ? kAnimationMs : 0);
    }
    update();
}

void ToggleSwitch::setTheme(const Theme& theme) {
    m_theme = &theme;
    update();
}

QSize ToggleSwitch::sizeHint() const {
    const Metrics m = metricsOf(m_size);
    return {m.width, m.height};
}

void ToggleSwitch::nextCheckState() {
    // The shown state stays until the owner of the setting answers with setOn.
    if (m_onChange) m_onChange(!isChecked());
}

bool ToggleSwitch::hitButton(const QPoint& pos) const {
    // The whole pill takes the click, not just the area the style gives a check box.
    return rect().contains(pos);
}

void ToggleSwitch::paintEvent(QPaintEvent*) {
    const Metrics m = metricsOf(m_size);
    const double t = m_motion.currentValue().toDouble();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(mix(m_theme->border2, m_theme->accent, t));
    const QRectF track(0, 0, m.width, m.height);
    p.drawRoundedRect(track, m.height / 2.0, m.height / 2.0);
    const double inset = (m.height - m.knob) / 2.0;
    // For Md the inset is (23 - 18) / 2 = 2.5, so the knob runs from x = 2.5 to 21.5.
    const double x = inset + (m.width - m.knob - 2 * inset) * t;
    // The knob's shadow: 0 1px 2px rgba(0,0,0,.35), drawn as a soft disc under it.
    for (int i = 2; i >= 1; --i) {
        // The wider disc comes first and fainter: alpha 30 for i = 2, then 45 for i = 1.
        p.setBrush(QColor(0, 0, 0, qRound(0.35 * 255 / (i + 1))));
        p.drawEllipse(QRectF(x - i * 0.5, inset + 1 - i * 0.5, m.knob + i, m.knob + i));
    }
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(x, inset, m.knob, m.knob));
    if (hasFocus()) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(m_theme->accent, 1));
        p.drawRoundedRect(track.adjusted(0.5, 0.5, -0.5, -0.5), m.height / 2.0, m.height / 2.0);
    }
}

}  // namespace stintbar::views
