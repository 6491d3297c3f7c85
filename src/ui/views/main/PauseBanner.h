// The red banner while nothing is being logged: the status, the running snooze and the snooze
// lengths to choose from.
#pragma once

#include <vector>

#include <QLabel>
#include <QWidget>

#include "ui/store/Store.h"
#include "ui/views/Themed.h"

namespace stintbar::views {

class FixedTextLabel;
class SnoozeButton;

class PauseBanner : public QWidget, public Themed {
public:
    PauseBanner(store::Store& store, const core::Clock& clock, const Theme& theme,
                QWidget* parent = nullptr);
    // Follows the state; the window shows the banner while tracking is paused or nothing is
    // active.
    void render(const core::TrackerState& state);
    void setTheme(const Theme& theme) override;

private:
    const core::Clock& m_clock;
    const Theme* m_theme;
    QLabel* m_mark;
    QLabel* m_label;
    QWidget* m_snooze;
    FixedTextLabel* m_countdown;
    std::vector<SnoozeButton*> m_buttons;
};

}  // namespace stintbar::views
