// The away banner of the main window.
#pragma once

#include "ui/views/review/PresenceBanner.h"

namespace stintbar::views {

// Away time: the session was locked or the machine asleep. Nothing accrued, so the banner offers
// to add it ("Přidat") or to leave it out ("Nezapočítat").
class AwayBanner : public PresenceBanner {
public:
    AwayBanner(ViewContext context, const Theme& theme, QWidget* parent = nullptr)
        : PresenceBanner(Kind::Away, context, theme, parent) {}
};

}  // namespace stintbar::views
