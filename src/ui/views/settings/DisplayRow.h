// One row of the settings' display list: the option and, for a named display, its edge.
#pragma once

#include <optional>
#include <string>

#include <QColor>
#include <QWidget>

namespace stintbar::views {

class DisplayOption;
class SegmentedChoice;
class Theme;

class DisplayRow : public QWidget {
public:
    DisplayRow(DisplayOption* option, SegmentedChoice* edge, std::optional<std::string> name,
               QWidget* parent);
    DisplayOption* option() const { return m_option; }
    SegmentedChoice* edge() const { return m_edge; }
    const std::optional<std::string>& name() const { return m_name; }
    void setChosen(bool chosen);
    void setColors(const Theme& t);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    DisplayOption* m_option;
    SegmentedChoice* m_edge;
    std::optional<std::string> m_name;
    QColor m_accent;
    QColor m_border;
    QColor m_chosenBackground;
    int m_radius = 10;
};

}  // namespace stintbar::views
