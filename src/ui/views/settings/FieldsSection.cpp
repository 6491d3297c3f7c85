// The field sections' lists.
#include "ui/views/settings/FieldsSection.h"

#include <QAbstractButton>
#include <QLabel>
#include <QVBoxLayout>

#include "ui/views/settings/FieldListEditor.h"
#include "ui/views/settings/SettingRows.h"

namespace stintbar::views {

// The setting is kept by reference, so the table's row must outlive this section. Its key is used
// for writing and its member pointer for reading, which ties the editor to one field list without
// naming it here.
FieldsSection::FieldsSection(const settings::Setting& setting, ViewContext context,
                             SettingRows& rows, const Theme& theme, QWidget* parent)
    : QWidget(parent), m_setting(setting), m_context(context) {
    const bool highlight = setting.shown.highlightFirst;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(9);
    column->addWidget(rows.sectionHead(QString::fromStdString(setting.shown.name), this));
    m_editor = new FieldListEditor(
        fieldsOf(context.settings.currentSettings()),
        [this](const FieldListEditor::Fields& fields) {
            // Only this setting's key is sent, so the other settings are not part of the update.
            // The editor shows the new list once render brings it back.
            m_context.settings.updateSettings(
                nlohmann::json{{m_setting.key, settings::toJson(fields)}});
        },
        highlight, theme, this);
    m_editor->setObjectName(QString::fromStdString(setting.key));
    column->addWidget(m_editor);
    if (highlight) {
        // Together with the column's spacing of 9 this leaves 8 px between the list and its note.
        column->addSpacing(8 - 9);
        // The note starts empty because its wording depends on the theme; render fills it in.
        // Without the highlight the pointer stays null, and render tests for that.
        m_highlightNote = rows.explanation(QString(), this);
        m_highlightNote->setObjectName(QStringLiteral("highlightNote"));
        column->addWidget(m_highlightNote);
    }
}

// The setting's member has to be a field list: std::get throws for another type. The result refers
// into `s` and lives no longer than it.
const settings::FieldList& FieldsSection::fieldsOf(const settings::AppSettings& s) const {
    return s.*std::get<settings::FieldList settings::AppSettings::*>(m_setting.member);
}

void FieldsSection::render(const settings::AppSettings& s) {
    m_editor->setFields(fieldsOf(s));
    if (m_highlightNote) {
        // The first field is drawn in the primary text colour: light on the dark theme, dark on
        // the light one.
        const bool light = m_context.settings.appliedTheme() == "light";
        const QString text =
            light ? QStringLiteral("První zapnutá vlastnost je zvýrazněná (tučně, tmavá).")
                  : QStringLiteral("První zapnutá vlastnost je zvýrazněná (tučně, bílá).");
        if (m_highlightNote->text() != text) m_highlightNote->setText(text);
    }
}

// The buttons come in the order they were made, row by row, with up before down. Labels and boxes
// are passed over by the cast.
void FieldsSection::appendTabOrder(std::vector<QWidget*>& chain) const {
    for (QWidget* w : m_editor->findChildren<QWidget*>()) {
        if (qobject_cast<QAbstractButton*>(w)) chain.push_back(w);
    }
}

}  // namespace stintbar::views
