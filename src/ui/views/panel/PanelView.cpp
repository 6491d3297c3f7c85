// The panel window's view: placement at the strip's edge, hiding after the pointer leaves, the
// pin, the navigation that closes the panel, and the keyboard held while opened by keys.
#include "ui/views/panel/PanelView.h"

#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QPropertyAnimation>
#include <QWindow>
#include <qcorotask.h>

#include "ui/bridge/Messages.h"
#include "ui/placement/WindowPlacement.h"
#include "ui/views/Theme.h"
#include "ui/views/Themed.h"
#include "ui/views/widgets/KeyboardFocus.h"

namespace stintbar::views {

namespace {
// A stored delay beyond what a timer can hold is held to a day rather than overflowing.
constexpr double kLongestDelayMs = 24.0 * 3600 * 1000;
// The pointer on the hotspot is looked at no more often than this, whatever the hide delay.
constexpr double kHotspotLookMs = 150;

// The controls under `widget` that take focus by Tab, in the order their layouts place them
// (columns top to bottom, lines left to right).
void collectTabStops(QWidget* widget, QList<QWidget*>& out);

void collectFromLayout(QLayout* layout, QList<QWidget*>& out) {
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (QWidget* w = item->widget()) {
            if (w->focusPolicy() & Qt::TabFocus) out.append(w);
            collectTabStops(w, out);
        } else if (QLayout* inner = item->layout()) {
            collectFromLayout(inner, out);
        }
    }
}

bool inLayout(const QLayout* layout, const QWidget* widget) {
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->widget() == widget) return true;
        if (item->layout() && inLayout(item->layout(), widget)) return true;
    }
    return false;
}

void collectTabStops(QWidget* widget, QList<QWidget*>& out) {
    QLayout* layout = widget->layout();
    // Children placed by hand, outside the layout (the pin in the card's top corner), come
    // before what the layout holds: they sit above it.
    for (QObject* child : widget->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (!w || w->isWindow() || (layout && inLayout(layout, w))) continue;
        if (w->focusPolicy() & Qt::TabFocus) out.append(w);
        collectTabStops(w, out);
    }
    if (layout) collectFromLayout(layout, out);
}

}  // namespace

PanelView::PanelView(ViewContext context, QWidget* parent) : QWidget(parent), m_context(context) {
    setObjectName(QStringLiteral("panelView"));
    applyBaseStyle(this, Theme::named(context.settings.appliedTheme()));

    PanelCard::Inputs inputs;
    inputs.openMain = [this] { openMain(); };
    inputs.openSend = [this] { openSend(); };
    inputs.openAdd = [this] { openAdd(); };
    inputs.togglePin = [this] { togglePin(); };
    m_card = new PanelCard(context, std::move(inputs), this);
    m_card->move(0, 0);

    m_hideTimer.setSingleShot(true);
    connect(&m_hideTimer, &QTimer::timeout, this, &PanelView::hideDelayElapsed);
    connect(m_card, &PanelCard::pointerEntered, this, &PanelView::pointerEntered);
    connect(m_card, &PanelCard::pointerLeft, this, &PanelView::pointerLeft);
    connect(m_card, &PanelCard::contentChanged, this, &PanelView::fitCard);

    m_subscriptions.push_back(context.settings.subscribeTheme(
        [this](const std::string& name) { applyBaseStyle(this, Theme::named(name)); }));
    for (auto* listen : {&bridge::events::onResetPositions, &bridge::events::onOverlayReapply,
                         &bridge::events::onDisplaysChanged}) {
        m_subscriptions.push_back(listen(context.host, [this](const Payload&) { place(); }));
    }
    fitCard();
}

PanelView::~PanelView() {
    m_hideTimer.stop();
}

QSize PanelView::sizeHint() const {
    return m_cardSize;
}

void PanelView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!m_shownOnce) {
        m_shownOnce = true;
        place();
    }
    // The card drops into place each time the panel appears.
    if (m_entry) m_entry->stop();
    m_card->move(0, 0);
    m_entry = startSlideDown(m_card, kSlideDownMs);
    connect(m_entry, &QAbstractAnimation::finished, m_card, [card = m_card] {
        // At full opacity the card draws directly again, not through an offscreen copy.
        setOpacity(card, 1.0);
    });
    // A pointer that opened the panel rests on the hotspot and may leave it without ever
    // crossing the card (the hotspot can lie beside the card, a pointer can jump): the panel
    // goes as after a leave unless the pointer reaches the card or stays on the hotspot. A panel
    // opened otherwise (from the keyboard) waits for the card's leave as before.
    const std::optional<bridge::Point> pointer = placement::pointerPosition();
    if (!m_pinned && pointer &&
        placement::pointerOver(bridge::findWindow(m_context.host, wire::Window::Hotspot), *pointer))
        startHideDelay(false);
}

bool PanelView::holdsKeyboard() const {
    // Shown by hover, the window refuses the keyboard (a platform may activate it all the same,
    // as the offscreen one does); opened by keys, the host lets it take the keyboard.
    const QWindow* handle = window()->windowHandle();
    return isActiveWindow() && handle && !handle->flags().testFlag(Qt::WindowDoesNotAcceptFocus);
}

bool PanelView::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    // The window passes its activation on to the widgets inside it.
    if (event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate)
        keyboardChanged();
    return handled;
}

void PanelView::keyboardChanged() {
    const bool held = holdsKeyboard();
    if (held == m_keyboardHeld) return;
    m_keyboardHeld = held;
    if (held) {
        // With the keyboard the panel stays until Escape, a button that closes it, or the
        // keyboard going elsewhere; the pointer leaving or resting away does not close it.
        m_hideTimer.stop();
        // Each opening starts at the top of the card.
        const QList<QWidget*> stops = tabStops();
        if (!stops.isEmpty()) stops.front()->setFocus(Qt::TabFocusReason);
        return;
    }
    // The keyboard went elsewhere (the user clicked another window): the panel goes, as a menu
    // does, unless it is pinned. A panel that is closing has hidden already.
    if (!m_pinned && window()->isVisible()) hidePanel();
}

void PanelView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // The pin stays as it is; the host hands the keyboard back to where it was.
        m_hideTimer.stop();
        hidePanel();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

QList<QWidget*> PanelView::tabStops() const {
    QList<QWidget*> all;
    collectTabStops(m_card, all);
    QList<QWidget*> stops;
    for (QWidget* w : all)
        if (isTabStop(w)) stops.append(w);
    return stops;
}

bool PanelView::focusNextPrevChild(bool next) {
    // Tab reaches here from every control of the card. The window's own focus chain runs in the
    // order the controls were made (rows as requests come, the pin last): the walk follows the
    // card's layout instead, round from the last control to the first.
    const QList<QWidget*> stops = tabStops();
    if (stops.isEmpty()) return QWidget::focusNextPrevChild(next);
    const qsizetype at = stops.indexOf(QApplication::focusWidget());
    qsizetype to = 0;
    if (at < 0)
        to = next ? 0 : stops.size() - 1;
    else
        to = (at + (next ? 1 : stops.size() - 1)) % stops.size();
    stops[to]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

void PanelView::pointerEntered() {
    m_pointerOnCard = true;
    m_hideTimer.stop();
}

void PanelView::pointerLeft() {
    m_pointerOnCard = false;
    // Hiding the window under the pointer also counts as leaving it; that needs no second hide.
    if (m_pinned || m_keyboardHeld || !window()->isVisible()) return;
    startHideDelay(true);
}

void PanelView::startHideDelay(bool afterLeave) {
    m_delayAfterLeave = afterLeave;
    double delay = m_context.settings.currentSettings().panelHideDelayMs;
    if (!afterLeave) delay = std::max(delay, kHotspotLookMs);
    // 0 (or less) hides at the next turn of the event loop.
    m_hideTimer.start(static_cast<int>(std::ceil(std::clamp(delay, 0.0, kLongestDelayMs))));
}

void PanelView::hideDelayElapsed() {
    if (m_pinned || m_keyboardHeld) return;
    const std::optional<bridge::Point> pointer = placement::pointerPosition();
    // Unread, the pointer counts as where the last event put it: gone after a leave, else still
    // on the hotspot until the card's leave says otherwise.
    if (!pointer) {
        if (m_delayAfterLeave) hidePanel();
        return;
    }
    // The coordinates alone do not tell: under Xwayland they stay where the pointer left the last
    // X window when it goes over a Wayland window, and a panel that appears under a resting
    // pointer may get no enter until the pointer moves. Where the pointer is comes from the
    // coordinates and the window system's enters and leaves together.
    // On the card (entered, not left) the next leave decides.
    if (m_pointerOnCard && placement::pointerOver(m_context.host.ownWindow(), *pointer)) return;
    // Still resting on the hotspot, which lies under the card or beside it: looked at again a
    // moment later.
    const bridge::WindowHandle* hotspot = bridge::findWindow(m_context.host, wire::Window::Hotspot);
    if (hotspot && hotspot->holdsPointer() && placement::pointerOver(hotspot, *pointer)) {
        startHideDelay(false);
        return;
    }
    hidePanel();
}

void PanelView::togglePin() {
    if (!m_pinned) m_hideTimer.stop();
    m_pinned = !m_pinned;
    m_card->setPinned(m_pinned);
}

void PanelView::closeNow() {
    m_hideTimer.stop();
    if (m_pinned) {
        m_pinned = false;
        m_card->setPinned(false);
    }
    hidePanel();
}

void PanelView::openMain() {
    if (m_context.host.insideHost()) bridge::commands::showMain(m_context.host);
    closeNow();
}

void PanelView::openSend() {
    if (m_context.host.insideHost()) bridge::events::openSend(m_context.host);
    closeNow();
}

void PanelView::openAdd() {
    if (m_context.host.insideHost()) bridge::events::openAdd(m_context.host);
    closeNow();
}

void PanelView::hidePanel() {
    if (!m_context.host.insideHost()) return;
    bridge::commands::hidePanel(m_context.host);
}

void PanelView::fitCard() {
    const QSize size(PanelCard::kWidth, m_card->contentHeight());
    if (size == m_cardSize) return;
    m_cardSize = size;
    m_card->resize(size);
    updateGeometry();
    place();
}

void PanelView::place() {
    // Failures leave the window where it was; the next change or event tries again.
    placement::placeAtEdge(m_context.host, m_context.settings.currentSettings(),
                           QSizeF(m_cardSize));
}

}  // namespace stintbar::views
