// One setting's row in the settings window, made from its row of the settings table: its name
// and explanation, and a switch for a flag, a number field for a number or a segmented choice
// for a text chosen from a few. The control writes the setting on every change and shows the
// setting on render.
#pragma once

#include <vector>

#include "ui/settings/SettingsTable.h"
#include "ui/views/ViewContext.h"

class QWidget;

namespace stintbar::views {

class NumberField;
class SegmentedChoice;
class SettingRows;
class Theme;
class ToggleSwitch;

class SettingControl {
public:
    // The row is made with `rows`, in their looks; the control is named after the key.
    SettingControl(const settings::Setting& setting, ViewContext context, SettingRows& rows,
                   const Theme& theme);

    const settings::Setting& setting() const { return m_setting; }
    QWidget* row() const { return m_row; }
    QWidget* control() const;
    void render(const settings::AppSettings& s);
    void setTheme(const Theme& t);
    // The control's Tab stops, in order.
    void appendTabOrder(std::vector<QWidget*>& chain) const;

private:
    void makeNumber(const settings::NumberRange& range);
    void write(const nlohmann::json& value);

    const settings::Setting& m_setting;
    ViewContext m_context;
    QWidget* m_row = nullptr;
    ToggleSwitch* m_switch = nullptr;
    NumberField* m_number = nullptr;
    SegmentedChoice* m_choice = nullptr;
};

}  // namespace stintbar::views
