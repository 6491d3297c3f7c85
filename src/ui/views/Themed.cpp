// Re-theming of the shared elements and plain opacity for disabled or busy controls.
#include "ui/views/Themed.h"

#include <QGraphicsOpacityEffect>
#include <QWidget>

namespace stintbar::views {

void retheme(QWidget* root, const Theme& theme) {
    if (!root) return;
    if (auto* own = dynamic_cast<Themed*>(root)) own->setTheme(theme);
    for (QWidget* child : root->findChildren<QWidget*>()) {
        if (auto* themed = dynamic_cast<Themed*>(child)) themed->setTheme(theme);
    }
}

void setOpacity(QWidget* widget, double opacity) {
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(widget->graphicsEffect());
    if (opacity >= 1.0) {
        // No effect at all rather than one at 1: the effect renders through an offscreen pixmap.
        if (effect) widget->setGraphicsEffect(nullptr);
        return;
    }
    if (!effect) {
        effect = new QGraphicsOpacityEffect(widget);
        widget->setGraphicsEffect(effect);
    }
    effect->setOpacity(opacity);
}

}  // namespace stintbar::views
