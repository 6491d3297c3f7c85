// Line icons drawn on a 24-unit grid and scaled to their size.
#include "ui/views/main/MainIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace stintbar::views {

namespace {

// Turns an icon name into a QIcon by stroking vector shapes, so one set of coordinates serves each
// size and colour. mainIcon prepares a transparent pixmap, a scaled painter and a round pen, then
// hands the painter to draw, which picks the shape. draw sets neither pen nor brush itself and
// relies on what mainIcon set before the call. Nothing is cached, so each call paints a new
// pixmap.
constexpr double kGrid = 24.0;
constexpr int kSharpness = 2;  // drawn at twice the size, for scaled displays

// Coordinates run from 0 to 24 with y pointing down. Arc angles are in sixteenths of a degree,
// counted counterclockwise from three o'clock, hence the factors of 16. An enumerator without a
// case here would give a blank icon.
void draw(QPainter& p, MainIcon icon) {
    switch (icon) {
        case MainIcon::Refresh: {
            // Most of a circle, with an arrowhead where it ends.
            p.drawArc(QRectF(4, 4, 16, 16), 30 * 16, 290 * 16);
            // The corner of the head at (20.5, 9) lies beside the arc's 30° end, which is at about
            // (18.9, 8).
            QPainterPath head;
            head.moveTo(20.5, 3.5);
            head.lineTo(20.5, 9);
            head.lineTo(15, 9);
            p.drawPath(head);
            break;
        }
        case MainIcon::Gear: {
            p.drawEllipse(QPointF(12, 12), 3, 3);
            p.drawEllipse(QPointF(12, 12), 7, 7);
            // Eight teeth, 45° apart, run from the rim at radius 7 out to 10. Each angle is
            // absolute, so save and restore must enclose every turn, or the rotations would add
            // up.
            for (int i = 0; i < 8; ++i) {
                p.save();
                p.translate(12, 12);
                p.rotate(i * 45);
                p.drawLine(QPointF(0, -7), QPointF(0, -10));
                p.restore();
            }
            break;
        }
        case MainIcon::Link: {
            // Two links of a chain, crossed diagonally.
            p.save();
            p.translate(12, 12);
            // A negative angle turns counterclockwise, so the chain rises to the right. The links
            // span -9 to 1 and -1 to 9 and so overlap by 2 units.
            p.rotate(-45);
            p.drawRoundedRect(QRectF(-9, -3.5, 10, 7), 3.5, 3.5);
            p.drawRoundedRect(QRectF(-1, -3.5, 10, 7), 3.5, 3.5);
            p.restore();
            break;
        }
        case MainIcon::Document: {
            QPainterPath page;
            page.moveTo(14, 3);
            page.lineTo(6, 3);
            page.lineTo(6, 21);
            page.lineTo(18, 21);
            page.lineTo(18, 7);
            // Closing the path draws the slanted edge from (18, 7) back to (14, 3); the second
            // subpath adds the fold.
            page.closeSubpath();
            page.moveTo(14, 3);
            page.lineTo(14, 7);
            page.lineTo(18, 7);
            p.drawPath(page);
            p.drawLine(QPointF(9, 12), QPointF(15, 12));
            p.drawLine(QPointF(9, 16), QPointF(15, 16));
            break;
        }
        case MainIcon::SignOut: {
            QPainterPath door;
            door.moveTo(10, 4);
            door.lineTo(5, 4);
            door.lineTo(5, 20);
            door.lineTo(10, 20);
            p.drawPath(door);
            p.drawLine(QPointF(10, 12), QPointF(20, 12));
            QPainterPath head;
            head.moveTo(16, 8);
            head.lineTo(20, 12);
            head.lineTo(16, 16);
            p.drawPath(head);
            break;
        }
        case MainIcon::Power:
            // The arc starts at 120° and ends at 420°, that is 60°, which leaves a 60° gap centred
            // on the top for the vertical stroke.
            p.drawArc(QRectF(4, 5, 16, 16), 120 * 16, 300 * 16);
            p.drawLine(QPointF(12, 3), QPointF(12, 12));
            break;
        case MainIcon::Bin: {
            p.drawLine(QPointF(4, 6), QPointF(20, 6));
            QPainterPath body;
            body.moveTo(6, 6);
            body.lineTo(7, 21);
            body.lineTo(17, 21);
            body.lineTo(18, 6);
            p.drawPath(body);
            QPainterPath handle;
            handle.moveTo(9, 6);
            handle.lineTo(9, 3);
            handle.lineTo(15, 3);
            handle.lineTo(15, 6);
            p.drawPath(handle);
            p.drawLine(QPointF(10, 10), QPointF(10, 17));
            p.drawLine(QPointF(14, 10), QPointF(14, 17));
            break;
        }
        case MainIcon::Person:
            p.drawEllipse(QPointF(12, 8), 4, 4);
            // Only the upper half of the ellipse is drawn, so the shoulders end at y 21 although
            // the rectangle reaches 28.
            p.drawArc(QRectF(4, 14, 16, 14), 0, 180 * 16);
            break;
        case MainIcon::Calendar:
            p.drawRoundedRect(QRectF(3.5, 5, 17, 15.5), 2, 2);
            p.drawLine(QPointF(3.5, 10), QPointF(20.5, 10));
            p.drawLine(QPointF(8, 3), QPointF(8, 7));
            p.drawLine(QPointF(16, 3), QPointF(16, 7));
            break;
        case MainIcon::Panel: {
            // The strip along the top edge and the card hanging from it.
            p.drawLine(QPointF(3, 4), QPointF(21, 4));
            QPainterPath card;
            card.moveTo(6, 4);
            card.lineTo(6, 16);
            card.quadTo(6, 18, 8, 18);
            card.lineTo(16, 18);
            card.quadTo(18, 18, 18, 16);
            card.lineTo(18, 4);
            p.drawPath(card);
            p.drawLine(QPointF(9, 9), QPointF(15, 9));
            p.drawLine(QPointF(9, 13), QPointF(13, 13));
            break;
        }
    }
}

}  // namespace

// For `px` 16 the pixmap is 32 pixels wide and the grid is scaled by 32 / 24, so the pen of 2
// units comes out about 1.3 logical pixels wide. `px` must be positive, as an empty pixmap cannot
// be painted on.
QIcon mainIcon(MainIcon icon, const QColor& color, int px) {
    QPixmap pixmap(px * kSharpness, px * kSharpness);
    // A new pixmap has undefined content, so it is cleared before anything is drawn.
    pixmap.fill(Qt::transparent);
    {
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(pixmap.width() / kGrid, pixmap.height() / kGrid);
        QPen pen(color, 2.0);
        // Round caps reach 1 unit past the end of a line; the gear's teeth, which end 2 units from
        // the edge, still fit.
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        draw(p, icon);
    }
    // Set only after the painter is gone: with the ratio already in place the painter would scale
    // by 2 itself, on top of the scale above, which is computed from device pixels.
    pixmap.setDevicePixelRatio(kSharpness);
    return QIcon(pixmap);
}

}  // namespace stintbar::views
