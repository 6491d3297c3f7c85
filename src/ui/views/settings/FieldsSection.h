// A settings section that chooses the request texts a field list setting shows: the strip's, or
// the rest of the program's (panel, main window, add dialog), where the first one chosen is
// highlighted. The setting's row in the table gives the head and the highlight.
#pragma once

#include <vector>

#include <QWidget>

class QLabel;

#include "ui/settings/SettingsTable.h"
#include "ui/views/ViewContext.h"

namespace stintbar::views {

class FieldListEditor;
class SettingRows;
class Theme;

class FieldsSection : public QWidget {
public:
    FieldsSection(const settings::Setting& setting, ViewContext context, SettingRows& rows,
                  const Theme& theme, QWidget* parent);

    void render(const settings::AppSettings& s);
    void appendTabOrder(std::vector<QWidget*>& chain) const;

private:
    const settings::FieldList& fieldsOf(const settings::AppSettings& s) const;

    const settings::Setting& m_setting;
    ViewContext m_context;
    FieldListEditor* m_editor = nullptr;
    QLabel* m_highlightNote = nullptr;  // under a list that highlights its first field
};

}  // namespace stintbar::views
