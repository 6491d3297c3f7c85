// The panel window's duties while its view is not built yet.
#include "ui/views/panel/PanelStandIn.h"

#include "ui/bridge/Messages.h"
#include "ui/placement/WindowPlacement.h"

namespace stintbar::views {

PanelStandIn::PanelStandIn(ViewContext context) : m_context(context) {
    if (!context.host.insideHost()) return;
    // Whatever moves the panel once it is built changes the display or its work area.
    for (auto* listen : {&bridge::events::onResetPositions, &bridge::events::onOverlayReapply,
                         &bridge::events::onDisplaysChanged}) {
        m_subscriptions.push_back(listen(context.host, [this](const Payload&) { learn(); }));
    }
    m_subscriptions.push_back(
        context.settings.subscribeSettings([this](const settings::AppSettings&) { learn(); }));
    learn();
}

void PanelStandIn::learn() {
    // The answer outlives the stand-in: it stays with the window for the view's placement.
    placement::learnEdgeWorkArea(m_context.host, m_context.settings.currentSettings());
}

}  // namespace stintbar::views
