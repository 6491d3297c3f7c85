// The settings' look section: the theme.
#pragma once

#include <vector>

#include <QWidget>

#include "ui/views/ViewContext.h"

namespace stintbar::views {

class SegmentedChoice;
class SettingRows;
class Theme;

class LookSection : public QWidget {
public:
    LookSection(ViewContext context, SettingRows& rows, const Theme& theme, QWidget* parent);

    void render(const settings::AppSettings& s);
    void appendTabOrder(std::vector<QWidget*>& chain) const;

private:
    ViewContext m_context;
    SegmentedChoice* m_themeChoice = nullptr;
};

}  // namespace stintbar::views
