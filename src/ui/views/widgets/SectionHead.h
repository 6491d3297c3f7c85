// The head of a section: a small upper-case label and a hairline to the right edge.
#pragma once

#include <QLabel>
#include <QWidget>

#include "ui/views/Themed.h"

class QHBoxLayout;

namespace stintbar::views {

// The section label's look, also used for labels that stand alone: 10 px, weight 600, letter
// spacing .08em, upper case.
QFont sectionLabelFont();
// A label in that look and in --text3; call again with the other theme to switch.
void styleSectionLabel(QLabel* label, const Theme& theme);

class SectionHead : public QWidget, public Themed {
public:
    SectionHead(const QString& title, const Theme& theme, QWidget* parent = nullptr);
    void setTheme(const Theme& theme) override;
    // Puts a widget after the hairline (a refresh button, for example).
    void addTrailing(QWidget* widget);
    QLabel* label() const { return m_label; }

private:
    QLabel* m_label;
    QWidget* m_divider;
    QHBoxLayout* m_row;
};

}  // namespace stintbar::views
