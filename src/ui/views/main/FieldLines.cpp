// The field lines of the main window's rows and archive entries.
#include "ui/views/main/FieldLines.h"

#include <algorithm>

#include <QVBoxLayout>

#include "ui/views/Theme.h"
#include "ui/views/widgets/ElidedLabel.h"
#include "ui/views/widgets/Labels.h"

namespace stintbar::views {

// Keeps a column of eliding labels in step with a list of texts. setTexts drops or adds labels at
// the end and then writes each text, while setTheme colours the labels by position. The theme is
// kept by pointer, so it must outlive the widget.
FieldLines::FieldLines(const QString& lineName, std::array<double, 3> sizes, const Theme& theme,
                       QWidget* parent)
    : QWidget(parent), m_lineName(lineName), m_sizes(sizes), m_theme(&theme) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void FieldLines::setTexts(const std::vector<std::string>& texts) {
    while (m_lines.size() > texts.size()) {
        delete m_lines.back();
        m_lines.pop_back();
    }
    const bool added = m_lines.size() < texts.size();
    while (m_lines.size() < texts.size()) {
        // Lines past the third share its size: indexes 0, 1, 2 and 3 give ranks 0, 1, 2 and 2.
        const std::size_t rank = std::min<std::size_t>(m_lines.size(), 2);
        auto* line = new ElidedLabel(
            m_lineName, bodyFont(m_sizes[rank], rank == 0 ? QFont::DemiBold : QFont::Normal), this);
        layout()->addWidget(line);
        m_lines.push_back(line);
    }
    // Only labels just made lack their colour, so a call that merely changes texts skips the
    // recolouring.
    if (added) setTheme(*m_theme);
    for (std::size_t i = 0; i < texts.size(); ++i)
        m_lines[i]->setFullText(QString::fromStdString(texts[i]));
}

void FieldLines::setTheme(const Theme& theme) {
    m_theme = &theme;
    const QColor colors[] = {theme.text, theme.text2, theme.text3};
    for (std::size_t i = 0; i < m_lines.size(); ++i)
        setTextColor(m_lines[i], colors[std::min<std::size_t>(i, 2)]);
}

}  // namespace stintbar::views
