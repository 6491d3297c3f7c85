// Label colours and plain-text labels.
#include "ui/views/widgets/Labels.h"

#include <QLabel>
#include <QPalette>
#include <QWidget>

namespace stintbar::views {

void setTextColor(QWidget* widget, const QColor& color) {
    QPalette p = widget->palette();
    const QPalette before = p;
    p.setColor(QPalette::WindowText, color);
    p.setColor(QPalette::Text, color);
    p.setColor(QPalette::ButtonText, color);
    // Equal colours are not enough: a colour inherited from the parent must become the widget's
    // own, or the parent's next change would overwrite it.
    if (p == before && p.resolveMask() == before.resolveMask()) return;
    widget->setPalette(p);
}

QLabel* plainLabel(const QString& objectName, const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setObjectName(objectName);
    return label;
}

QLabel* plainLabel(const QString& objectName, const QString& text, const QFont& font,
                   QWidget* parent) {
    QLabel* label = plainLabel(objectName, text, parent);
    label->setFont(font);
    return label;
}

}  // namespace stintbar::views
