// The field sections' lists.
#include "ui/views/settings/FieldsSection.h"

#include <QAbstractButton>
#include <QLabel>
#include <QVBoxLayout>

#include "ui/views/settings/FieldListEditor.h"
#include "ui/views/settings/SettingRows.h"

namespace stintbar::views {

FieldsSection::FieldsSection(Where where, ViewContext context, SettingRows& rows,
                             const Theme& theme, QWidget* parent)
    : QWidget(parent), m_where(where), m_context(context) {
    const bool app = where == Where::App;
    const auto& s = context.settings.currentSettings();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(9);
    column->addWidget(rows.sectionHead(
        app ? QStringLiteral("Co zobrazit v aplikaci (panel, hlavní okno, přidávání)")
            : QStringLiteral("Co zobrazit ve stripu (miniaturní okno)"),
        this));
    const char* key = app ? "appFields" : "stripFields";
    m_editor = new FieldListEditor(
        app ? s.appFields : s.stripFields,
        [this, key](const FieldListEditor::Fields& fields) {
            m_context.settings.updateSettings(nlohmann::json{{key, settings::toJson(fields)}});
        },
        app, theme, this);
    m_editor->setObjectName(QString::fromLatin1(key));
    column->addWidget(m_editor);
    if (app) {
        column->addSpacing(8 - 9);
        m_highlightNote = rows.explanation(QString(), this);
        m_highlightNote->setObjectName(QStringLiteral("highlightNote"));
        column->addWidget(m_highlightNote);
    }
}

void FieldsSection::render(const settings::AppSettings& s) {
    m_editor->setFields(m_where == Where::App ? s.appFields : s.stripFields);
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

void FieldsSection::appendTabOrder(std::vector<QWidget*>& chain) const {
    for (QWidget* w : m_editor->findChildren<QWidget*>()) {
        if (qobject_cast<QAbstractButton*>(w)) chain.push_back(w);
    }
}

}  // namespace stintbar::views
