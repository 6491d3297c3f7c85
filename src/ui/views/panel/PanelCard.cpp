// The panel card: built once, then rewritten in place from every state the window receives.
#include "ui/views/panel/PanelCard.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QVBoxLayout>

#include "ui/bridge/Messages.h"
#include "ui/core/Formats.h"
#include "ui/core/Selectors.h"
#include "ui/core/Shares.h"
#include "ui/placement/WindowPlacement.h"
#include "ui/views/panel/PanelRow.h"
#include "ui/views/panel/ReviewPendingLine.h"
#include "ui/views/widgets/KeyringNotice.h"
#include "ui/views/widgets/Labels.h"
#include "ui/views/widgets/PaintedBox.h"
#include "ui/views/widgets/TrackingControls.h"
#include "ui/views/widgets/TrackingStatus.h"
#include "ui/views/widgets/UpdateBanner.h"
#include "ui/views/widgets/SaveTroubleBanner.h"
#include "ui/views/widgets/WarningBanner.h"

namespace stintbar::views {

namespace {

const QColor kSnoozeBorder(255, 60, 60, qRound(0.3 * 255));
const QString kRegistrationFailed = QStringLiteral("Registrace se nezdařila.");

#ifdef Q_OS_WIN
const QString kRegisterTooltip =
    QStringLiteral("Zapíše protokol do registru počítače — vyžádá si práva správce (UAC)");
#else
const QString kRegisterTooltip =
    QStringLiteral("Nastaví Stintbar jako obsluhu odkazů stintbar: pro tohoto uživatele");
#endif

// What the top lines of the card leave free at their right for the pin in the corner.
constexpr int kPinClearance = 22;

// A conditional part of the card with the space that follows it (and, for the lines at the top,
// the room at the right kept for the pin); hidden, it takes none.
QWidget* spacedBox(QWidget* content, int below, QWidget* parent, int right = 0) {
    auto* box = new QWidget(parent);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, right, below);
    layout->setSpacing(0);
    layout->addWidget(content);
    return box;
}

QPushButton* button(const QString& name, const QString& text, const QString& tooltip,
                    const QFont& font, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setFont(font);
    b->setCursor(Qt::PointingHandCursor);
    // The send button passes no tooltip: its text is words, which can be read out as they are.
    if (!tooltip.isEmpty()) {
        b->setToolTip(tooltip);
        // A symbol says nothing to a screen reader: the button is announced by its tooltip.
        b->setAccessibleName(tooltip);
    }
    return b;
}

// A part with its own layout tells the layout around it of a new size only when its layout runs,
// and that waits for the window to be shown. Until then the card would measure a row added or a
// line shown while hidden at the size the part had before: the sizes kept for such parts are
// dropped so that the card measures them anew.
void forgetPartSizes(QWidget* widget) {
    for (QObject* child : widget->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (!w || w->isHidden() || w->isWindow()) continue;
        forgetPartSizes(w);
        if (w->layout()) w->updateGeometry();
    }
}

}  // namespace

PanelCard::PanelCard(ViewContext context, Inputs inputs, QWidget* parent)
    : QWidget(parent),
      m_context(context),
      m_inputs(std::move(inputs)),
      m_theme(&Theme::named(context.settings.appliedTheme())) {
    setObjectName(QStringLiteral("panelCard"));
    setFixedWidth(kWidth);
    setMouseTracking(true);
    const Theme& theme = *m_theme;

    m_signIn = new SignInStatus(context.host, context.auth, this);
    // The instance's offer where there is one (the panel window); the preview keeps its own.
    m_update = context.updates;
    if (!m_update)
        m_update = new UpdateOfferModel(context.host,
                                        UpdateOfferModel::checkWith(context.host, context.auth),
                                        std::chrono::milliseconds(kUpdateIntervalMs), this);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 12, 14, 13);
    column->setSpacing(0);

    // The banners stand clear of the pin, as the header does.
    auto* updateBanner = new UpdateBanner(*m_update, theme, this);
    column->addWidget(spacedBox(updateBanner, 0, this, kPinClearance));

    WarningBanner::Options signIn;
    signIn.title = QStringLiteral("Nejsi přihlášen(a)");
    signIn.text =
        QStringLiteral("Bez přihlášení přes Google se neloguje čas ani nejdou přidávat požadavky.");
    signIn.actionLabel = QStringLiteral("Přihlásit se");
    signIn.actionTooltip = QStringLiteral("Otevře přihlášení přes Google v prohlížeči");
    signIn.action = [this] {
        // The browser comes to the front; the panel would only stand in its way.
        if (m_context.host.insideHost()) bridge::commands::hidePanel(m_context.host);
        m_signIn->login();
    };
    m_signInBanner = new WarningBanner(std::move(signIn), theme, this);
    m_signInBanner->setObjectName(QStringLiteral("signInBanner"));
    m_signInBox = spacedBox(m_signInBanner, 11, this, kPinClearance);
    m_signInBox->hide();
    column->addWidget(m_signInBox);

    // A sign-in that the secret store cannot keep is said once, with the reason.
    auto* keyring = new KeyringNotice(context.auth, true, 11, theme, this);
    connect(keyring, &KeyringNotice::shownChanged, this, &PanelCard::contentChanged);
    column->addWidget(keyring);

    WarningBanner::Options scheme;
    scheme.title = QStringLiteral("Protokol stintbar:// není zaregistrovaný");
    scheme.text =
        QStringLiteral("Bez něj nelze Stintbar otevírat z jiných aplikací (např. z Kartexa).");
    scheme.actionLabel = QStringLiteral("Zaregistrovat");
    scheme.actionTooltip = kRegisterTooltip;
    scheme.action = [this] { registerScheme(); };
    m_schemeBanner = new WarningBanner(std::move(scheme), theme, this);
    m_schemeBanner->setObjectName(QStringLiteral("schemeBanner"));
    m_schemeBox = spacedBox(m_schemeBanner, 11, this, kPinClearance);
    m_schemeBox->hide();
    column->addWidget(m_schemeBox);

    // Tracked time that cannot be saved comes before everything else the user could do.
    auto* saveTrouble = new SaveTroubleBanner(context.store, theme, 11, 0, this);
    column->addWidget(saveTrouble);

    // Header: status, and the unlogged total at the right, clear of the pin.
    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("panelHeader"));
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(0, 0, kPinClearance, 0);
    headerRow->setSpacing(10);
    m_statusDot = new StatusDot(theme, header);
    QFont statusFont = bodyFont(11, QFont::DemiBold);
    statusFont.setLetterSpacing(QFont::AbsoluteSpacing, 0.02 * 11);
    m_statusLabel = plainLabel(QStringLiteral("panelStatus"), QString(), statusFont, header);
    QFont totalFont = monoFont(22, QFont::DemiBold);
    totalFont.setLetterSpacing(QFont::AbsoluteSpacing, -0.02 * 22);
    m_total = new panel::FixedTextLabel(QStringLiteral("panelTotal"), totalFont, header);
    m_unloggedNote = plainLabel(QStringLiteral("panelUnlogged"), QStringLiteral("nezalog."),
                                bodyFont(10), header);
    headerRow->addWidget(m_statusDot, 0, Qt::AlignVCenter);
    headerRow->addWidget(m_statusLabel, 0, Qt::AlignVCenter);
    headerRow->addStretch(1);
    headerRow->addWidget(m_total, 0, Qt::AlignVCenter);
    headerRow->addWidget(m_unloggedNote, 0, Qt::AlignBottom);
    // "nezalog." stands on the total's baseline rather than at the bottom of its line.
    m_unloggedNote->setContentsMargins(
        0, 0, 0, m_total->fontMetrics().descent() - m_unloggedNote->fontMetrics().descent());
    column->addWidget(header);
    column->addSpacing(11);

    m_shareBar = new panel::ShareBar(theme, this);
    column->addWidget(m_shareBar);
    column->addSpacing(11);

    m_rowsBox = new QWidget(this);
    m_rowsBox->setObjectName(QStringLiteral("panelRows"));
    m_rowsLayout = new QVBoxLayout(m_rowsBox);
    m_rowsLayout->setContentsMargins(0, 0, 0, 11);
    m_rowsLayout->setSpacing(4);
    column->addWidget(m_rowsBox);
    // In place of the rows while there are none.
    m_hint =
        plainLabel(QStringLiteral("panelHint"), panel::emptyPanelHint(false), bodyFont(11), this);
    m_hint->setWordWrap(true);
    m_hint->setContentsMargins(0, 0, 0, 11);
    m_hint->hide();
    column->addWidget(m_hint);

    // Idle or away time that waits for the review, which the main window holds.
    auto* review = new ReviewPendingLine(
        context.store,
        [this] {
            if (m_inputs.openMain) m_inputs.openMain();
        },
        theme, this);
    connect(review, &ReviewPendingLine::shownChanged, this, &PanelCard::contentChanged);
    column->addWidget(review);

    // The snooze choices, while nothing is being tracked.
    // The tinted box of the snooze choices.
    auto* snooze = new PaintedBox(haltedFill(), kSnoozeBorder, this);
    snooze->setObjectName(QStringLiteral("snoozeRow"));
    auto* snoozeRow = new QHBoxLayout(snooze);
    snoozeRow->setContentsMargins(9, 7, 9, 7);
    snoozeRow->setSpacing(6);
    m_snoozeTitle = plainLabel(QStringLiteral("snoozeTitle"), QStringLiteral("Odložit upozornění"),
                               bodyFont(10.5, QFont::DemiBold), snooze);
    auto* left = new QWidget(snooze);
    left->setObjectName(QStringLiteral("snoozeLeft"));
    auto* leftRow = new QHBoxLayout(left);
    leftRow->setContentsMargins(0, 0, 0, 0);
    leftRow->setSpacing(0);
    m_snoozeLeft =
        plainLabel(QStringLiteral("snoozeLeftText"), QStringLiteral("zbývá "), bodyFont(10), left);
    m_snoozeCountdown =
        new panel::FixedTextLabel(QStringLiteral("snoozeCountdown"), monoFont(10), left);
    leftRow->addWidget(m_snoozeLeft, 0, Qt::AlignVCenter);
    leftRow->addWidget(m_snoozeCountdown, 0, Qt::AlignVCenter);
    left->hide();
    snoozeRow->addWidget(m_snoozeTitle, 0, Qt::AlignVCenter);
    snoozeRow->addWidget(left, 0, Qt::AlignVCenter);
    snoozeRow->addStretch(1);
    auto* choices = new QHBoxLayout;
    choices->setSpacing(5);
    for (int minutes : SnoozeChoices) {
        auto* b = new SnoozeButton(context.store, minutes, theme, 10, QMargins(8, 3, 8, 3), snooze);
        m_snoozeButtons.push_back(b);
        choices->addWidget(b);
    }
    snoozeRow->addLayout(choices);
    m_snooze = spacedBox(snooze, 10, this);
    m_snooze->hide();
    column->addWidget(m_snooze);

    // Bottom row: pause, add, send (taking the rest), and the main window.
    auto* bottom = new QHBoxLayout;
    bottom->setSpacing(7);
    auto* pause = new PauseButton(context.store, theme, this);
    m_add = button(QStringLiteral("panelAdd"), QStringLiteral("+"),
                   QStringLiteral("Přidat požadavek"), bodyFont(15, QFont::DemiBold), this);
    m_send = button(QStringLiteral("panelSend"), QStringLiteral("Odeslat čas"), QString(),
                    bodyFont(11.5, QFont::DemiBold), this);
    m_expand = button(QStringLiteral("panelExpand"), QStringLiteral("⤢"),
                      QStringLiteral("Rozbalit aplikaci"), bodyFont(13), this);
    connect(m_add, &QPushButton::clicked, this, [this] {
        if (m_inputs.openAdd) m_inputs.openAdd();
    });
    connect(m_send, &QPushButton::clicked, this, [this] {
        if (m_inputs.openSend) m_inputs.openSend();
    });
    connect(m_expand, &QPushButton::clicked, this, [this] {
        if (m_inputs.openMain) m_inputs.openMain();
    });
    bottom->addWidget(pause);
    bottom->addWidget(m_add);
    bottom->addWidget(m_send, 1);
    bottom->addWidget(m_expand);
    column->addLayout(bottom);
    m_bottom = bottom;

    // The pin sits in the corner above everything else, outside the column.
    m_pin = new panel::PinButton(theme, this);
    connect(m_pin, &QPushButton::clicked, this, [this] {
        if (m_inputs.togglePin) m_inputs.togglePin();
    });
    m_pin->raise();

    restyle();
    renderNow();

    connect(m_signIn, &SignInStatus::changed, this, &PanelCard::renderSignIn);
    connect(m_update, &UpdateOfferModel::changed, this, &PanelCard::contentChanged);
    m_subscriptions.push_back(
        context.store.subscribeState([this](const core::TrackerState&) { stateChanged(); }));
    m_subscriptions.push_back(
        context.settings.subscribeSettings([this](const settings::AppSettings&) { render(); }));
    m_subscriptions.push_back(context.settings.subscribeTheme([this](const std::string& name) {
        m_theme = &Theme::named(name);
        retheme(this, *m_theme);
        restyle();
        render();
    }));

    checkScheme();
    m_signIn->recheck();
}

PanelCard::~PanelCard() = default;

void PanelCard::setPinned(bool pinned) {
    m_pin->setPinned(pinned);
}

int PanelCard::contentHeight() {
    if (m_stale) renderNow();
    // Shown, the parts' layouts run by themselves.
    if (!isVisible()) forgetPartSizes(this);
    layout()->activate();
    const int h = heightForWidth(kWidth);
    return h >= 0 ? h : sizeHint().height();
}

void PanelCard::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    emit pointerEntered();
    // Both checks are repeated each time the pointer enters, so a sign-in or registration made
    // elsewhere in the meantime is noticed without a timer.
    checkScheme();
    m_signIn->recheck();
}

void PanelCard::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    emit pointerLeft();
}

void PanelCard::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Four pixels from the top and right edges: a pin 18 wide on the 560 wide card would stand at
    // x = 538.
    m_pin->move(width() - 4 - m_pin->width(), 4);
}

void PanelCard::showEvent(QShowEvent* event) {
    // The window sends this before its first paint: the figures are current when first seen,
    // and the hint names the edge where the strip is now (a display may have come or gone).
    if (m_stale) render();
    if (renderHint()) emit contentChanged();
    QWidget::showEvent(event);
}

void PanelCard::paintEvent(QPaintEvent*) {
    // Square at the top, where the card hangs from the edge; rounded at the bottom. The border
    // runs down the sides and along the bottom only.
    const Theme& t = *m_theme;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double r = t.radius;
    const double half = t.bw / 2.0;
    // Half the border's width is taken off the sides and the bottom, so the stroke is not clipped
    // there. The top has no border and keeps its full extent.
    const QRectF box = QRectF(rect()).adjusted(half, 0, -half, -half);
    QPainterPath edge;
    edge.moveTo(box.left(), box.top());
    edge.lineTo(box.left(), box.bottom() - r);
    // Qt counts angles counter-clockwise from three o'clock. This arc runs from 180 (left) to 270
    // (bottom), and the second from 270 to 360 (right), so the path continues without a jump.
    edge.arcTo(QRectF(box.left(), box.bottom() - 2 * r, 2 * r, 2 * r), 180, 90);
    edge.lineTo(box.right() - r, box.bottom());
    edge.arcTo(QRectF(box.right() - 2 * r, box.bottom() - 2 * r, 2 * r, 2 * r), 270, 90);
    edge.lineTo(box.right(), box.top());
    // Only the copy is closed across the top. The open path is the one stroked, which is why no
    // line appears along the screen edge.
    QPainterPath fill = edge;
    fill.closeSubpath();
    p.setPen(Qt::NoPen);
    p.fillPath(fill, t.surfaceSolid);
    p.strokePath(edge, QPen(t.border2, t.bw));
}

void PanelCard::stateChanged() {
    // The panel is hidden nearly all day while the state arrives every second. Its size is still
    // kept right, so that it appears at once, but the running figures wait until it is shown.
    if (!isVisible() && sameShape(m_context.store.currentState())) {
        m_stale = true;
        return;
    }
    render();
}

core::RequestRows PanelCard::rowsOf(const core::TrackerState& state) const {
    const auto& fields = m_context.settings.currentSettings().appFields;
    return core::requestRows(state, [&fields](const core::TrackedRequest& r) {
        return settings::displayFields(r, fields);
    });
}

bool PanelCard::sameShape(const core::TrackerState& state) const {
    const bool countdown =
        snoozeCountdown(state.snoozeUntil, m_context.host.clock().nowMs()).has_value();
    if (state.paused != m_shape.paused || countdown != m_shape.countdown) return false;
    // Asked of the states first, which costs no rows; where they differ (a name refreshed to
    // the same text, a finished row) the rows themselves decide.
    return core::sameLayout(state, m_shape.state) || core::sameLayout(rowsOf(state), m_shape.rows);
}

void PanelCard::render() {
    renderNow();
    emit contentChanged();
}

void PanelCard::renderNow() {
    renderNow(rowsOf(m_context.store.currentState()));
}

void PanelCard::renderNow(core::RequestRows rows) {
    const core::TrackerState& state = m_context.store.currentState();
    const TrackingStatus status = trackingStatus(state, *m_theme);
    m_stale = false;

    m_statusDot->setStatus(status);
    if (m_statusLabel->text() != status.label) m_statusLabel->setText(status.label);
    setTextColor(m_statusLabel, status.color);
    m_total->setFixedText(QString::fromStdString(rows.totalText));

    renderRows(rows);
    renderHint();

    const auto countdown = snoozeCountdown(state.snoozeUntil, m_context.host.clock().nowMs());
    if (countdown) m_snoozeCountdown->setFixedText(*countdown);
    QWidget* left = m_snoozeCountdown->parentWidget();
    if (left->isHidden() == countdown.has_value()) left->setVisible(countdown.has_value());
    if (m_snooze->isHidden() == status.paused) m_snooze->setVisible(status.paused);

    m_shape.state = state;
    m_shape.paused = state.paused;
    m_shape.countdown = countdown.has_value();
    m_shape.rows = std::move(rows);
}

bool PanelCard::renderHint() {
    if (!m_empty) return false;
    const bool bottom =
        placement::overlayAnchor(m_context.host, m_context.settings.currentSettings()) ==
        placement::Anchor::Bottom;
    const QString hint = panel::emptyPanelHint(bottom);
    if (m_hint->text() == hint) return false;
    m_hint->setText(hint);
    return true;
}

void PanelCard::renderRows(const core::RequestRows& rows) {
    // Rows are kept by request id and only made or dropped when requests come or go.
    std::vector<std::string> keys;
    keys.reserve(rows.rows.size());
    for (const core::RequestRow& r : rows.rows) keys.push_back(r.key);
    auto synced = m_rows.sync(keys, [&](std::size_t i) {
        const core::RequestRow& r = rows.rows[i];
        return new panel::PanelRow(
            m_context.host, m_context.store, r.key, QString::fromStdString(r.tno),
            [this](const std::string& id) { finishRequest(id); }, *m_theme, m_rowsBox);
    });
    placeInOrder(m_rowsLayout, asWidgets(synced.rows));
    // A row may go while its own button's click is still being handled.
    dropRows(asWidgets(synced.gone), RowDrop::Later);

    const bool empty = rows.rows.empty();
    const bool nothingToSend = !(rows.total > 0);
    if (empty != m_empty || nothingToSend != m_nothingToSend) {
        m_empty = empty;
        m_nothingToSend = nothingToSend;
        m_hint->setVisible(empty);
        panel::styleBottomButtons({m_add, m_send, m_bottom}, *m_theme, m_empty, m_nothingToSend);
    }

    std::vector<panel::ShareBar::Segment> segments;
    segments.reserve(rows.rows.size());
    for (std::size_t k = 0; k < rows.rows.size(); ++k) {
        const core::RequestRow& r = rows.rows[k];
        synced.rows[k]->setRow(r);
        segments.push_back({r.share, rowPaletteColor(r.color.slot), r.active});
    }
    m_shareBar->setSegments(std::move(segments));
}

void PanelCard::renderSignIn() {
    const bool show = m_signIn->loggedIn() == false;
    m_signInBanner->setError(m_signIn->error());
    m_signInBanner->setBusy(m_signIn->busy());
    m_signInBanner->setActionLabel(m_signIn->busy() ? QStringLiteral("Přihlašuji…")
                                                    : QStringLiteral("Přihlásit se"));
    // Set last, after the banner's error, busy state and label, so it appears with its current
    // contents.
    m_signInBox->setVisible(show);
    emit contentChanged();
}

void PanelCard::renderScheme() {
    m_schemeBanner->setError(m_registrationError);
    m_schemeBanner->setBusy(m_registering);
    m_schemeBanner->setActionLabel(m_registering ? QStringLiteral("Registruji…")
                                                 : QStringLiteral("Zaregistrovat"));
    // m_registered is empty until the first answer, and an empty optional does not equal false.
    // Writing !m_registered instead would show the banner while the answer is still unknown.
    m_schemeBox->setVisible(m_registered == false);
    emit contentChanged();
}

void PanelCard::checkScheme() {
    if (!m_context.host.insideHost()) {
        m_registered = true;
        renderScheme();
        return;
    }
    const int check = ++m_schemeCheck;
    bridge::commands::isUrlSchemeRegistered(
        m_context.host, m_lifetime.guard([this, check](bridge::CommandResult r) {
            if (check != m_schemeCheck) return;
            // A check that fails or answers nonsense counts as registered: no
            // banner is better than a false alarm.
            m_registered = !r.ok || !r.value.is_boolean() || r.value.get<bool>();
            renderScheme();
        }));
}

void PanelCard::registerScheme() {
    if (m_registering) return;
    if (!m_context.host.insideHost()) {
        checkScheme();
        return;
    }
    m_registering = true;
    m_registrationError.reset();
    renderScheme();
    bridge::commands::registerUrlScheme(m_context.host,
                                        m_lifetime.guard([this](bridge::CommandResult r) {
                                            m_registering = false;
                                            // The host's error texts are not written for the user.
                                            if (!r.ok) m_registrationError = kRegistrationFailed;
                                            renderScheme();
                                            if (r.ok) checkScheme();
                                        }));
}

void PanelCard::finishRequest(const std::string& id) {
    if (!m_context.host.insideHost()) return;
    bridge::events::openFinish(m_context.host, id);
    bridge::commands::hidePanel(m_context.host);
}

void PanelCard::restyle() {
    const Theme& t = *m_theme;
    setTextColor(m_unloggedNote, t.text3);
    setTextColor(m_total, t.text);
    setTextColor(m_snoozeTitle, t.danger);
    setTextColor(m_snoozeLeft, t.text2);
    setTextColor(m_snoozeCountdown, t.idle);
    static_cast<PaintedBox*>(m_snoozeTitle->parentWidget())->setRadius(t.radiusSm);
    const QString secondary = QStringLiteral(
                                  "QPushButton { border: 1px solid %1; background: %2; color: %3;"
                                  " border-radius: %4px; padding: %5; }")
                                  .arg(css(t.border2), css(t.surface2), css(t.text))
                                  .arg(t.radiusSm);
    m_expand->setStyleSheet(secondary.arg(QStringLiteral("8px 11px")));
    panel::styleBottomButtons({m_add, m_send, m_bottom}, t, m_empty, m_nothingToSend);
    setTextColor(m_hint, t.text2);
    update();
}

}  // namespace stintbar::views
