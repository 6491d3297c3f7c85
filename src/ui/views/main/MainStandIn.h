// What the main window answers before its view is built: the tray's reset brings it up, and its
// title carries the version and, after the silent sign-in at start, the user's name.
#pragma once

#include <memory>

#include <QObject>
#include <qcorotask.h>

#include "ui/bridge/Lifetime.h"
#include "ui/views/ViewContext.h"

namespace stintbar::views {

class MainStandIn : public QObject {
public:
    explicit MainStandIn(ViewContext context);
    ~MainStandIn() override;

private:
    QCoro::Task<> signInSilently();
    void setTitle(const QString& user);

    ViewContext m_context;
    bridge::Subscription m_reset;
    bridge::Lifetime m_lifetime;
};

}  // namespace stintbar::views
