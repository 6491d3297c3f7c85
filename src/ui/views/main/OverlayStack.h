// The dialogs that open inside the main window: one layer each, every one covering the whole
// window, a higher layer always above a lower one however they were opened.
#pragma once

#include <array>
#include <cstddef>

#include <QPointer>
#include <QWidget>

#include "ui/views/widgets/KeyboardFocus.h"

namespace stintbar::views {

class OverlayStack {
public:
    // The layers, bottom to top.
    enum class Layer { RemoveMenu, Send, Finish, Calendar, DayEditor };
    static constexpr std::size_t kLayers = 5;

    explicit OverlayStack(QWidget* window) : m_window(window) {}

    // Puts `overlay` on its layer, which must be free (see close), over the whole window; the
    // window takes it. The layers are raised again in order. The control focused now is the
    // overlay's opener.
    void put(Layer layer, QWidget* overlay);
    // Hides and deletes what is on the layer; focus inside it goes back to its opener.
    void close(Layer layer);
    QWidget* at(Layer layer) const { return m_overlays[static_cast<std::size_t>(layer)]; }
    // Raises every overlay in the order of the layers.
    void raise();
    // Fits every overlay to the window again, after the window changed its size.
    void fit();

private:
    QWidget* m_window;
    std::array<QPointer<QWidget>, kLayers> m_overlays;
    std::array<FocusReturn, kLayers> m_openers;
};

}  // namespace stintbar::views
