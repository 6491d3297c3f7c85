// Shared view elements that follow the theme: one call re-themes every element under a view.
#pragma once

#include "ui/views/Theme.h"

class QWidget;

namespace stintbar::views {

// An element that styles itself from a theme; views switch all of them at once with retheme.
// Elements keep a reference to the theme: pass Theme::dark() or Theme::light(), which live on.
class Themed {
public:
    virtual ~Themed() = default;
    virtual void setTheme(const Theme& theme) = 0;
};

// Hands the theme to every Themed widget under `root` (and to `root` itself).
void retheme(QWidget* root, const Theme& theme);

// Draws the widget and its children at this opacity; 1 draws them plainly again. Not for widgets
// that pulse or blink, whose animation owns their opacity.
void setOpacity(QWidget* widget, double opacity);

}  // namespace stintbar::views
