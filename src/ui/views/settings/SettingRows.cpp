// The settings card's rows and labels.
#include "ui/views/settings/SettingRows.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "ui/views/widgets/SectionHead.h"
#include "ui/views/Theme.h"
#include "ui/views/widgets/Labels.h"

namespace stintbar::views {

QLabel* SettingRows::label(const QString& text, QFont font, QWidget* parent, const char* name) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setTextFormat(Qt::PlainText);
    l->setFont(font);
    return l;
}

QLabel* SettingRows::sectionHead(const QString& text, QWidget* section) {
    QLabel* head = label(text, QFont(), section, "sectionLabel");
    m_sectionLabels.push_back(head);
    return head;
}

QLabel* SettingRows::explanation(const QString& text, QWidget* parent) {
    QLabel* note = label(text, bodyFont(10.5), parent, "settingExplanation");
    note->setWordWrap(true);
    m_explanations.push_back(note);
    return note;
}

QWidget* SettingRows::row(const QString& name, const QString& explanation, QWidget* control) {
    auto* row = new QWidget(m_body);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(10);
    auto* text = new QVBoxLayout;
    text->setSpacing(2);
    QLabel* title = label(name, bodyFont(12.5, QFont::DemiBold), row, "settingName");
    m_names.push_back(title);
    text->addWidget(title);
    if (!explanation.isEmpty()) text->addWidget(this->explanation(explanation, row));
    line->addLayout(text, 1);
    control->setParent(row);
    line->addWidget(control, 0, Qt::AlignVCenter);
    return row;
}

QLineEdit* SettingRows::numberField(const char* objectName, const QString& name,
                                    const QString& unit, QWidget** row,
                                    const QString& explanation) {
    auto* box = new QWidget;
    auto* line = new QHBoxLayout(box);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(6);
    auto* field = new QLineEdit(box);
    field->setObjectName(QString::fromLatin1(objectName));
    field->setFixedWidth(64);
    field->setFont(monoFont(13));
    field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    field->setAccessibleName(name);
    field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    QLabel* unitLabel = label(unit, bodyFont(11.5), box, "settingUnit");
    unitLabel->setFixedWidth(28);
    m_units.push_back(unitLabel);
    line->addWidget(field);
    line->addWidget(unitLabel);
    *row = this->row(name, explanation, box);
    return field;
}

void SettingRows::setTheme(const Theme& t) {
    for (QLabel* l : m_names) setTextColor(l, t.text);
    for (QLabel* l : m_explanations) setTextColor(l, t.text3);
    for (QLabel* l : m_units) setTextColor(l, t.text2);
    for (QLabel* l : m_sectionLabels) styleSectionLabel(l, t);
}

}  // namespace stintbar::views
