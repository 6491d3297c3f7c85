// The settings' look section: a row for each setting the table shows here (the theme).
#pragma once

#include <memory>
#include <vector>

#include <QWidget>

#include "ui/views/ViewContext.h"

namespace stintbar::views {

class SettingControl;
class SettingRows;
class Theme;

class LookSection : public QWidget {
public:
    LookSection(ViewContext context, SettingRows& rows, const Theme& theme, QWidget* parent);
    ~LookSection() override;

    void render(const settings::AppSettings& s);
    void setTheme(const Theme& t);
    void appendTabOrder(std::vector<QWidget*>& chain) const;

private:
    std::vector<std::unique_ptr<SettingControl>> m_controls;
};

}  // namespace stintbar::views
