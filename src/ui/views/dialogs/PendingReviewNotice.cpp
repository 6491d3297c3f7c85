// The pending idle and away lines of the send and finish dialogs.
#include "ui/views/dialogs/PendingReviewNotice.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "ui/core/Formats.h"
#include "ui/store/Store.h"
#include "ui/views/widgets/Labels.h"
#include "ui/views/widgets/PaintedBox.h"

namespace stintbar::views {

namespace {

const QColor kAwayBlue(0x4d, 0x7c, 0xff);
const QColor kIdleButtonText(0x1a, 0x0c, 0x00);

// Takes the colour by value, so the theme's own colour stays opaque.
QColor withAlpha(QColor c, double alpha) {
    c.setAlphaF(static_cast<float>(alpha));
    return c;
}

QString clockText(double seconds) {
    return QString::fromStdString(core::formatClock(seconds));
}

}  // namespace

// Builds both lines hidden or shown by refresh() later. The subscription and setTheme() come last
// because both lead to refresh(), which writes to the boxes and labels created before them.
PendingReviewNotice::PendingReviewNotice(store::Store& store,
                                         std::function<std::set<core::DateKey>()> days,
                                         const Theme& theme, QWidget* parent)
    : QWidget(parent), m_store(store), m_days(std::move(days)), m_theme(&theme) {
    setObjectName(QStringLiteral("pendingReview"));
    auto* column = new QVBoxLayout(this);
    // 14 px below belong to the notice, as below the other parts of the dialogs.
    column->setContentsMargins(0, 0, 0, 14);
    column->setSpacing(6);
    // Builds one line and hands its label and button back through the two pointers. The name is a
    // prefix: "pendingIdle" also gives "pendingIdleText" and "pendingIdleApply". Capturing by
    // reference is fine because the lambda is used only inside this constructor.
    auto line = [&](const QString& name, const QString& action, QLabel** text,
                    QPushButton** button) {
        auto* box = new PaintedBox(this);
        box->setObjectName(name);
        auto* row = new QHBoxLayout(box);
        row->setContentsMargins(11, 7, 9, 7);
        row->setSpacing(10);
        *text = new QLabel(box);
        (*text)->setObjectName(name + QStringLiteral("Text"));
        (*text)->setTextFormat(Qt::RichText);
        (*text)->setWordWrap(true);
        (*text)->setFont(bodyFont(11));
        *button = new QPushButton(action, box);
        (*button)->setObjectName(name + QStringLiteral("Apply"));
        (*button)->setFont(bodyFont(11, QFont::DemiBold));
        (*button)->setCursor(Qt::PointingHandCursor);
        row->addWidget(*text, 1);
        row->addWidget(*button, 0, Qt::AlignVCenter);
        column->addWidget(box);
        return box;
    };
    m_idleBox =
        line(QStringLiteral("pendingIdle"), QStringLiteral("Odečíst"), &m_idleText, &m_idleApply);
    m_idleApply->setToolTip(
        QStringLiteral("Odečte nečinnost od aktivních požadavků, jako v hlavním okně"));
    m_awayBox =
        line(QStringLiteral("pendingAway"), QStringLiteral("Přidat"), &m_awayText, &m_awayApply);
    m_awayApply->setToolTip(
        QStringLiteral("Přičte čas mimo PC k aktivním požadavkům, jako v hlavním okně"));
    connect(m_idleApply, &QPushButton::clicked, this, [this] { subtractIdle(); });
    connect(m_awayApply, &QPushButton::clicked, this, [this] { addAway(); });

    m_subscription = m_store.subscribeState([this](const core::TrackerState&) { refresh(); });
    setTheme(theme);
}

void PendingReviewNotice::setTheme(const Theme& theme) {
    // Keeps a pointer, not a copy, since refresh() reads colours from it long after this call; the
    // theme object must outlive the notice or be replaced through another setTheme().
    m_theme = &theme;
    m_idleBox->setLook(withAlpha(theme.idle, 0.1), withAlpha(theme.idle, 0.32), theme.radiusSm);
    m_awayBox->setLook(withAlpha(kAwayBlue, 0.1), withAlpha(kAwayBlue, 0.32), theme.radiusSm);
    const QString button = QStringLiteral(
        "QPushButton { border: none; background: %1; color: %2; padding: 5px 11px;"
        " border-radius: %3px; }");
    m_idleApply->setStyleSheet(
        button.arg(css(theme.idle), css(kIdleButtonText)).arg(theme.radiusSm));
    m_awayApply->setStyleSheet(
        button.arg(css(kAwayBlue), css(QColor(Qt::white))).arg(theme.radiusSm));
    // The text colours are part of the labels' rich text, which only refresh() writes.
    refresh();
}

void PendingReviewNotice::refresh() {
    const core::TrackerState& s = m_store.currentState();
    // Without a days function the set is empty. The result is stored because the two buttons act
    // on exactly the amounts last shown.
    m_pending = core::pendingOnDays(s, m_days ? m_days() : std::set<core::DateKey>{},
                                    m_store.clock().today());
    const Theme& t = *m_theme;
    // Less than half a second is not worth a line: 0.4 s stays hidden, 0.5 s shows.
    const bool idle = m_pending.idle >= 0.5;
    const bool away = m_pending.away >= 0.5;
    m_idleText->setText(
        QStringLiteral("<span style=\"color:%1\">Nečinnost <b style=\"color:%2\">%3</b> v "
                       "odesílaných dnech ještě není odečtená – bez odečtení se odešle jako "
                       "práce.</span>")
            .arg(t.text.name(), t.idle.name(), clockText(m_pending.idle)));
    m_awayText->setText(
        QStringLiteral("<span style=\"color:%1\">Mimo PC <b style=\"color:%2\">%3</b> v "
                       "odesílaných dnech se zatím nezapočítalo.</span>")
            .arg(t.text.name(), kAwayBlue.name(), clockText(m_pending.away)));
    m_idleBox->setVisible(idle);
    m_awayBox->setVisible(away);
    // Hides the whole notice when neither line is needed, so that its 14 px bottom margin leaves
    // no gap in the dialog.
    setVisible(idle || away);
}

void PendingReviewNotice::subtractIdle() {
    // A copy, because applyIdle() changes the state and the subscription's refresh() then
    // overwrites m_pending; the days in idleElsewhere must be those from before the change.
    const core::PendingOnDays p = m_pending;
    // Written as a negation so that a NaN amount is turned away as well as zero.
    if (!(p.idle > 0)) return;
    // The review's own action, which settles all idle time; the days outside the send are
    // handed back so that their decision still waits in the main window.
    m_store.applyIdle(p.idle);
    if (!p.idleElsewhere.empty()) m_store.commitIdleDays(p.idleElsewhere);
}

// Mirrors subtractIdle(), with the same need for the copy: the days outside the send are read
// after applyAway() has already changed the state.
void PendingReviewNotice::addAway() {
    const core::PendingOnDays p = m_pending;
    if (!(p.away > 0)) return;
    m_store.applyAway(p.away);
    if (!p.awayElsewhere.empty()) m_store.commitAwayDays(p.awayElsewhere);
}

}  // namespace stintbar::views
