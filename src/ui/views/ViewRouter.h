// Chooses the view of a window from its label.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include <QWidget>

#include "ui/views/ViewContext.h"

namespace stintbar::views {

class ViewRouter {
public:
    // When the program builds a window's view. The strip's first paint waits only for what it
    // needs; the windows that follow the state while hidden (the panel must show at once on
    // hover) come right after it, and the windows that only the user opens when first shown.
    enum class BuildTime { AtStart, AfterFirstPaint, WhenShown };
    static BuildTime buildTime(const std::optional<std::string>& label);

    // Whether the window offers updates found by an hourly check (the panel, the main window).
    static bool checksForUpdatesHourly(const std::optional<std::string>& label);

    // Builds the view for `label` inside `parent` (the window surface) and returns it.
    static QWidget* createView(const std::optional<std::string>& label, ViewContext context,
                               QWidget* parent);

    // What a window whose view is not built yet still does (null when nothing): the main
    // window's reset and title. Dropping the result ends it; the view, once built, does it.
    static std::unique_ptr<QObject> standIn(const std::optional<std::string>& label,
                                            ViewContext context);
};

}  // namespace stintbar::views
