// The summary line's two arrangements.
#include "ui/views/main/SummaryRow.h"

#include <QBoxLayout>
#include <QResizeEvent>

namespace stintbar::views {

// Holds two given widgets in one box with a stretch between them, side by side while both fit and
// stacked when they do not. Each resize weighs the new width against their size hints and turns
// the box.
SummaryRow::SummaryRow(QWidget* left, QWidget* right, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("summary"));
    m_box = new QBoxLayout(QBoxLayout::LeftToRight, this);
    m_box->setContentsMargins(0, 0, 0, 0);
    m_box->setSpacing(18);
    m_box->addWidget(left, 0, Qt::AlignBottom | Qt::AlignLeft);
    m_box->addStretch(1);
    m_box->addWidget(right, 0, Qt::AlignBottom | Qt::AlignRight);
    m_left = left;
    m_right = right;
}

void SummaryRow::resizeEvent(QResizeEvent* event) {
    const int needed = m_left->sizeHint().width() + m_box->spacing() + m_right->sizeHint().width();
    // With hints of 200 and 150 and a spacing of 18, a width of 368 keeps one line and 367 stacks.
    const auto direction =
        event->size().width() < needed ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight;
    if (m_box->direction() != direction) m_box->setDirection(direction);
    QWidget::resizeEvent(event);
}

}  // namespace stintbar::views
