// The idle and away banners: one layout in two colours, following the store in place.
#include "ui/views/review/PresenceBanner.h"

#include <algorithm>
#include <cmath>

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSlider>

#include "ui/core/DateKeys.h"
#include "ui/core/Formats.h"
#include "ui/core/Selectors.h"
#include "ui/core/Shares.h"
#include "ui/views/Contrast.h"
#include "ui/views/review/DayAmountsEditor.h"
#include "ui/views/review/LineIconButton.h"
#include "ui/views/widgets/Dot.h"
#include "ui/views/widgets/Labels.h"
#include "ui/views/widgets/TimeSlider.h"

namespace stintbar::views {

namespace {
// Presents pending idle or away time with a share slider, an apply and a dismiss button, and an
// editor for single days. Store notifications and slider moves both lead to render(), which
// recomputes m_total, the offered amount and the day badge, and shows or hides the banner. The
// buttons only send commands to the store and leave the display to render(). Separately, a resize
// runs wrap(), which spreads the three groups over one to three lines, and then puts the badge
// back at its button.
const QColor kIdleButtonText(0x1a, 0x0c, 0x00);
constexpr int kGap = 14;
constexpr int kBelow = 14;
constexpr int kDotPx = 8;
constexpr int kBadgeOutside = 5;
const QString kDaysTooltip = QStringLiteral("Rozdělení po dnech — upravit nebo smazat");
const QString kEditorHint = QStringLiteral("uprav nebo smaž čas u jednotlivých dní");

QColor withAlpha(QColor c, double alpha) {
    c.setAlphaF(static_cast<float>(alpha));
    return c;
}

// Returns the container and hands its row layout out through the last parameter. The margins are
// zero, so the container's size hint is just its contents and spacing, which is what wrap() adds
// up.
QWidget* group(QWidget* parent, int spacing, QHBoxLayout** layout) {
    auto* w = new QWidget(parent);
    *layout = new QHBoxLayout(w);
    (*layout)->setContentsMargins(0, 0, 0, 0);
    (*layout)->setSpacing(spacing);
    return w;
}
}  // namespace

PresenceBanner::PresenceBanner(Kind kind, ViewContext context, const Theme& theme, QWidget* parent)
    : QWidget(parent), m_kind(kind), m_context(context), m_theme(&theme) {
    const bool idle = kind == Kind::Idle;
    setObjectName(idle ? QStringLiteral("idleBanner") : QStringLiteral("awayBanner"));
    m_grid = new QGridLayout(this);
    // The banner wraps rather than insisting on one line: its least width is its widest group's
    // (see minimumSizeHint), not the width of all three side by side.
    m_grid->setSizeConstraint(QLayout::SetNoConstraint);
    // The bottom margin is 10 + 14 = 24: paintEvent() leaves the lowest 14 px unpainted, so the
    // gap to whatever follows belongs to the banner and goes away with it.
    m_grid->setContentsMargins(13, 10, 13, 10 + kBelow);
    m_grid->setHorizontalSpacing(kGap);
    m_grid->setVerticalSpacing(kGap);

    // What: the dot, the kind with its total, what it means.
    QHBoxLayout* left = nullptr;
    m_left = group(this, 8, &left);
    m_dot = new Dot(kDotPx, m_left);
    m_dot->setObjectName(QStringLiteral("reviewDot"));
    left->addWidget(m_dot, 0, Qt::AlignVCenter);
    QHBoxLayout* titleRow = nullptr;
    auto* title = group(m_left, 4, &titleRow);
    m_title = plainLabel(QStringLiteral("reviewTitle"),
                         idle ? QStringLiteral("Nečinnost") : QStringLiteral("Mimo PC"),
                         bodyFont(12, QFont::DemiBold), title);
    m_totalLabel =
        plainLabel(QStringLiteral("reviewTotal"), QString(), monoFont(12, QFont::DemiBold), title);
    titleRow->addWidget(m_title);
    titleRow->addWidget(m_totalLabel);
    left->addWidget(title);
    m_note = plainLabel(QStringLiteral("reviewNote"),
                        idle ? QStringLiteral("bez myši a klávesnice")
                             : QStringLiteral("zamčeno / odpojeno · čas se nezapočítal"),
                        bodyFont(11), m_left);
    left->addWidget(m_note);

    // How much: the share slider and the amount that it offers.
    QHBoxLayout* middle = nullptr;
    m_middle = group(this, 8, &middle);
    // The same constant that wrap() and minimumSizeHint() count with, so the slider group is not
    // squeezed below the width they assume.
    m_middle->setMinimumWidth(kMiddleMinWidth);
    m_sliderLabel = plainLabel(QStringLiteral("reviewShareLabel"),
                               idle ? QStringLiteral("odečíst") : QStringLiteral("přidat"),
                               bodyFont(10.5), m_middle);
    // A share in per cent, read aloud as the time it offers.
    auto* slider = new TimeSlider(m_middle);
    // Reads m_total at each call, so the spoken time follows the store even when the share stays
    // the same.
    slider->setSecondsOf([this](int share) { return core::percentOf(m_total, share); });
    m_slider = slider;
    m_slider->setObjectName(QStringLiteral("reviewShare"));
    m_slider->setRange(0, 100);
    // Starts at the whole amount. The handler is connected further down, so this does not call
    // render() on a half-built banner.
    m_slider->setValue(100);
    m_slider->setSingleStep(1);
    m_slider->setPageStep(10);
    m_slider->setFixedHeight(kSliderHandlePx);
    m_slider->setAccessibleName(idle ? QStringLiteral("Odečíst z nečinnosti")
                                     : QStringLiteral("Přidat z nepřítomnosti"));
    m_amount = plainLabel(QStringLiteral("reviewAmount"), QString(), monoFont(11), m_middle);
    m_amount->setFixedWidth(60);
    m_amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    middle->addWidget(m_sliderLabel);
    middle->addWidget(m_slider, 1);
    middle->addWidget(m_amount);

    // The decisions.
    QHBoxLayout* buttons = nullptr;
    m_buttons = group(this, 6, &buttons);
    m_daysButton = new LineIconButton(LineIconButton::Icon::Calendar, 15, kDaysTooltip, m_buttons);
    m_daysButton->setObjectName(QStringLiteral("reviewDaysButton"));
    m_daysButton->setFixedSize(32, 28);
    // The layout can move the button without the banner itself being resized, and the badge has to
    // follow.
    m_daysButton->installEventFilter(this);
    m_apply =
        new QPushButton(idle ? QStringLiteral("Odečíst vše") : QStringLiteral("Přidat"), m_buttons);
    m_apply->setObjectName(QStringLiteral("reviewApply"));
    m_dismiss = new QPushButton(idle ? QStringLiteral("Ponechat") : QStringLiteral("Nezapočítat"),
                                m_buttons);
    m_dismiss->setObjectName(QStringLiteral("reviewDismiss"));
    for (QPushButton* b : {m_apply, m_dismiss}) {
        b->setFont(bodyFont(11, QFont::DemiBold));
        b->setCursor(Qt::PointingHandCursor);
    }
    buttons->addWidget(m_daysButton);
    buttons->addWidget(m_apply);
    buttons->addWidget(m_dismiss);

    // The count of days at the calendar button's corner, 5 px outside it: a child of the banner,
    // so that the button does not clip it.
    m_badge =
        plainLabel(QStringLiteral("reviewDaysBadge"), QString(), bodyFont(9, QFont::Bold), this);
    m_badge->setAlignment(Qt::AlignCenter);
    m_badge->setMinimumSize(14, 14);
    m_badge->hide();

    // Starts on one line; wrap() later reads the present arrangement back from these grid cells.
    m_grid->addWidget(m_left, 0, 0);
    m_grid->addWidget(m_middle, 0, 1);
    m_grid->addWidget(m_buttons, 0, 2);
    m_grid->setColumnStretch(1, 1);

    connect(m_slider, &QSlider::valueChanged, this, [this] { render(); });
    connect(m_daysButton, &QPushButton::clicked, this, [this] { openEditor(); });
    connect(m_apply, &QPushButton::clicked, this, [this] { apply(); });
    connect(m_dismiss, &QPushButton::clicked, this, [this] { dismiss(); });
    m_subscription = context.store.subscribeState([this](const core::TrackerState&) { render(); });

    // Only the idle dot pulses; for away time m_pulse is left unset.
    if (idle) {
        m_pulse = std::make_unique<OpacityLoop>(m_dot, kPulseMs, OpacityLoop::kPulseFrom,
                                                OpacityLoop::kPulseMid);
        m_pulse->setOn(true);
    }
    setTheme(theme);
    render();
}

PresenceBanner::~PresenceBanner() = default;

QColor PresenceBanner::color() const {
    return m_kind == Kind::Idle ? m_theme->idle : m_theme->away;
}

int PresenceBanner::share() const {
    return m_slider->value();
}

// Both the amount label and apply() use this value, so what is sent to the store is what the label
// shows.
double PresenceBanner::offered() const {
    return core::percentOf(m_total, share());
}

// Builds the days for the badge and the editor. The result is a copy, so adding the running period
// leaves the store's state alone.
core::DayMap PresenceBanner::editableDays() const {
    const core::TrackerState& s = m_context.store.currentState();
    if (m_kind == Kind::Away) return s.awayDays;
    // The running idle period belongs to today until it is folded in.
    core::DayMap days = s.idleDays;
    // With 600 s stored for today and 120 s running, today becomes 720 s; if today has no entry
    // yet, it starts from 0 and becomes 120 s.
    if (s.idleLive > 0) days[m_context.host.clock().today()] += s.idleLive;
    return days;
}

// Brings the whole banner in line with the store and the slider. It reads the current state
// itself, so it can be called from anywhere without arguments.
void PresenceBanner::render() {
    const core::TrackerState& s = m_context.store.currentState();
    m_total = m_kind == Kind::Idle ? core::pendingIdleTotal(s) : core::pendingAwayTotal(s);
    // Written as a negation so that a NaN total hides the banner as well as zero or a negative
    // one.
    if (!(m_total > 0)) {
        // Gone from the screen: the next period starts from the whole amount again (hideEvent).
        setVisible(false);
        return;
    }
    m_totalLabel->setText(QString::fromStdString(core::formatClock(m_total)));
    // The slider does not move when only the total changes, so its spoken time has to be renewed
    // by hand. The cast holds because the constructor made it a TimeSlider.
    static_cast<TimeSlider*>(m_slider)->refreshSpoken();
    m_amount->setText((m_kind == Kind::Idle ? QStringLiteral("−") : QStringLiteral("+")) +
                      QString::fromStdString(core::formatClock(offered())));
    const core::DayMap days = editableDays();
    // Days at zero do not count: amounts of 600, 0 and 300 give 2.
    const auto count =
        std::count_if(days.begin(), days.end(), [](const auto& day) { return day.second > 0; });
    m_badge->setText(QString::number(count));
    // A single day needs no badge, so it appears from 2 on.
    m_badge->setVisible(count > 1);
    m_daysButton->setAccessibleDescription(count > 1 ? QString::fromStdString(core::dayCount(count))
                                                     : QString());
    setVisible(true);
    // The badge's width depends on the number in it, so a new count needs a new position.
    placeBadge();
}

// Resets the share only if nothing is pending any more. Hiding for another reason, such as the
// window closing, leaves the user's chosen share as it was.
void PresenceBanner::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (!(m_total > 0)) {
        // Without the blocker the reset would send valueChanged and run render() again in the
        // middle of hiding.
        const QSignalBlocker quiet(m_slider);
        m_slider->setValue(100);
    }
}

// Measures the badge and pins it to the top right corner of the calendar button.
void PresenceBanner::placeBadge() {
    if (m_badge->isHidden()) return;
    m_badge->adjustSize();
    // The button lives in the m_buttons group while the badge is a child of the banner, so the
    // position has to be mapped into the banner's coordinates.
    const QRect button(m_daysButton->mapTo(this, QPoint(0, 0)), m_daysButton->size());
    // QRect::right() is the last pixel inside, hence the + 1. A button at x 400 and 32 wide ends
    // at 432; a badge 14 wide goes to 432 + 5 - 14 = 423 and ends 5 px beyond the button.
    m_badge->move(button.right() + 1 + kBadgeOutside - m_badge->width(),
                  button.top() - kBadgeOutside);
    m_badge->raise();
}

// Only listens: the event is passed on, so the button handles its own moves and resizes as usual.
bool PresenceBanner::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_daysButton &&
        (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        placeBadge();
    return QWidget::eventFilter(watched, event);
}

void PresenceBanner::wrap() {
    // Like a wrapping row: the decisions go to a line of their own when the three groups do not
    // fit side by side, and the slider too when even the first two do not.
    const QMargins m = m_grid->contentsMargins();
    const int available = width() - m.left() - m.right();
    const int left = m_left->sizeHint().width();
    const int buttons = m_buttons->sizeHint().width();
    int lines = 1;
    // Say the left group needs 200, the middle 150 and the buttons 180: one line takes 200 + 14 +
    // 150 + 14 + 180 = 558 and the first two groups take 364. An available width of 600 then gives
    // one line, 400 gives two and 300 gives three.
    if (left + kGap + kMiddleMinWidth + kGap + buttons > available)
        lines = left + kGap + kMiddleMinWidth > available ? 3 : 2;
    int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
    m_grid->getItemPosition(m_grid->indexOf(m_middle), &row, &column, &rowSpan, &columnSpan);
    const int middleRow = row;
    m_grid->getItemPosition(m_grid->indexOf(m_buttons), &row, &column, &rowSpan, &columnSpan);
    // The grid itself is the record of the arrangement: buttons in row 0 mean one line, otherwise
    // the middle group in row 0 means two, and anything else three.
    const int was = row == 0 ? 1 : (middleRow == 0 ? 2 : 3);
    // Most resizes do not change the number of lines; leaving here spares the layout a needless
    // rebuild.
    if (was == lines) return;
    // Takes the groups out of the grid only; they remain children of the banner and are added
    // again below. Both must be out first, or a group would sit in two cells.
    m_grid->removeWidget(m_middle);
    m_grid->removeWidget(m_buttons);
    // Column stretch outlives the widgets, so the value set for the previous arrangement is
    // cleared before a new one is chosen.
    m_grid->setColumnStretch(1, 0);
    m_grid->setColumnStretch(2, 0);
    switch (lines) {
        case 1:
            m_grid->addWidget(m_middle, 0, 1);
            m_grid->addWidget(m_buttons, 0, 2);
            m_grid->setColumnStretch(1, 1);
            break;
        case 2:
            m_grid->addWidget(m_middle, 0, 1);
            m_grid->addWidget(m_buttons, 1, 0, 1, 2, Qt::AlignLeft);
            m_grid->setColumnStretch(1, 1);
            break;
        default:
            m_grid->addWidget(m_middle, 1, 0, 1, 3);
            m_grid->addWidget(m_buttons, 2, 0, 1, 3, Qt::AlignLeft);
            // Here the first column holds just the left group, so the last column takes the spare
            // width instead of spreading it between them.
            m_grid->setColumnStretch(2, 1);
            break;
    }
}

// Lets the window become narrow enough for wrap() to act. With groups of 200, 150 and 180 the
// least width is 200 + 13 + 13 = 226; the height is that of the present arrangement.
QSize PresenceBanner::minimumSizeHint() const {
    const QMargins m = m_grid->contentsMargins();
    const int widest = std::max(
        {m_left->minimumSizeHint().width(), kMiddleMinWidth, m_buttons->minimumSizeHint().width()});
    return {widest + m.left() + m.right(), m_grid->minimumSize().height()};
}

void PresenceBanner::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Goes before placeBadge(), since wrapping can send the calendar button to another line.
    wrap();
    placeBadge();
}

void PresenceBanner::paintEvent(QPaintEvent*) {
    const QColor base = color();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(withAlpha(base, 0.32), 1));
    p.setBrush(withAlpha(base, 0.1));
    // The half pixel puts the 1 px border on whole pixels. In a banner 80 px high the box runs
    // from 0.5 to 65.5, above the empty 14 px.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5 - kBelow);
    p.drawRoundedRect(box, m_theme->radiusSm, m_theme->radiusSm);
}

void PresenceBanner::setTheme(const Theme& theme) {
    // Must be set before color() is called, which reads the theme through this pointer. Only the
    // pointer is kept, so the theme has to outlive its use here.
    m_theme = &theme;
    const QColor c = color();
    m_dot->setColor(c);
    setTextColor(m_title, theme.text);
    setTextColor(m_totalLabel, c);
    setTextColor(m_note, theme.text3);
    setTextColor(m_sliderLabel, theme.text3);
    setTextColor(m_amount, c);
    m_daysButton->setIconColor(theme.text2);
    styleSlider(m_slider, theme);
    m_daysButton->setStyleSheet(
        QStringLiteral("QPushButton { border: 1px solid %1; background: transparent;"
                       " border-radius: %2px; }")
            .arg(css(theme.border2))
            .arg(theme.radiusSm));
    // Chosen once for the badge and the apply button, as both are filled with the banner's colour.
    const QColor onColor = readableOn(c, {kIdleButtonText, QColor(Qt::white)});
    m_badge->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; padding: 0 3px;"
                                          " border-radius: 7px; }")
                               .arg(css(c), css(onColor)));
    m_apply->setStyleSheet(QStringLiteral("QPushButton { border: none; background: %1; color: %2;"
                                          " padding: 6px 11px; border-radius: %3px; }")
                               .arg(css(c), css(onColor))
                               .arg(theme.radiusSm));
    m_dismiss->setStyleSheet(
        QStringLiteral("QPushButton { border: 1px solid %1; background: transparent; color: %2;"
                       " padding: 6px 11px; border-radius: %3px; }")
            .arg(css(theme.border2), css(theme.text2))
            .arg(theme.radiusSm));
    update();
}

// Opens the editor over the whole window, or returns the one already open. The editor works on the
// days as they are now; later changes in the store do not reach its copy.
DayAmountsEditor* PresenceBanner::openEditor() {
    if (m_editor) return m_editor;
    const bool idle = m_kind == Kind::Idle;
    DayAmountsEditor::Options o;
    o.title = idle ? QStringLiteral("Nečinnost po dnech") : QStringLiteral("Mimo PC po dnech");
    o.hint = kEditorHint;
    o.color = color();
    o.days = editableDays();
    o.today = m_context.host.clock().today();
    m_editor = new DayAmountsEditor(
        std::move(o), [this](const core::DayMap& days) { confirmDays(days); }, {}, *m_theme,
        window());
    return m_editor;
}

// Sends the offered part of the total to the store. Nothing on the banner changes here; that waits
// for the store's notification.
void PresenceBanner::apply() {
    if (m_kind == Kind::Idle)
        m_context.store.applyIdle(offered());
    else
        m_context.store.applyAway(offered());
}

void PresenceBanner::dismiss() {
    if (m_kind == Kind::Idle)
        m_context.store.dismissIdle();
    else
        m_context.store.dismissAway();
}

// Receives the editor's whole map, in which removed days are missing and lowered ones carry their
// new amounts.
void PresenceBanner::confirmDays(const core::DayMap& days) {
    if (m_kind == Kind::Idle)
        m_context.store.commitIdleDays(days);
    else
        m_context.store.commitAwayDays(days);
}

}  // namespace stintbar::views
