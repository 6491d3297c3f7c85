// The alert's due flag, its delayed cover of the work area, and the blinking frame.
#include "ui/views/alert/AlertView.h"

#include "ui/bridge/Messages.h"
#include "ui/core/Selectors.h"
#include "ui/placement/WindowPlacement.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRegion>

#include <algorithm>
#include <cmath>
#include <utility>

namespace stintbar::views {

namespace {

// The inset shadow 0 0 70px rgba(255, 60, 60, .45): a blur of 70 px is a Gaussian of sigma
// 35 px across the edge, so inside it starts at half the colour and has faded out by 100 px.
const QColor kGlow(255, 60, 60);
constexpr double kGlowAlpha = 0.45;
// (distance from the edge as a share of kGlowPx, share of the colour): 1 - Phi(d / 35 px).
constexpr std::pair<double, double> kGlowStops[] = {{0.0, 0.5},     {0.175, 0.309}, {0.35, 0.159},
                                                    {0.525, 0.067}, {0.7, 0.023},   {1.0, 0.0}};

QLinearGradient glowGradient(QPointF from, QPointF to) {
    QLinearGradient g(from, to);
    for (const auto& [at, share] : kGlowStops) {
        QColor c = kGlow;
        c.setAlphaF(kGlowAlpha * share);
        g.setColorAt(at, c);
    }
    return g;
}

// One side of the frame. Each side paints its share of the whole frame, so that the blink can
// fade four small layers rather than one the size of the display. Without the glow the side
// is opaque and blinks by its colour (`level`), not by its opacity.
class AlertBand : public QWidget {
public:
    AlertBand(const Theme* const* theme, QWidget* parent) : QWidget(parent), m_theme(theme) {
        setObjectName(QStringLiteral("alertBand"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    bool glow = true;
    void setLevel(double level) {
        if (level == m_level) return;
        m_level = level;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.translate(-pos());
        const QColor danger = (*m_theme)->danger;
        paintAlertFrame(p, parentWidget()->size(),
                        glow ? danger : opaqueBlinkColour(danger, m_level), glow);
    }

private:
    const Theme* const* m_theme;
    double m_level = 1;
};

}  // namespace

QColor opaqueBlinkColour(const QColor& danger, double opacity) {
    // At the blink's faintest (.15) the colour is 60 % white, at its strongest nearly itself.
    const double pale = std::clamp((1.0 - opacity) * 0.7, 0.0, 1.0);
    const auto mix = [pale](int c) { return static_cast<int>(std::lround(c + (255 - c) * pale)); };
    return QColor(mix(danger.red()), mix(danger.green()), mix(danger.blue()));
}

void paintAlertFrame(QPainter& p, QSize size, const QColor& danger, bool glow) {
    const double w = size.width();
    const double h = size.height();
    const double f = AlertView::kFramePx;
    const double g = AlertView::kGlowPx;
    // The glow lies inside the border. Drawn one side over the other, two sides meet in the
    // corners as the blurred shadow does: 1 - (1 - a)(1 - b).
    if (glow) {
        p.fillRect(QRectF(f, f, w - 2 * f, g), glowGradient({0, f}, {0, f + g}));
        p.fillRect(QRectF(f, h - f - g, w - 2 * f, g), glowGradient({0, h - f}, {0, h - f - g}));
        p.fillRect(QRectF(f, f, g, h - 2 * f), glowGradient({f, 0}, {f + g, 0}));
        p.fillRect(QRectF(w - f - g, f, g, h - 2 * f), glowGradient({w - f, 0}, {w - f - g, 0}));
    }
    p.fillRect(QRectF(0, 0, w, f), danger);
    p.fillRect(QRectF(0, h - f, w, f), danger);
    p.fillRect(QRectF(0, f, f, h - 2 * f), danger);
    p.fillRect(QRectF(w - f, f, f, h - 2 * f), danger);
}

AlertView::AlertView(ViewContext context, QWidget* parent)
    : QWidget(parent), m_context(context), m_theme(&Theme::named(context.settings.appliedTheme())) {
    setObjectName(QStringLiteral("alertView"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    for (int i = 0; i < 4; ++i) {
        auto* band = new AlertBand(&m_theme, this);
        band->hide();
        m_bands.push_back(band);
    }
    makeBlinks();
    m_showTimer.setSingleShot(true);
    m_showTimer.setInterval(kShowDelayMs);
    connect(&m_showTimer, &QTimer::timeout, this, [this] { coverAndShow(m_generation); });

    m_subscriptions.push_back(
        context.store.subscribeState([this](const core::TrackerState&) { render(); }));
    m_subscriptions.push_back(context.settings.subscribeTheme([this](const std::string& name) {
        m_theme = &Theme::named(name);
        for (QWidget* band : m_bands) band->update();
    }));
    for (auto* listen : {&bridge::events::onResetPositions, &bridge::events::onOverlayReapply,
                         &bridge::events::onDisplaysChanged}) {
        m_subscriptions.push_back(listen(context.host, [this](const Payload&) { recover(); }));
    }
    // The frame leaves every other Stintbar window free wherever it goes, as it is shown,
    // hidden, minimised or restored.
    m_layoutTimer.setSingleShot(true);
    m_layoutTimer.setInterval(0);
    connect(&m_layoutTimer, &QTimer::timeout, this, &AlertView::layoutBands);
    if (context.host.insideHost()) {
        if (bridge::WindowHandle* own = context.host.ownWindow())
            m_subscriptions.push_back(own->onMoved([this] { relayoutSoon(); }));
        for (wire::Window kept : wire::kWindows) {
            if (kept == wire::Window::Alert) continue;
            if (bridge::WindowHandle* w = bridge::findWindow(context.host, kept)) {
                m_subscriptions.push_back(w->onMoved([this] { relayoutSoon(); }));
                m_subscriptions.push_back(w->onResized([this] { relayoutSoon(); }));
                m_subscriptions.push_back(w->onShownOrHidden([this] { relayoutSoon(); }));
            }
        }
    }
    render();
}

void AlertView::makeBlinks() {
    const bool wasOn = !m_blinks.empty() && m_blinks.front()->isOn();
    m_blinks.clear();
    for (QWidget* w : m_bands) {
        auto* band = static_cast<AlertBand*>(w);
        band->glow = m_glows;
        OpacityLoop::Apply apply;
        if (!m_glows) {
            // Opaque: no graphics effect, whose offscreen copy has an alpha channel.
            band->setGraphicsEffect(nullptr);
            apply = [band](double level) { band->setLevel(level); };
        }
        m_blinks.push_back(std::make_unique<OpacityLoop>(band, kBlinkMs, OpacityLoop::kBlinkFrom,
                                                         OpacityLoop::kBlinkMid, apply));
        band->update();
    }
    if (wasOn) startBlink();
}

void AlertView::setGlows(bool glows) {
    if (glows == m_glows) return;
    m_glows = glows;
    makeBlinks();
    layoutBands();
}

void AlertView::keepOthersAbove() {
    for (wire::Window other : wire::kWindows) {
        if (other == wire::Window::Alert) continue;
        bridge::WindowHandle* w = bridge::findWindow(m_context.host, other);
        if (!w || !w->isVisible() || !w->isAlwaysOnTop()) continue;
        w->setAlwaysOnTop(false);
        w->setAlwaysOnTop(true);
    }
}

void AlertView::relayoutSoon() {
    // While not due the window is hidden and is shaped afresh before it shows: a window moved
    // meanwhile wakes nothing here. Many moves in one turn (a window dragged) shape it once.
    if (due()) m_layoutTimer.start();
}

QRegion AlertView::keptFree() const {
    QRegion free;
    bridge::HostBridge& host = m_context.host;
    bridge::WindowHandle* own = host.insideHost() ? host.ownWindow() : nullptr;
    if (!own) return free;
    const double scale = own->scaleFactor() > 0 ? own->scaleFactor() : 1.0;
    const bridge::Point origin = own->outerPosition();
    for (wire::Window kept : wire::kWindows) {
        if (kept == wire::Window::Alert) continue;
        bridge::WindowHandle* w = bridge::findWindow(host, kept);
        // The strip and the hotspot always; the others while they are on screen.
        const bool always = kept == wire::Window::Strip || kept == wire::Window::Hotspot;
        if (!w || (!always && (!w->isVisible() || w->isMinimized()))) continue;
        const bridge::Point p = w->outerPosition();
        const bridge::Size s = w->outerSize();
        // Whole logical pixels that cover the window, rounded outwards.
        const int left = static_cast<int>(std::floor((p.x - origin.x) / scale));
        const int top = static_cast<int>(std::floor((p.y - origin.y) / scale));
        const int right = static_cast<int>(std::ceil((p.x + s.width - origin.x) / scale));
        const int bottom = static_cast<int>(std::ceil((p.y + s.height - origin.y) / scale));
        free += QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
    }
    return free;
}

AlertView::~AlertView() {
    m_showTimer.stop();
    m_layoutTimer.stop();
}

void AlertView::render() {
    const bool due =
        core::isAlertDue(m_context.store.currentState(), m_context.host.clock().nowMs());
    if (m_due == due) return;
    m_due = due;
    dueChanged();
}

void AlertView::dueChanged() {
    ++m_generation;
    m_showTimer.stop();
    if (due()) {
        for (QWidget* band : m_bands) band->show();
        startBlink();
    } else {
        stopBlink();
        for (QWidget* band : m_bands) band->hide();
    }
    if (!m_context.host.insideHost()) return;
    if (due()) {
        m_showTimer.start();
    } else if (bridge::WindowHandle* window = m_context.host.ownWindow()) {
        window->hide();
    }
}

QCoro::Task<> AlertView::coverAndShow(int generation) {
    const auto alive = m_lifetime.watch();
    bridge::HostBridge& host = m_context.host;
    setGlows(host.desktopComposites());
    co_await placement::coverWorkArea(host, m_context.settings.currentSettings());
    if (!alive || generation != m_generation || !due()) co_return;
    layoutBands();
    if (bridge::WindowHandle* window = host.ownWindow()) {
        window->show();
        keepOthersAbove();
    }
}

void AlertView::recover() {
    // Only while due: a hidden alert is placed when it next becomes due.
    if (!core::isAlertDue(m_context.store.currentState(), m_context.host.clock().nowMs())) return;
    setGlows(m_context.host.desktopComposites());
    placement::coverWorkArea(m_context.host, m_context.settings.currentSettings());
}

void AlertView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutBands();
}

void AlertView::layoutBands() {
    const int w = width();
    const int h = height();
    const int band = std::min({m_glows ? kFramePx + kGlowPx : kFramePx, w / 2, h / 2});
    const QRect rects[] = {QRect(0, 0, w, band), QRect(0, h - band, w, band),
                           QRect(0, band, band, h - 2 * band),
                           QRect(w - band, band, band, h - 2 * band)};
    QRegion shape;
    for (std::size_t i = 0; i < m_bands.size(); ++i) {
        m_bands[i]->setGeometry(rects[i]);
        shape += rects[i];
    }
    shape -= keptFree().translated(-mapTo(window(), QPoint(0, 0)));
    // The window is shaped to the frame: on a desktop that composites nothing, the middle of a
    // transparent window would otherwise hide the work area behind black.
    QWidget* surface = m_context.host.surface();
    if (!surface || surface != window()) return;
    shape.translate(mapTo(surface, QPoint(0, 0)));
    if (shape == surface->mask()) return;
    surface->setMask(shape);
    // A new shape may bring back the window's input area: clicks must still pass through.
    if (bridge::WindowHandle* own = m_context.host.ownWindow()) {
        own->setIgnoreCursorEvents(false);
        own->setIgnoreCursorEvents(true);
    }
}

void AlertView::startBlink() {
    for (auto& blink : m_blinks) blink->setOn(true);
}

void AlertView::stopBlink() {
    for (auto& blink : m_blinks) blink->setOn(false);
}

}  // namespace stintbar::views
