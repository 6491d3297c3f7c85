// The pending-review line of the panel.
#include "ui/views/panel/ReviewPendingLine.h"

#include <QHBoxLayout>

#include "ui/core/Formats.h"
#include "ui/core/Selectors.h"
#include "ui/store/Store.h"
#include "ui/views/widgets/Labels.h"
#include "ui/views/widgets/PaintedBox.h"

namespace stintbar::views {

namespace {
// Shows one line of text and a button while idle or away time waits for review, and takes itself
// out of the layout otherwise. Store notifications and theme changes both end in refresh(), which
// reads the totals, rebuilds the text and flips the visibility. The button only runs the callback
// given at construction.
QColor withAlpha(QColor c, double alpha) {
    c.setAlphaF(static_cast<float>(alpha));
    return c;
}
}  // namespace

ReviewPendingLine::ReviewPendingLine(store::Store& store, std::function<void()> openReview,
                                     const Theme& theme, QWidget* parent)
    : QWidget(parent), m_store(store), m_theme(&theme) {
    setObjectName(QStringLiteral("reviewPending"));
    auto* outer = new QHBoxLayout(this);
    // 10 px below belong to the line, like the other blocks of the card.
    outer->setContentsMargins(0, 0, 0, 10);
    m_box = new PaintedBox(this);
    outer->addWidget(m_box);
    auto* row = new QHBoxLayout(m_box);
    row->setContentsMargins(9, 5, 7, 5);
    row->setSpacing(8);
    m_text = new QLabel(m_box);
    m_text->setObjectName(QStringLiteral("reviewPendingText"));
    m_text->setTextFormat(Qt::RichText);
    m_text->setFont(bodyFont(10.5));
    m_open = new QPushButton(QStringLiteral("Zkontrolovat"), m_box);
    m_open->setObjectName(QStringLiteral("reviewPendingOpen"));
    m_open->setToolTip(QStringLiteral("Otevře hlavní okno s nečinností a časem mimo PC"));
    m_open->setFont(bodyFont(10, QFont::DemiBold));
    m_open->setCursor(Qt::PointingHandCursor);
    row->addWidget(m_text, 1);
    row->addWidget(m_open);
    connect(m_open, &QPushButton::clicked, this, [openReview = std::move(openReview)] {
        if (openReview) openReview();
    });
    m_subscription = m_store.subscribeState([this](const core::TrackerState&) { refresh(); });
    // An explicit hide keeps the parent's show from revealing the line. It must come before
    // setTheme(), whose refresh() may already find pending time and show it.
    setVisible(false);
    setTheme(theme);
}

void ReviewPendingLine::setTheme(const Theme& theme) {
    m_theme = &theme;
    m_box->setLook(withAlpha(theme.idle, 0.1), withAlpha(theme.idle, 0.32), theme.radiusSm);
    m_open->setStyleSheet(
        QStringLiteral("QPushButton { border: 1px solid %1; background: %2; color: %3;"
                       " padding: 3px 8px; border-radius: %4px; }")
            .arg(css(theme.border2), css(theme.surface2), css(theme.text2))
            .arg(theme.radiusSm));
    // The idle and text colours are written into the rich text itself, so a new theme needs the
    // text built again.
    refresh();
}

void ReviewPendingLine::refresh() {
    const core::TrackerState& s = m_store.currentState();
    const double idle = core::pendingIdleTotal(s);
    const double away = core::pendingAwayTotal(s);
    // Each total is tested alone: 0.4 s idle with 0.4 s away shows nothing, while 90 s idle with
    // 0.2 s away shows the idle part only.
    const bool pending = idle >= 0.5 || away >= 0.5;
    if (pending) {
        const Theme& t = *m_theme;
        QStringList parts;
        if (idle >= 0.5)
            parts << QStringLiteral("nečinnost <b style=\"color:%1\">%2</b>")
                         .arg(t.idle.name(), QString::fromStdString(core::formatClock(idle)));
        if (away >= 0.5)
            parts << QStringLiteral("mimo PC <b style=\"color:#4d7cff\">%1</b>")
                         .arg(QString::fromStdString(core::formatClock(away)));
        m_text->setText(QStringLiteral("<span style=\"color:%1\">Čeká na kontrolu: %2</span>")
                            .arg(t.text2.name(), parts.join(QStringLiteral(" · "))));
    }
    // isHidden() tells the line's own state even while the panel around it is closed; isVisible()
    // would then be false and shownChanged would fire on each refresh.
    if (pending == !isHidden()) return;
    setVisible(pending);
    emit shownChanged();
}

}  // namespace stintbar::views
