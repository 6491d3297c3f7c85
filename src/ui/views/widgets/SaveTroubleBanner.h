// The warning that tracked time is not being saved, and why; shown while the owner says so.
#pragma once

#include <QWidget>

#include "ui/bridge/Subscription.h"
#include "ui/views/Themed.h"

namespace stintbar::store {
class Store;
}

namespace stintbar::views {

class WarningBanner;

class SaveTroubleBanner : public QWidget, public Themed {
public:
    // `above` and `below`: the space around the banner while it shows, in px.
    SaveTroubleBanner(store::Store& store, const Theme& theme, int above, int below,
                      QWidget* parent = nullptr);
    void setTheme(const Theme& theme) override;

private:
    void render();

    store::Store& m_store;
    WarningBanner* m_banner;
    bridge::Subscription m_subscription;
};

}  // namespace stintbar::views
