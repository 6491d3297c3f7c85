// Chooses the view of a window from its label.
#pragma once

#include <optional>
#include <string>

#include <QWidget>

#include "ui/views/ViewContext.h"

namespace stintbar::views {

class ViewRouter {
public:
    // Builds the view for `label` inside `parent` (the window surface) and returns it.
    static QWidget* createView(const std::optional<std::string>& label, ViewContext context,
                               QWidget* parent);
};

}  // namespace stintbar::views
