// A settings section that chooses the request texts shown: in the strip, or in the rest of the
// program (panel, main window, add dialog), where the first one chosen is highlighted.
#pragma once

#include <vector>

#include <QWidget>

class QLabel;

#include "ui/views/ViewContext.h"

namespace stintbar::views {

class FieldListEditor;
class SettingRows;
class Theme;

class FieldsSection : public QWidget {
public:
    enum class Where { Strip, App };

    FieldsSection(Where where, ViewContext context, SettingRows& rows, const Theme& theme,
                  QWidget* parent);

    void render(const settings::AppSettings& s);
    void appendTabOrder(std::vector<QWidget*>& chain) const;

private:
    Where m_where;
    ViewContext m_context;
    FieldListEditor* m_editor = nullptr;
    QLabel* m_highlightNote = nullptr;  // under the main window's fields only
};

}  // namespace stintbar::views
