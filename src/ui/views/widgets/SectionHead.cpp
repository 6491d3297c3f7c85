// The section head and the section label style.
#include "ui/views/widgets/SectionHead.h"

#include <QHBoxLayout>

#include "ui/views/widgets/Labels.h"

namespace stintbar::views {

QFont sectionLabelFont() {
    QFont f = bodyFont(10, QFont::DemiBold);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.08 * 10);
    f.setCapitalization(QFont::AllUppercase);
    return f;
}

void styleSectionLabel(QLabel* label, const Theme& theme) {
    label->setFont(sectionLabelFont());
    setTextColor(label, theme.text3);
}

SectionHead::SectionHead(const QString& title, const Theme& theme, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("sectionHead"));
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(8);
    m_label = new QLabel(title, this);
    m_label->setObjectName(QStringLiteral("sectionLabel"));
    m_label->setTextFormat(Qt::PlainText);
    m_divider = new QWidget(this);
    m_divider->setObjectName(QStringLiteral("sectionDivider"));
    // A hairline in the palette's window colour: a sheet for a colour alone would put the
    // style sheet machinery behind this widget.
    m_divider->setAutoFillBackground(true);
    m_divider->setFixedHeight(1);
    m_divider->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_row->addWidget(m_label);
    m_row->addWidget(m_divider, 1, Qt::AlignVCenter);
    setTheme(theme);
}

void SectionHead::setTheme(const Theme& theme) {
    styleSectionLabel(m_label, theme);
    QPalette p = m_divider->palette();
    p.setColor(QPalette::Window, theme.border);
    m_divider->setPalette(p);
}

void SectionHead::addTrailing(QWidget* widget) {
    m_row->addWidget(widget, 0, Qt::AlignVCenter);
}

}  // namespace stintbar::views
