// The idle banner of the main window.
#pragma once

#include "ui/views/review/PresenceBanner.h"

namespace stintbar::views {

// Idle time: no mouse or keyboard beyond the idle threshold. It kept accruing, so the banner
// offers to subtract it ("Odečíst vše") or to keep it ("Ponechat").
class IdleBanner : public PresenceBanner {
public:
    IdleBanner(ViewContext context, const Theme& theme, QWidget* parent = nullptr)
        : PresenceBanner(Kind::Idle, context, theme, parent) {}
};

}  // namespace stintbar::views
