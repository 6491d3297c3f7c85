// The eliding label.
#include "ui/views/widgets/ElidedLabel.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>

namespace stintbar::views {

ElidedLabel::ElidedLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

ElidedLabel::ElidedLabel(const QString& objectName, const QFont& font, QWidget* parent)
    : ElidedLabel(parent) {
    setObjectName(objectName);
    setFont(font);
}

void ElidedLabel::setFullText(const QString& text) {
    // The first text, even an empty one, is laid out; after that only a change is.
    if (text == m_full && !this->text().isEmpty()) return;
    const bool changed = text != m_full;
    m_full = text;
    if (m_toolTip) setToolTip(text);
    setAccessibleName(text);
    elide();
    if (changed) updateGeometry();
}

void ElidedLabel::setToolTipShowsFullText(bool shows) {
    m_toolTip = shows;
    setToolTip(shows ? m_full : QString());
}

QSize ElidedLabel::sizeHint() const {
    // Text is laid out in fractions of a pixel; a box of the rounded-down width would cut it.
    const int width = static_cast<int>(std::ceil(QFontMetricsF(font()).horizontalAdvance(m_full)));
    return {width, QLabel::sizeHint().height()};
}

QSize ElidedLabel::minimumSizeHint() const {
    return {0, QLabel::minimumSizeHint().height()};
}

void ElidedLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    elide();
}

void ElidedLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    // A new font cuts at another place.
    if (event->type() == QEvent::FontChange) elide();
}

void ElidedLabel::elide() {
    const QString shown = fontMetrics().elidedText(m_full, Qt::ElideRight, std::max(0, width()));
    if (shown != text()) setText(shown);
}

}  // namespace stintbar::views
