// Labels of running figures that repaint without a layout.
#include "ui/views/widgets/FixedTextLabel.h"

#include <QEvent>
#include <QFontMetricsF>

#include <cmath>

namespace stintbar::views {

namespace {
// Text is laid out in fractions of a pixel; a box of the rounded-down width would cut it.
int textWidth(const QFont& font, const QString& text) {
    return static_cast<int>(std::ceil(QFontMetricsF(font).horizontalAdvance(text)));
}
}  // namespace

FixedTextLabel::FixedTextLabel(const QString& objectName, const QFont& font, QWidget* parent,
                               Fit fit)
    : QLabel(parent), m_fit(fit) {
    setObjectName(objectName);
    setTextFormat(Qt::PlainText);
    setFont(font);
    measureLine();
    fitWidth();
}

void FixedTextLabel::setFixedText(const QString& text) {
    if (text == this->text()) return;
    // A label of fixed size does not invalidate its parent's layout when its text changes.
    setText(text);
    fitWidth();
}

void FixedTextLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        measureLine();
        fitWidth();
    }
}

void FixedTextLabel::measureLine() {
    if (m_fit == Fit::Advance) {
        m_lineHeight = fontMetrics().height();
        return;
    }
    // The height of one line of this font as the label measures it, whatever the text.
    const QString shown = text();
    setText(QStringLiteral("0"));
    m_lineHeight = sizeHint().height();
    setText(shown);
}

void FixedTextLabel::fitWidth() {
    // Measured as a label measures one line of plain text where nothing limits it: its own
    // size hint would start from the width the box has now, and never shrink.
    const int width = text().isEmpty() ? 0
                      : m_fit == Fit::Advance
                          ? textWidth(font(), text())
                          : fontMetrics()
                                    .boundingRect(QRect(0, 0, 2000, 2000),
                                                  Qt::AlignLeft | Qt::TextSingleLine, text())
                                    .width() +
                                contentsMargins().left() + contentsMargins().right();
    const QSize size(width, m_lineHeight);
    if (size != minimumSize() || size != maximumSize()) setFixedSize(size);
}

void holdHeight(QLabel* label, const QString& sample) {
    const QString text = label->text();
    label->setText(sample);
    label->setFixedHeight(label->sizeHint().height());
    label->setText(text);
}

}  // namespace stintbar::views
