// A display option's layout, its radio mark and its elided name.
#include "ui/views/settings/DisplayOption.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "ui/views/widgets/CheckedState.h"
#include "ui/views/Theme.h"

namespace stintbar::views {

DisplayOption::DisplayOption(const QString& title, const QString& subtitle, double subtitlePx,
                             std::function<void()> onChoose, std::function<void(int)> onArrow,
                             QWidget* parent)
    : QRadioButton(parent),
      m_onChoose(std::move(onChoose)),
      m_onArrow(std::move(onArrow)),
      m_subtitleText(subtitle) {
    // Exclusive (with the list's button group): a radio button to assistive technology.
    setAutoExclusive(true);
    setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16 + 10, 0, 0, 0);
    auto* column = new QVBoxLayout;
    column->setSpacing(1);
    m_title = new QLabel(title, this);
    m_title->setObjectName(QStringLiteral("displayTitle"));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setFont(bodyFont(12.5, QFont::DemiBold));
    m_subtitle = new QLabel(subtitle, this);
    m_subtitle->setObjectName(QStringLiteral("displaySubtitle"));
    m_subtitle->setTextFormat(Qt::PlainText);
    m_subtitle->setFont(bodyFont(subtitlePx));
    m_subtitle->setWordWrap(subtitlePx > 10);
    m_subtitle->setMinimumWidth(0);
    // Any width, and as many lines as that width needs (a policy set after the word wrap
    // would drop its height-for-width).
    QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    policy.setHeightForWidth(m_subtitle->wordWrap());
    m_subtitle->setSizePolicy(policy);
    for (QLabel* l : {m_title, m_subtitle}) {
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
        column->addWidget(l);
    }
    row->addLayout(column, 1);
    setAccessibleName(title);
    setAccessibleDescription(subtitle);
    clickOnToggle(this);
}

QSize DisplayOption::sizeHint() const {
    return layout()->sizeHint();
}

QSize DisplayOption::minimumSizeHint() const {
    return layout()->minimumSize();
}

void DisplayOption::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The radio mark: a 16 px circle with a 2 px ring and, when on, an 8 px dot.
    const QRectF mark(1, (height() - 16) / 2.0 + 1, 14, 14);
    p.setPen(QPen(isChecked() ? accent : off, 2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(mark);
    if (isChecked()) {
        p.setPen(Qt::NoPen);
        p.setBrush(accent);
        p.drawEllipse(QRectF(mark.center() - QPointF(4, 4), QSizeF(8, 8)));
    }
}

void DisplayOption::resizeEvent(QResizeEvent* event) {
    QRadioButton::resizeEvent(event);
    // A display's name ends in an ellipsis when it does not fit; the layout has already
    // given the label its width.
    if (m_subtitle->wordWrap()) return;
    const QFontMetrics fm(m_subtitle->font());
    m_subtitle->setText(fm.elidedText(m_subtitleText, Qt::ElideRight, m_subtitle->width()));
}

void DisplayOption::keyPressEvent(QKeyEvent* event) {
    // In list order, whatever the rows' geometry: Qt's own walk of a group goes by position and
    // moves the focus only.
    const int key = event->key();
    const int step = key == Qt::Key_Down || key == Qt::Key_Right ? 1
                     : key == Qt::Key_Up || key == Qt::Key_Left  ? -1
                                                                 : 0;
    if (step != 0 && event->modifiers() == Qt::NoModifier && m_onArrow) {
        m_onArrow(step);
        return;
    }
    QRadioButton::keyPressEvent(event);
}

void DisplayOption::nextCheckState() {
    // The group calls this on the checked option to uncheck it when another is checked; and a
    // click on the chosen option asks for nothing new.
    if (isChecked()) return;
    if (m_onChoose) m_onChoose();
}

}  // namespace stintbar::views
