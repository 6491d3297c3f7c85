// The main window's overlay layers.
#include "ui/views/main/OverlayStack.h"

namespace stintbar::views {

void OverlayStack::put(Layer layer, QWidget* overlay) {
    m_openers[static_cast<std::size_t>(layer)].capture(m_window);
    overlay->setParent(m_window);
    overlay->setGeometry(m_window->rect());
    overlay->show();
    m_overlays[static_cast<std::size_t>(layer)] = overlay;
    raise();
}

void OverlayStack::close(Layer layer) {
    QPointer<QWidget>& slot = m_overlays[static_cast<std::size_t>(layer)];
    if (!slot) return;
    const FocusReturn& opener = m_openers[static_cast<std::size_t>(layer)];
    const bool heldFocus = opener.heldFocus(slot);
    slot->hide();
    slot->deleteLater();
    slot = nullptr;
    opener.restore(heldFocus);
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
