// The mock desktop of the preview: background and decorations, the strip's band, the panel card
// and the add dialog overlay.
#include "ui/views/panel/PreviewView.h"

#include <algorithm>

#include <QEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QRadialGradient>
#include <QVBoxLayout>

#include "ui/views/Themed.h"
#include "ui/views/panel/PanelView.h"
#include "ui/views/strip/StripView.h"
#include "ui/views/widgets/DialogFrame.h"
#include "ui/views/widgets/Labels.h"

namespace stintbar::views {

namespace {
constexpr double kHintPx = 8;
constexpr double kHintOpacity = 0.55;
constexpr int kAddDialogWidth = 560;
}  // namespace

PreviewView::PreviewView(ViewContext context, QWidget* parent)
    : QWidget(parent), m_context(context), m_theme(&Theme::named(context.settings.appliedTheme())) {
    setObjectName(QStringLiteral("previewView"));
    applyBaseStyle(this, *m_theme);

    // The band across the top: the pointer on it (or on the card it then holds) is "hovered".
    m_band = new QWidget(this);
    m_band->setObjectName(QStringLiteral("previewBand"));
    m_band->installEventFilter(this);
    m_strip = new StripView(context, m_band);

    PanelCard::Inputs inputs;
    // Neither the main window nor the send dialog exists in the preview.
    inputs.openMain = [] {};
    inputs.openSend = [] {};
    inputs.openAdd = [this] { openAdd(); };
    inputs.togglePin = [this] { togglePin(); };
    // The card is a child of the band, like the strip, so moving from the strip onto the card
    // sends the band no Leave. Made after the strip, it also stacks above it.
    m_card = new PanelCard(context, std::move(inputs), m_band);
    m_card->hide();
    connect(m_card, &PanelCard::contentChanged, this, &PreviewView::arrange);

    m_hint = new QLabel(QStringLiteral("click-through · najeď myší"), this);
    m_hint->setObjectName(QStringLiteral("previewHint"));
    m_hint->setTextFormat(Qt::PlainText);
    QFont hintFont = bodyFont(kHintPx);
    hintFont.setCapitalization(QFont::AllUppercase);
    hintFont.setLetterSpacing(QFont::AbsoluteSpacing, 0.08 * kHintPx);
    m_hint->setFont(hintFont);
    // The hint lies just below the band and must not catch the pointer itself.
    m_hint->setAttribute(Qt::WA_TransparentForMouseEvents);

    m_subscriptions.push_back(context.settings.subscribeTheme([this](const std::string& name) {
        m_theme = &Theme::named(name);
        applyBaseStyle(this, *m_theme);
        if (m_add) m_add->setTheme(*m_theme);
        restyle();
    }));
    // Both calls use the strip, card and hint, so they come last.
    restyle();
    arrange();
}

void PreviewView::setHovered(bool hovered) {
    if (hovered == m_hovered) return;
    // Read before m_hovered changes: the slide plays only when the card goes from hidden to shown,
    // not when the pointer returns to a pinned card.
    const bool wasShown = m_hovered || m_pinned;
    m_hovered = hovered;
    arrange();
    if (!wasShown && m_card->isVisible()) {
        auto* entry = startSlideDown(m_card, PanelView::kSlideDownMs);
        connect(entry, &QAbstractAnimation::finished, m_card,
                [card = m_card] { setOpacity(card, 1.0); });
    }
}

void PreviewView::togglePin() {
    m_pinned = !m_pinned;
    m_card->setPinned(m_pinned);
    // Unpinning with the pointer elsewhere hides the card at once; with the pointer still on the
    // band, hovering keeps it.
    arrange();
}

void PreviewView::openAdd() {
    if (m_add) return;
    m_add = new DialogFrame(
        DialogFrame::Mode::Overlay, kAddDialogWidth, [this] { closeAdd(); }, *m_theme, this);
    m_add->setObjectName(QStringLiteral("previewAdd"));
    m_add->content()->addWidget(new DialogHeader(
        QStringLiteral("Přidat požadavek"), [this] { closeAdd(); }, *m_theme, m_add->box()));
    m_add->show();
    m_add->raise();
}

void PreviewView::closeAdd() {
    if (!m_add) return;
    // The close may come from a click inside the dialog itself.
    m_add->hide();
    m_add->deleteLater();
    // Cleared now rather than at the deferred deletion, so openAdd can make a new dialog at once
    // and a theme change or arrange no longer reaches the old one.
    m_add = nullptr;
}

bool PreviewView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_band) {
        if (event->type() == QEvent::Enter) setHovered(true);
        if (event->type() == QEvent::Leave) setHovered(false);
        // The strip asks for a new size when its content changes.
        if (event->type() == QEvent::LayoutRequest) arrange();
    }
    return QWidget::eventFilter(watched, event);
}

void PreviewView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    arrange();
}

// Lays everything out anew from the current sizes and the two flags, so it can be called after any
// change, in any order.
void PreviewView::arrange() {
    const QSize strip = m_strip->sizeHint();
    m_strip->setGeometry(QRect(QPoint(0, 0), strip));
    const bool cardShown = m_hovered || m_pinned;
    const int cardHeight = m_card->contentHeight();
    m_card->setGeometry((width() - PanelCard::kWidth) / 2, 0, PanelCard::kWidth, cardHeight);
    // Equal values mean the state is wrong: hidden (true) while it should show (true), or not
    // hidden (false) while it should not (false). isHidden reads the card's own flag, which
    // isVisible would not while the window is still closed.
    if (m_card->isHidden() == cardShown) m_card->setVisible(cardShown);
    // The band grows to cover the card, or the pointer would leave it on the way down: a strip of
    // 40 and a card of 300 give 300, and 40 again once the card hides.
    m_band->setGeometry(0, 0, width(),
                        cardShown ? std::max(strip.height(), cardHeight) : strip.height());

    m_hint->setVisible(!cardShown);
    const QSize hint = m_hint->sizeHint();
    m_hint->setGeometry((width() - hint.width()) / 2, strip.height() + 1, hint.width(),
                        hint.height());
    if (m_add) m_add->raise();
}

void PreviewView::restyle() {
    QColor hint = m_theme->text3;
    // Scales the theme colour's own alpha instead of replacing it: 0.8 becomes 0.44. The theme
    // keeps its colour, as this is a copy.
    hint.setAlphaF(hint.alphaF() * kHintOpacity);
    setTextColor(m_hint, hint);
    update();
}

void PreviewView::paintEvent(QPaintEvent*) {
    const Theme& t = *m_theme;
    const double w = width();
    const double h = height();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // An ellipse 150 % wide and 110 % high, centred above the top edge.
    QRadialGradient desk(QPointF(0, 0), 1.0);
    desk.setColorAt(0, t.deskInner);
    desk.setColorAt(1, t.deskOuter);
    QBrush brush(desk);
    // The unit circle is scaled first, then moved. At 1100 by 720 its centre is (550, -144) with
    // radii 1650 and 792, so on the middle line the outer colour is reached at y 648 and stays
    // flat below.
    brush.setTransform(QTransform().translate(w * 0.5, -0.2 * h).scale(1.5 * w, 1.1 * h));
    p.fillRect(rect(), brush);

    // Two windows of a made-up desktop.
    p.setPen(QPen(t.border, 1));
    p.setBrush(t.surface);
    p.setOpacity(0.5);
    p.drawRoundedRect(QRectF(0.07 * w, 0.24 * h, 0.38 * w, 0.42 * h), 10, 10);
    p.setOpacity(0.4);
    // Placed from the right edge, with 9 % of the width left free: at 1100 by 720 it spans x 671
    // to 1001, clear of the first window, which ends at 495.
    p.drawRoundedRect(QRectF(w - 0.09 * w - 0.30 * w, 0.38 * h, 0.30 * w, 0.40 * h), 10, 10);
}

}  // namespace stintbar::views
