// The shared dialog pieces.
#include "ui/views/dialogs/DialogParts.h"

#include <algorithm>

#include <QFontMetrics>
#include <QPainter>
#include <QPixmap>
#include <QResizeEvent>

#include "ui/views/Theme.h"

namespace stintbar::views {

// Holds the small helpers for text, fonts and icons that dialogs build on. The label keeps its
// full text apart from the shown one and shortens it again on each new text and each resize, so a
// widened label gets its hidden end back. Its width policy is Ignored, so a long name cannot widen
// the dialog.
ElidedLabel::ElidedLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

void ElidedLabel::setFullText(const QString& text) {
    // The same text is skipped only while something is shown; an empty label is worked out again.
    if (text == m_full && !this->text().isEmpty()) return;
    m_full = text;
    setToolTip(text);
    setAccessibleName(text);
    elide();
}

QSize ElidedLabel::minimumSizeHint() const {
    // Width 0 lets a layout squeeze the label below its text.
    return {0, QLabel::minimumSizeHint().height()};
}

QSize ElidedLabel::sizeHint() const {
    return {fontMetrics().horizontalAdvance(m_full), QLabel::sizeHint().height()};
}

void ElidedLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    elide();
}

void ElidedLabel::elide() {
    const QString shown = fontMetrics().elidedText(m_full, Qt::ElideRight, std::max(0, width()));
    if (shown != text()) setText(shown);
}

void setTextColor(QWidget* widget, const QColor& color) {
    QPalette p = widget->palette();
    p.setColor(QPalette::WindowText, color);
    p.setColor(QPalette::Text, color);
    p.setColor(QPalette::ButtonText, color);
    widget->setPalette(p);
}

QFont captionFont(double pixelSize, int weight, double spacingEm) {
    QFont f = bodyFont(pixelSize, weight);
    // Turns em into pixels: 0.07 at size 9.5 gives 0.665.
    f.setLetterSpacing(QFont::AbsoluteSpacing, spacingEm * pixelSize);
    f.setCapitalization(QFont::AllUppercase);
    return f;
}

QLabel* plainLabel(const QString& objectName, const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setObjectName(objectName);
    return label;
}

void setButtonText(QAbstractButton* button, const QString& text) {
    QString shown = text;
    // A single "&" would vanish and underline the next letter. The accessible name below keeps the
    // text undoubled.
    shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
    if (button->text() != shown) button->setText(shown);
    if (button->accessibleName() != text) button->setAccessibleName(text);
}

QIcon calendarIcon(const QColor& color) {
    // Drawn at twice the size so it stays sharp on scaled displays.
    QPixmap pixmap(24, 24);
    pixmap.fill(Qt::transparent);
    // Set before the painter starts, so the drawing below uses coordinates from 0 to 12 on 24 real
    // pixels.
    pixmap.setDevicePixelRatio(2);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(color, 1.2));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(1.5, 2.5, 9, 8.5), 1.5, 1.5);
    p.drawLine(QPointF(1.5, 5.5), QPointF(10.5, 5.5));
    p.drawLine(QPointF(4, 1), QPointF(4, 3.5));
    p.drawLine(QPointF(8, 1), QPointF(8, 3.5));
    return QIcon(pixmap);
}

}  // namespace stintbar::views
