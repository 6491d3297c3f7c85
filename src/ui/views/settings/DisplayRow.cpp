// A display row's layout and its box, outlined in the accent when chosen.
#include "ui/views/settings/DisplayRow.h"

#include <QHBoxLayout>
#include <QPainter>

#include "ui/views/widgets/CheckedState.h"
#include "ui/views/Theme.h"
#include "ui/views/settings/DisplayOption.h"
#include "ui/views/settings/SegmentedChoice.h"

namespace stintbar::views {

// Joins an option and, where given, an edge choice in one row and paints the box around them. The
// option's checked state is the only record of being chosen: setChosen() writes it and
// paintEvent() reads it back. Both widgets become the row's children, so deleting the row deletes
// them.
DisplayRow::DisplayRow(DisplayOption* option, SegmentedChoice* edge,
                       std::optional<std::string> name, QWidget* parent)
    : QWidget(parent), m_option(option), m_edge(edge), m_name(std::move(name)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(11, 8, 11, 8);
    row->setSpacing(10);
    option->setParent(this);
    row->addWidget(option, 1);
    if (edge) {
        edge->setParent(this);
        row->addWidget(edge, 0, Qt::AlignVCenter);
    }
}

void DisplayRow::setChosen(bool chosen) {
    showChecked(m_option, chosen);
    // The outline and background belong to the row, so it needs a repaint of its own.
    update();
}

void DisplayRow::setColors(const Theme& t) {
    m_accent = t.accentInk;
    m_border = t.border;
    m_chosenBackground = t.surface2;
    m_radius = t.radiusSm;
    m_option->accent = t.accentInk;
    m_option->off = t.border2;
    QPalette p = m_option->subtitle()->palette();
    p.setColor(QPalette::WindowText, t.text3);
    m_option->subtitle()->setPalette(p);
    update();
}

void DisplayRow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool chosen = m_option->isChecked();
    p.setPen(QPen(chosen ? m_accent : m_border, 1));
    p.setBrush(chosen ? QBrush(m_chosenBackground) : QBrush(Qt::NoBrush));
    // A 1 px pen is centred on its path; the half-pixel inset keeps the whole stroke inside, e.g.
    // 0 to 300 in a row 300 px wide.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_radius, m_radius);
}

}  // namespace stintbar::views
