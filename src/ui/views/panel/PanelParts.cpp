// The share bar, the pin button and the bottom buttons.
#include "ui/views/panel/PanelParts.h"

#include <QBoxLayout>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

#include "ui/views/widgets/CheckedState.h"

namespace stintbar::views::panel {

namespace {
// Paints the share bar and the pin, and styles the card's add and send buttons. The widgets'
// setters store what changed and call update(), so the drawing happens later in paintEvent, from
// the stored state and the current theme. Both widgets keep only a pointer to the theme, which
// must stay alive until setTheme replaces it. The two free functions hold no state and work from
// their arguments alone.
constexpr double kPausedOpacity = 0.4;
constexpr int kPinPx = 18;
constexpr int kPinRadius = 6;
constexpr double kPinIconPx = 11;
}  // namespace

ShareBar::ShareBar(const Theme& theme, QWidget* parent) : QWidget(parent), m_theme(&theme) {
    setObjectName(QStringLiteral("shareBar"));
    setFixedHeight(8);
}

// An equal list returns before the move, so repeated states with the same shares cost no repaint.
void ShareBar::setSegments(std::vector<Segment> segments) {
    if (segments == m_segments) return;
    m_segments = std::move(segments);
    update();
}

void ShareBar::setTheme(const Theme& theme) {
    m_theme = &theme;
    update();
}

void ShareBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    // The clip rounds the bar's outer ends only; segments are plain rectangles that meet edge to
    // edge. Radius 4 is half the fixed height of 8.
    clip.addRoundedRect(QRectF(rect()), 4, 4);
    p.setClipPath(clip);
    p.fillRect(rect(), m_theme->surface3);
    double x = 0;
    // Each segment starts where the last one ended: at width 200, shares of 25 and 75 fill 0–50
    // and 50–200. Nothing rescales the shares, so a sum below 100 leaves the background showing on
    // the right.
    for (const Segment& s : m_segments) {
        const double w = width() * s.percent / 100.0;
        QColor c = s.color;
        // Multiplies the colour's own alpha, so an opaque colour drops to 0.4.
        if (!s.active) c.setAlphaF(c.alphaF() * kPausedOpacity);
        p.fillRect(QRectF(x, 0, w, height()), c);
        x += w;
    }
}

PinButton::PinButton(const Theme& theme, QWidget* parent) : QPushButton(parent), m_theme(&theme) {
    setObjectName(QStringLiteral("pinButton"));
    setCheckable(true);
    setFixedSize(kPinPx, kPinPx);
    setCursor(Qt::PointingHandCursor);
    // Gives the button its tooltip and accessible name before the first state arrives.
    setPinned(false);
    clickOnToggle(this);
}

void PinButton::setPinned(bool pinned) {
    showChecked(this, pinned);
    const QString tip = pinned ? QStringLiteral("Odepnout — panel se zase skryje po odjetí myší")
                               : QStringLiteral("Přišpendlit — panel zůstane otevřený");
    setToolTip(tip);
    setAccessibleName(tip);
    update();
}

void PinButton::setTheme(const Theme& theme) {
    m_theme = &theme;
    update();
}

void PinButton::paintEvent(QPaintEvent*) {
    const Theme& t = *m_theme;
    const bool pinned = isChecked();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(pinned ? t.accentInk : t.border2, 1));
    p.setBrush(pinned ? t.accentDim : t.surface2);
    // The half-pixel inset centres the 1 px outline on whole pixels inside the widget: 0–18
    // becomes 0.5–17.5.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kPinRadius, kPinRadius);

    // A push pin on a 24-unit grid: cap, shaft, flared collar and the needle.
    const QColor ink = pinned ? t.accentInk : t.text3;
    // Translating before scaling keeps the offset in widget pixels: (18 - 11) / 2 = 3.5 on each
    // side. The scale of 11/24 also thins the pen below, from 2 units to about 0.9 px.
    p.translate((width() - kPinIconPx) / 2.0, (height() - kPinIconPx) / 2.0);
    p.scale(kPinIconPx / 24.0, kPinIconPx / 24.0);
    p.setPen(QPen(ink, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(pinned ? QBrush(ink) : QBrush(Qt::NoBrush));
    QPainterPath body;
    body.moveTo(8, 2.5);
    body.lineTo(16, 2.5);
    body.lineTo(15, 6);
    body.lineTo(15, 10.5);
    body.lineTo(18.5, 14);
    body.lineTo(18.5, 16.5);
    body.lineTo(5.5, 16.5);
    body.lineTo(5.5, 14);
    body.lineTo(9, 10.5);
    body.lineTo(9, 6);
    body.closeSubpath();
    p.drawPath(body);
    p.drawLine(QPointF(12, 16.5), QPointF(12, 22));
}

void styleBottomButtons(const BottomButtons& b, const Theme& t, bool empty, bool nothingToSend) {
    // The last placeholder stays open in both templates; the padding fills it where each button is
    // styled.
    const QString filled = QStringLiteral(
                               "QPushButton { border: none; background: %1; color: %2;"
                               " border-radius: %3px; padding: %4; }")
                               .arg(css(t.accent), css(t.accentFg))
                               .arg(t.radiusSm);
    const QString plain = QStringLiteral(
                              "QPushButton { border: 1px solid %1; background: %2; color: %3;"
                              " border-radius: %4px; padding: %5; }")
                              .arg(css(t.border2), css(t.surface2), css(t.text))
                              .arg(t.radiusSm);
    b.add->setText(empty ? QStringLiteral("+  Přidat požadavek") : QStringLiteral("+"));
    b.add->setFont(empty ? bodyFont(11.5, QFont::DemiBold) : bodyFont(15, QFont::DemiBold));
    b.add->setStyleSheet((empty ? filled : plain).arg(QStringLiteral("8px 12px")));
    b.send->setStyleSheet((empty ? plain : filled).arg(QStringLiteral("8px")));
    // Without a row, the buttons are still styled and only the stretch is skipped.
    if (b.row) {
        b.row->setStretchFactor(b.add, empty ? 1 : 0);
        b.row->setStretchFactor(b.send, empty ? 0 : 1);
    }
    b.send->setEnabled(!nothingToSend);
    // The style sheets have no rule for the disabled state, so the opacity is what shows it.
    setOpacity(b.send, nothingToSend ? 0.5 : 1.0);
    b.send->setToolTip(nothingToSend ? QStringLiteral("Zatím není co odeslat") : QString());
}

QString emptyPanelHint(bool stripAtBottom) {
    // The quoted button name has to match the add button's label for an empty panel in
    // styleBottomButtons.
    return QStringLiteral(
               "Panel se otevře, kdykoli najedeš myší na čas v liště u %1 okraje "
               "obrazovky. Čas se začne počítat, jakmile přidáš požadavek tlačítkem "
               "„Přidat požadavek“.")
        .arg(stripAtBottom ? QStringLiteral("dolního") : QStringLiteral("horního"));
}

}  // namespace stintbar::views::panel
