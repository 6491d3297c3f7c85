// The main window's overlay layers.
#include "ui/views/main/OverlayStack.h"

namespace stintbar::views {

void OverlayStack::put(Layer layer, QWidget* overlay) {
    overlay->setParent(m_window);
    overlay->setGeometry(m_window->rect());
    overlay->show();
    m_overlays[static_cast<std::size_t>(layer)] = overlay;
    raise();
}

void OverlayStack::close(Layer layer) {
    QPointer<QWidget>& slot = m_overlays[static_cast<std::size_t>(layer)];
    if (slot) {
        slot->hide();
        slot->deleteLater();
    }
    slot = nullptr;
}

void OverlayStack::raise() {
    for (const QPointer<QWidget>& o : m_overlays) {
        if (o) o->raise();
    }
}

void OverlayStack::fit() {
    for (const QPointer<QWidget>& o : m_overlays) {
        if (o) o->setGeometry(m_window->rect());
    }
}

}  // namespace stintbar::views
