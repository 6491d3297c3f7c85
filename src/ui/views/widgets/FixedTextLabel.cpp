// Labels of running figures that repaint without a layout.
#include "ui/views/widgets/FixedTextLabel.h"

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
    if (fit == Fit::Advance) {
        setFixedSize(0, fontMetrics().height());
    } else {
        // The height of one line of this font as the label measures it, whatever the text.
        setText(QStringLiteral("0"));
        setFixedSize(0, sizeHint().height());
        setText(QString());
    }
}

void FixedTextLabel::setFixedText(const QString& text) {
    if (text == this->text()) return;
    // A label of fixed size does not invalidate its parent's layout when its text changes.
    setText(text);
    const int width = m_fit == Fit::Advance ? textWidth(font(), text) : sizeHint().width();
    if (width != minimumWidth() || width != maximumWidth()) setFixedWidth(width);
}

void holdHeight(QLabel* label, const QString& sample) {
    const QString text = label->text();
    label->setText(sample);
    label->setFixedHeight(label->sizeHint().height());
    label->setText(text);
}

}  // namespace stintbar::views
