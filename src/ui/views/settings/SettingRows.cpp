// The settings card's rows and labels.
#include "ui/views/settings/SettingRows.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "ui/views/widgets/SectionHead.h"
#include "ui/views/Theme.h"
#include "ui/views/widgets/Labels.h"

namespace stintbar::views {

// Builds the labels and rows of the settings card and colours them by role. Text goes through
// label(), which sets a font but no colour; sectionHead, explanation and row record what they made
// in the list for its role. setTheme walks those lists, so a label made after the last call gets
// its colour from the next one. label() itself records nothing, which leaves the colour of such a
// label to its caller.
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
    // The parameter hides the method of the same name, hence the explicit this. An empty text adds
    // no label, so no gap is left under the name.
    if (!explanation.isEmpty()) text->addWidget(this->explanation(explanation, row));
    line->addLayout(text, 1);
    control->setParent(row);
    line->addWidget(control, 0, Qt::AlignVCenter);
    return row;
}

void SettingRows::setTheme(const Theme& t) {
    for (QLabel* l : m_names) setTextColor(l, t.text);
    for (QLabel* l : m_explanations) setTextColor(l, t.text3);
    for (QLabel* l : m_sectionLabels) styleSectionLabel(l, t);
}

}  // namespace stintbar::views
