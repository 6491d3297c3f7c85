// What the panel window does before its view is built: it learns the work area of the display it
// drops onto, so that the view built on the first show puts the window in its place before the
// window appears.
#pragma once

#include <vector>

#include <QObject>

#include "ui/views/ViewContext.h"

namespace stintbar::views {

class PanelStandIn : public QObject {
public:
    explicit PanelStandIn(ViewContext context);

private:
    void learn();

    ViewContext m_context;
    std::vector<bridge::Subscription> m_subscriptions;
};

}  // namespace stintbar::views
