// Status dot, pause button and snooze buttons.
#include "ui/views/widgets/TrackingControls.h"

#include "ui/core/Text.h"

#include <QPainter>

namespace stintbar::views {

namespace {
// Draws the status dot and runs the pause and snooze buttons. The dot is told its status through
// setStatus(), while the pause button subscribes to the store and derives its own in render().
// Clicks go to the store alone; the pause button's look follows from the state the store then
// reports. The dot and the pause button keep a pointer to their theme, so it must stay alive until
// setTheme() replaces it.
constexpr int kDotPx = 8;
constexpr int kRingPx = 3;
// The alpha comes to 51 of 255, a fifth of full strength.
const QColor kPausedRing(255, 93, 93, qRound(0.2 * 255));
constexpr double kDisabledOpacity = 0.45;
}  // namespace

StatusDot::StatusDot(const Theme& theme, QWidget* parent) : QWidget(parent), m_theme(&theme) {
    setObjectName(QStringLiteral("statusDot"));
    // 8 + 2 * 3 makes a square of 14 px, which face() fills to its edges.
    setFixedSize(kDotPx + 2 * kRingPx, kDotPx + 2 * kRingPx);
    // Qt no longer clears the background, so paintEvent() must cover the whole rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_status.color = theme.danger;
}

// The cached picture depends on `paused` (the ring) and `color` (the dot) alone, so a status that
// differs only in its label keeps it.
void StatusDot::setStatus(const TrackingStatus& status) {
    if (status.paused != m_status.paused || status.color != m_status.color) m_face = QPixmap();
    m_status = status;
    // A halted dot stands at full strength, wherever the pulse left it.
    m_pulse.setOn(!status.paused);
    update();
}

void StatusDot::setTheme(const Theme& theme) {
    m_theme = &theme;
    // The same choice as in trackingStatus(), repeated here so that the dot takes the new theme's
    // colour without waiting for another setStatus().
    m_status.color = m_status.paused ? theme.danger : theme.accentInk;
    m_face = QPixmap();
    update();
}

void StatusDot::setOpacity(double opacity) {
    if (opacity == m_opacity) return;
    m_opacity = opacity;
    update();
}

// Returns the cached picture, redrawn after it was dropped or when the pixel ratio changes, as on
// a move to another screen. At a ratio of 1.5 the pixmap has 21 by 21 pixels, yet is still painted
// in 14 by 14 logical units.
const QPixmap& StatusDot::face() {
    const qreal ratio = devicePixelRatioF();
    if (!m_face.isNull() && m_face.devicePixelRatio() == ratio) return m_face;
    m_face = QPixmap(size() * ratio);
    m_face.setDevicePixelRatio(ratio);
    m_face.fill(Qt::transparent);
    QPainter p(&m_face);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(m_status.paused ? kPausedRing : m_theme->accentDim);
    p.drawEllipse(QRectF(QPointF(0, 0), QSizeF(size())));
    p.setBrush(m_status.color);
    p.drawEllipse(QRectF(kRingPx, kRingPx, kDotPx, kDotPx));
    return m_face;
}

void StatusDot::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Filled before the opacity is set: the surface must be solid, or the previous pulse step
    // would show through.
    p.fillRect(rect(), m_theme->surfaceSolid);
    // Ring and dot fade together, as one picture.
    p.setOpacity(m_opacity);
    p.drawPixmap(0, 0, face());
}

PauseButton::PauseButton(store::Store& store, const Theme& theme, QWidget* parent)
    : QPushButton(parent), m_store(store), m_theme(&theme) {
    setObjectName(QStringLiteral("pauseButton"));
    setFont(bodyFont(12, QFont::DemiBold));
    connect(this, &QPushButton::clicked, this, [this] { m_store.togglePause(); });
    // The state passed in is ignored, because render() reads the current one from the store, as it
    // also does for setTheme().
    m_subscription = store.subscribeState([this](const core::TrackerState&) { render(); });
    render();
}

void PauseButton::setTheme(const Theme& theme) {
    m_theme = &theme;
    render();
}

void PauseButton::render() {
    m_status = trackingStatus(m_store.currentState(), *m_theme);
    setText(m_status.paused ? QStringLiteral("Pokračovat") : QStringLiteral("Pauza"));
    // Without an active request the status is both paused and disabled, so the button then reads
    // "Pokračovat" in the danger colour, faded to 0.45.
    setEnabled(!m_status.pauseDisabled);
    const Qt::CursorShape shape =
        m_status.pauseDisabled ? Qt::ForbiddenCursor : Qt::PointingHandCursor;
    if (cursor().shape() != shape) setCursor(shape);
    const Theme& t = *m_theme;
    const QString look =
        m_status.paused ? QStringLiteral("background: %1; color: #ffffff; border: 1px solid %1;")
                              .arg(css(t.danger))
                        : QStringLiteral("background: %1; color: %2; border: 1px solid %3;")
                              .arg(css(t.surface2), css(t.text), css(t.border2));
    // Set only when it changes: a new sheet re-polishes the button, once a second otherwise.
    const QString sheet =
        QStringLiteral("QPushButton { %1 padding: 8px 16px; border-radius: %2px; }")
            .arg(look)
            .arg(t.radiusSm);
    if (styleSheet() != sheet) setStyleSheet(sheet);
    setOpacity(this, m_status.pauseDisabled ? kDisabledOpacity : 1.0);
}

SnoozeButton::SnoozeButton(store::Store& store, int minutes, const Theme& theme, double fontPx,
                           QMargins padding, QWidget* parent)
    : QPushButton(QStringLiteral("%1m").arg(minutes), parent),
      m_minutes(minutes),
      m_padding(padding) {
    setObjectName(QStringLiteral("snoozeButton"));
    // "5m" is read "pět em": the name says the minutes in words.
    setAccessibleName(
        QStringLiteral("Odložit upozornění o ") +
        QString::fromStdString(core::czechCount(minutes, "minutu", "minuty", "minut")));
    setFont(bodyFont(fontPx, QFont::DemiBold));
    setCursor(Qt::PointingHandCursor);
    // The store is captured by reference and must outlive the button; the minutes are copied.
    connect(this, &QPushButton::clicked, this, [&store, minutes] { store.snooze(minutes); });
    setTheme(theme);
}

// Style sheets order padding as top, right, bottom, left, but QMargins is built from left, top,
// right, bottom. QMargins(16, 8, 12, 4) therefore becomes "8px 12px 4px 16px".
void SnoozeButton::setTheme(const Theme& t) {
    setStyleSheet(QStringLiteral("QPushButton { border: 1px solid %1; background: %2; color: %3;"
                                 " padding: %4px %5px %6px %7px; }")
                      .arg(css(t.border2), css(t.surface2), css(t.text2))
                      .arg(m_padding.top())
                      .arg(m_padding.right())
                      .arg(m_padding.bottom())
                      .arg(m_padding.left()));
}

}  // namespace stintbar::views
