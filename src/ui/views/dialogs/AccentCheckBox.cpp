// The accent check box's box, mark and label.
#include "ui/views/dialogs/AccentCheckBox.h"

#include <QPainter>
#include <QPainterPath>

namespace stintbar::views {

// Paints a check box from palette colours, without the style's own drawing: box first, filled with
// a tick or outlined, then focus ring and label, with sizeHint and paintEvent sharing kBox and
// kGap so the label fits the space asked for.
AccentCheckBox::AccentCheckBox(const QString& text, QWidget* parent) : QCheckBox(text, parent) {
    setCursor(Qt::PointingHandCursor);
}

QSize AccentCheckBox::sizeHint() const {
    const QFontMetrics fm(font());
    const int label = text().isEmpty() ? 0 : kGap + fm.horizontalAdvance(text());
    return {kBox + label, std::max(kBox, fm.height())};
}

// The whole widget takes the click, label and any spare width included, not just the area the
// style would give.
bool AccentCheckBox::hitButton(const QPoint& pos) const {
    return rect().contains(pos);
}

void AccentCheckBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPalette& pal = palette();
    // The half-pixel offset keeps a 1 px outline on whole pixels: x runs from 0.5 to 14.5, so the
    // stroke covers 0 to 15.
    const QRectF box(0.5, (height() - kBox) / 2.0 + 0.5, kBox - 1, kBox - 1);
    if (isChecked()) {
        p.setPen(Qt::NoPen);
        p.setBrush(pal.color(QPalette::Highlight));
        // Without a stroke the fill has to grow by half a pixel per side to reach the outline's
        // full 15 px.
        p.drawRoundedRect(box.adjusted(-0.5, -0.5, 0.5, 0.5), 3, 3);
        // The tick, in the colour that reads on the accent.
        QPainterPath tick;
        tick.moveTo(box.left() + 3.5, box.center().y() + 0.2);
        tick.lineTo(box.left() + 6.2, box.center().y() + 2.9);
        tick.lineTo(box.right() - 3.2, box.top() + 4.2);
        p.setPen(QPen(pal.color(QPalette::HighlightedText), 1.8, Qt::SolidLine, Qt::RoundCap,
                      Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(tick);
    } else {
        p.setPen(QPen(pal.color(QPalette::Mid), 1));
        p.setBrush(pal.color(QPalette::Base));
        p.drawRoundedRect(box, 3, 3);
    }
    if (hasFocus()) {
        p.setPen(QPen(pal.color(QPalette::Highlight), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(box.adjusted(-1.5, -1.5, 1.5, 1.5), 4, 4);
    }
    if (text().isEmpty()) return;
    p.setPen(pal.color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    p.setFont(font());
    p.drawText(QRectF(kBox + kGap, 0, width() - kBox - kGap, height()),
               Qt::AlignVCenter | Qt::AlignLeft, text());
}

}  // namespace stintbar::views
