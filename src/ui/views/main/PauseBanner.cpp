// The pause banner.
#include "ui/views/main/PauseBanner.h"

#include <QHBoxLayout>
#include <QPropertyAnimation>

#include "ui/views/main/MainParts.h"
#include "ui/views/widgets/FixedTextLabel.h"
#include "ui/views/widgets/TrackingControls.h"
#include "ui/views/widgets/TrackingStatus.h"

namespace stintbar::views {

PauseBanner::PauseBanner(store::Store& store, const core::Clock& clock, const Theme& theme,
                         QWidget* parent)
    : QWidget(parent), m_clock(clock), m_theme(&theme) {
    setObjectName(QStringLiteral("pauseBanner"));
    setAttribute(Qt::WA_StyledBackground);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(13, 10, 13, 10);
    row->setSpacing(8);

    QFont mark = monoFont(13, QFont::Bold);
    mark.setLetterSpacing(QFont::AbsoluteSpacing, -0.5);
    m_mark = plainLabel(QStringLiteral("pauseMark"), QStringLiteral("❚❚"), mark, this);
    m_label = plainLabel(QStringLiteral("pauseLabel"), {}, bodyFont(12, QFont::DemiBold), this);
    row->addWidget(m_mark);
    row->addWidget(m_label);

    m_snooze = new QWidget(this);
    m_snooze->setObjectName(QStringLiteral("snoozeInfo"));
    auto* snoozeRow = new QHBoxLayout(m_snooze);
    snoozeRow->setContentsMargins(0, 0, 0, 0);
    snoozeRow->setSpacing(0);
    snoozeRow->addWidget(plainLabel(QStringLiteral("snoozeText"),
                                    QStringLiteral("upozornění odloženo · zbývá "), bodyFont(11),
                                    m_snooze));
    // Counts down every second: it repaints, and lays the banner out again only for a new digit.
    m_countdown = new FixedTextLabel(QStringLiteral("snoozeCountdown"), monoFont(11), m_snooze,
                                     FixedTextLabel::Fit::SizeHint);
    snoozeRow->addWidget(m_countdown);
    row->addWidget(m_snooze);
    row->addStretch(1);

    row->addWidget(plainLabel(QStringLiteral("snoozeHint"), QStringLiteral("odložit upozornění"),
                              bodyFont(10.5), this));
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(5);
    for (int minutes : SnoozeChoices) {
        auto* b = new SnoozeButton(store, minutes, theme, 11, QMargins(10, 5, 10, 5), this);
        m_buttons.push_back(b);
        buttons->addWidget(b);
    }
    row->addLayout(buttons);
}

void PauseBanner::render(const core::TrackerState& state) {
    const TrackingStatus status = trackingStatus(state, *m_theme);
    setTextIfChanged(m_label, status.label);
    const auto countdown = snoozeCountdown(state.snoozeUntil, m_clock.nowMs());
    m_snooze->setVisible(countdown.has_value());
    if (countdown) m_countdown->setFixedText(*countdown);
}

void PauseBanner::setTheme(const Theme& theme) {
    // No widget is touched here; the next render passes the new theme to trackingStatus.
    m_theme = &theme;
}

}  // namespace stintbar::views
