// Window operations in logical and physical pixels over Qt's device-independent geometry.
#include "app/WindowAdapter.h"

#include <cmath>

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

namespace stintbar::app {

namespace {
// Rounds to the nearest whole pixel, halves away from zero: 150 at scale 1.5 gives 100, and 101 at
// scale 2 gives 51. A scale of zero or less counts as 1, which rules out a division by zero.
int toLogical(int physical, double scale) {
    return static_cast<int>(std::lround(physical / (scale > 0 ? scale : 1.0)));
}
// Rounds the same way: 101 at scale 1.25 is 126.25 and gives 126, which toLogical() turns back
// into 101.
int toPhysical(int logical, double scale) {
    return static_cast<int>(std::lround(logical * scale));
}

// Qt keeps a display's top-left corner in device pixels and scales only what lies within it:
// a point at logical L on a display with corner o and scale s is at o + (L - o) * s physically.
QPoint positionToPhysical(QPoint logical, const QScreen* screen) {
    // Without a display the point is returned as it is. On one with its corner at (1920, 0) and
    // scale 2, logical (2020, 50) becomes 1920 + 100 * 2 = 2120 and 0 + 50 * 2 = 100.
    if (!screen) return logical;
    const QPoint o = screen->geometry().topLeft();
    const double s = screen->devicePixelRatio();
    return {o.x() + toPhysical(logical.x() - o.x(), s), o.y() + toPhysical(logical.y() - o.y(), s)};
}

// The reverse of positionToPhysical(), which first has to find the display whose scale applies. A
// point on none of them is converted with `fallback`, or returned unchanged when that is null too.
QPoint positionToLogical(QPoint physical, const QScreen* fallback) {
    const QScreen* screen = fallback;
    for (const QScreen* candidate : QGuiApplication::screens()) {
        const QRect g = candidate->geometry();
        const double s = candidate->devicePixelRatio();
        // The display's area in device pixels: the corner stays and only the size is scaled, so
        // 1920 by 1080 at scale 2 covers 3840 by 2160. Comparing with the unscaled rectangle would
        // miss points in its right and lower parts.
        const QRect native(g.topLeft(), QSize(toPhysical(g.width(), s), toPhysical(g.height(), s)));
        if (native.contains(physical)) {
            screen = candidate;
            break;
        }
    }
    if (!screen) return physical;
    const QPoint o = screen->geometry().topLeft();
    const double s = screen->devicePixelRatio();
    return {o.x() + toLogical(physical.x() - o.x(), s), o.y() + toLogical(physical.y() - o.y(), s)};
}
// The display the window is on as its position says. Just after a move to another display Qt
// may still report the old one until the system confirms the move, and a size or position
// converted with the old display's scale would be wrong there.
const QScreen* screenOf(const QWidget& window) {
    // Finds nothing when the corner lies outside every display, as with a window pushed past the
    // left edge; then Qt's own answer is used.
    if (const QScreen* screen = QGuiApplication::screenAt(window.geometry().topLeft()))
        return screen;
    return window.screen();
}
double scaleOf(const QWidget& window) {
    const QScreen* screen = screenOf(window);
    return screen ? screen->devicePixelRatio() : 1.0;
}
}  // namespace

std::string WindowAdapter::label() const {
    return m_window ? m_window->label().toStdString() : std::string();
}

void WindowAdapter::show() {
    if (m_window) m_window->showWindow();
}
void WindowAdapter::hide() {
    if (m_window) m_window->hideWindow();
}
void WindowAdapter::close() {
    if (m_window) m_window->close();
}
void WindowAdapter::setFocus() {
    if (m_window) m_window->focusWindow();
}
void WindowAdapter::setTitle(const std::string& title) {
    if (m_window) m_window->setWindowTitle(QString::fromStdString(title));
}
void WindowAdapter::setAlwaysOnTop(bool on) {
    if (m_window) m_window->setAlwaysOnTop(on);
}
void WindowAdapter::setIgnoreCursorEvents(bool ignore) {
    if (m_window) m_window->setIgnoreCursorEvents(ignore);
}
// For a window, move() places the corner of the frame, the same corner outerPosition() reports,
// not that of innerPosition().
void WindowAdapter::setPositionLogical(bridge::Point p) {
    if (m_window) m_window->move(p.x, p.y);
}
// The scale comes from the display the target point lies on, which may differ from the window's
// present one; the present one serves only as the fallback.
void WindowAdapter::setPositionPhysical(bridge::Point p) {
    if (!m_window) return;
    m_window->move(positionToLogical({p.x, p.y}, screenOf(*m_window)));
}
// A window that is not resizable has its minimum and maximum pinned to one size, and resize()
// alone could not leave it. setFixedSize() moves both limits along with the size.
void WindowAdapter::setSizeLogical(bridge::Size size) {
    if (!m_window) return;
    if (!m_window->windowTraits().resizable)
        m_window->setFixedSize(size.width, size.height);
    else
        m_window->resize(size.width, size.height);
}
// Uses the scale of the window's present display: 600 by 300 at 1.5 becomes 400 by 200. Going
// through setSizeLogical() keeps the handling of fixed-size windows in one place.
void WindowAdapter::setSizePhysical(bridge::Size size) {
    if (!m_window) return;
    const double s = scaleOf(*m_window);
    setSizeLogical({toLogical(size.width, s), toLogical(size.height, s)});
}
// windowHandle() is null until the native window has been created. The window system carries out
// the move itself from here on.
void WindowAdapter::startDragging() {
    if (m_window && m_window->windowHandle()) m_window->windowHandle()->startSystemMove();
}
void WindowAdapter::toggleMaximize() {
    if (!m_window) return;
    if (m_window->isMaximized())
        m_window->showNormal();
    else
        m_window->showMaximized();
}

std::string WindowAdapter::title() const {
    return m_window ? m_window->windowTitle().toStdString() : std::string();
}
double WindowAdapter::scaleFactor() const {
    return m_window ? scaleOf(*m_window) : 1.0;
}
// Measured with the window's frame, where innerPosition() leaves it out. A position needs the
// display's corner as well as its scale, hence positionToPhysical() and not a plain
// multiplication.
bridge::Point WindowAdapter::outerPosition() const {
    if (!m_window) return {};
    QPoint p = positionToPhysical(m_window->frameGeometry().topLeft(), screenOf(*m_window));
    return {p.x(), p.y()};
}
bridge::Point WindowAdapter::innerPosition() const {
    if (!m_window) return {};
    QPoint p = positionToPhysical(m_window->geometry().topLeft(), screenOf(*m_window));
    return {p.x(), p.y()};
}
// A size has no origin, so scaling is enough: 400 by 300 at 1.5 gives 600 by 450.
bridge::Size WindowAdapter::outerSize() const {
    if (!m_window) return {};
    const double s = scaleOf(*m_window);
    QSize z = m_window->frameGeometry().size();
    return {toPhysical(z.width(), s), toPhysical(z.height(), s)};
}
bridge::Size WindowAdapter::innerSize() const {
    if (!m_window) return {};
    const double s = scaleOf(*m_window);
    QSize z = m_window->geometry().size();
    return {toPhysical(z.width(), s), toPhysical(z.height(), s)};
}
bool WindowAdapter::isVisible() const {
    return m_window && m_window->isVisible();
}
bool WindowAdapter::isFocused() const {
    return m_window && m_window->isActiveWindow();
}
bool WindowAdapter::holdsPointer() const {
    return m_window && m_window->underMouse();
}
bool WindowAdapter::isMinimized() const {
    return m_window && m_window->isMinimized();
}
bool WindowAdapter::isMaximized() const {
    return m_window && m_window->isMaximized();
}
bool WindowAdapter::isAlwaysOnTop() const {
    return m_window && m_window->isAlwaysOnTop();
}
// Answers from the same trait setSizeLogical() decides by, not from Qt's size limits.
bool WindowAdapter::isResizable() const {
    return m_window && m_window->windowTraits().resizable;
}

// The connection belongs to the host window and not to this adapter, so it lasts until the
// subscription's function cuts it or the window is destroyed. Cutting it after that does nothing.
// onResized() and onShownOrHidden() work the same way.
bridge::Subscription WindowAdapter::onMoved(std::function<void()> handler) {
    if (!m_window) return {};
    auto c = QObject::connect(m_window, &host::HostWindow::moved, m_window, std::move(handler));
    return bridge::Subscription([c] { QObject::disconnect(c); });
}
bridge::Subscription WindowAdapter::onResized(std::function<void()> handler) {
    if (!m_window) return {};
    auto c = QObject::connect(m_window, &host::HostWindow::resized, m_window, std::move(handler));
    return bridge::Subscription([c] { QObject::disconnect(c); });
}
bridge::Subscription WindowAdapter::onShownOrHidden(std::function<void()> handler) {
    if (!m_window) return {};
    auto c =
        QObject::connect(m_window, &host::HostWindow::shownOrHidden, m_window, std::move(handler));
    return bridge::Subscription([c] { QObject::disconnect(c); });
}
// There is one slot per window, not a signal: a new handler replaces the one before it.
bridge::Subscription WindowAdapter::onCloseRequested(std::function<bool()> handler) {
    if (!m_window) return {};
    m_window->closeRequestHandler = std::move(handler);
    // The subscription may outlive both window and adapter, so it captures its own guarded pointer
    // instead of `this`.
    QPointer<host::HostWindow> w = m_window;
    return bridge::Subscription([w] {
        if (w) w->closeRequestHandler = nullptr;
    });
}

}  // namespace stintbar::app
