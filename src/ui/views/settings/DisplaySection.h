// The settings' display section: the automatic choice, one row per display with its edge, and
// the button that reads the displays again and puts the overlay back in place.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QWidget>

#include "ui/views/ViewContext.h"

class QButtonGroup;
class QPushButton;

namespace stintbar::views {

class DisplayRow;
class SettingRows;
class Theme;

class DisplaySection : public QWidget {
public:
    // `rowsRebuilt` follows a change of the display list; `refreshed` follows the refresh
    // button, after the list was read again.
    DisplaySection(ViewContext context, SettingRows& rows, const Theme& theme,
                   std::function<void()> rowsRebuilt, std::function<void()> refreshed,
                   QWidget* parent);

    // Reads the displays from the host; the rows are made again only when the list changed.
    void loadDisplays();
    void render(const settings::AppSettings& s);
    void setTheme(const Theme& t);
    // The section's controls in the keyboard's order.
    void appendTabOrder(std::vector<QWidget*>& chain) const;

private:
    void rebuildRows();
    void choose(const std::optional<std::string>& name);
    // Chooses the option `step` places from the option at `from` (0: the automatic one).
    void arrow(std::size_t from, int step);

    ViewContext m_context;
    const Theme* m_theme;
    std::function<void()> m_rowsRebuilt;
    std::vector<bridge::DisplayInfo> m_displays;
    std::optional<std::string> m_primaryName;
    QWidget* m_list = nullptr;
    QButtonGroup* m_group = nullptr;  // the options, one of them (or none) chosen
    DisplayRow* m_autoRow = nullptr;
    std::vector<DisplayRow*> m_rows;
    QPushButton* m_refresh = nullptr;
};

}  // namespace stintbar::views
