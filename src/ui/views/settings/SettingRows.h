// The settings card's labelled rows: a name, an explanation under it and the control at the
// right; section heads and notes. It keeps the labels it made, so that a
// theme change colours them all.
#pragma once

#include <vector>

#include <QFont>
#include <QString>

class QLabel;
class QWidget;

namespace stintbar::views {

class Theme;

class SettingRows {
public:
    // Rows are made in `body` and join their section when laid out.
    explicit SettingRows(QWidget* body) : m_body(body) {}

    static QLabel* label(const QString& text, QFont font, QWidget* parent,
                         const char* name = "settingLabel");
    // A section's head in the section label's looks.
    QLabel* sectionHead(const QString& text, QWidget* section);
    // A 10.5 px note in the explanations' colour, wrapped.
    QLabel* explanation(const QString& text, QWidget* parent);
    QWidget* row(const QString& name, const QString& explanation, QWidget* control);

    void setTheme(const Theme& t);

private:
    QWidget* m_body;
    std::vector<QLabel*> m_names;         // 12.5 px setting names, in --text
    std::vector<QLabel*> m_explanations;  // 10.5 px, in --text3
    std::vector<QLabel*> m_sectionLabels;
};

}  // namespace stintbar::views
