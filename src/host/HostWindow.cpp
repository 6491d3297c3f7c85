// Top-level windows and the operations on them.
#include "host/HostWindow.h"

#include "host/WindowRole.h"

#include <utility>
#include <vector>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include "host/platform/DesktopWindow.h"

namespace stintbar::host {

namespace {
// How long each show takes to its first paint, the view's building included; switched on with
// QT_LOGGING_RULES="stintbar.paint.info=true" (tools/measure-archive.sh reads it).
Q_LOGGING_CATEGORY(lcPaint, "stintbar.paint", QtWarningMsg)

// The windows that bypass the manager and asked to be raised in this turn, in the order asked.
std::vector<QPointer<HostWindow>>& raisesThisTurn() {
    static std::vector<QPointer<HostWindow>> windows;
    return windows;
}

void raiseAsked() {
    std::vector<QWindow*> bottomToTop;
    for (const QPointer<HostWindow>& w : std::exchange(raisesThisTurn(), {}))
        if (w && w->isVisible() && w->windowHandle()) bottomToTop.push_back(w->windowHandle());
    if (!bottomToTop.empty()) desktop::raiseTogether(bottomToTop);
}
}  // namespace

HostWindow::HostWindow(const WindowTraits& traits) : QWidget(nullptr), m_traits(traits) {
    installWindowRoles();
    Qt::WindowFlags flags = Qt::Window | Qt::FramelessWindowHint;
    // Windows off the task switcher are of the desktop's type for that; the others are normal.
    if (!traits.taskSwitcher) flags |= desktop::offTaskListType();
    if (traits.alwaysOnTop) flags |= Qt::WindowStaysOnTopHint;
    if (!traits.takesFocus) flags |= Qt::WindowDoesNotAcceptFocus;
    if (!traits.shadow) flags |= Qt::NoDropShadowWindowHint;
    setWindowFlags(flags);
    setAttribute(Qt::WA_TranslucentBackground);
    // macOS would hide tool windows whenever another application is active; the overlays and
    // dialogs stay up while the user works elsewhere.
    if (!traits.taskSwitcher) setAttribute(Qt::WA_MacAlwaysShowToolWindow);
    setAttribute(Qt::WA_ShowWithoutActivating, !traits.takesFocus);
    setObjectName(label());
    setWindowTitle(QString::fromUtf8(traits.title.data(), traits.title.size()));

    resize(traits.width, traits.height);
    if (traits.minSize) setMinimumSize(traits.minSize->first, traits.minSize->second);
    if (!traits.resizable) setFixedSize(traits.width, traits.height);
    if (traits.place == WindowTraits::Place::Origin) move(0, 0);
    if (traits.place == WindowTraits::Place::Centred) {
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            QRect g = screen->geometry();
            move(g.x() + (g.width() - traits.width) / 2, g.y() + (g.height() - traits.height) / 2);
        }
    }
    // The native window exists from the start, hidden or not, so operations apply at once.
    winId();
    if (QWindow* w = windowHandle()) {
        desktop::prepare(w, traits);
        w->installEventFilter(this);
    }
}

HostWindow::~HostWindow() {
    // The view inside ends its subscriptions when it goes, and one of them clears
    // closeRequestHandler: the children go here, while this window's members are still alive,
    // not in ~QWidget after them.
    QList<QPointer<QWidget>> children;
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        children.append(child);
    for (const QPointer<QWidget>& child : children) delete child.data();
    closeRequestHandler = nullptr;
}

bool HostWindow::eventFilter(QObject* watched, QEvent* event) {
    QWindow* w = windowHandle();
    if (watched == w && event->type() == QEvent::Show) m_awaitingExpose = true;
    if (watched == w && event->type() == QEvent::Expose && m_awaitingExpose && w->isExposed()) {
        m_awaitingExpose = false;
        if (lcPaint().isInfoEnabled() && m_sinceShow.isValid()) {
            // The first paint runs in this expose, after the filter: the time is taken a turn
            // later.
            QTimer::singleShot(0, this, [this] {
                qCInfo(lcPaint, "%s painted %lld ms after its show", qPrintable(label()),
                       static_cast<long long>(m_sinceShow.elapsed()));
                m_sinceShow.invalidate();
            });
        }
        desktop::afterMap(w, m_traits);
        // An X11 window manager frames the window when it is mapped and gives the frame the
        // input area the window had then; it follows later changes only. A click-through window
        // that was made so while unmapped would leave a frame that catches every click: once
        // framed and on screen, the window's empty input area is set again, so the frame takes
        // it over.
        if (w->flags().testFlag(Qt::WindowTransparentForInput) &&
            QGuiApplication::platformName() == QLatin1String("xcb")) {
            w->setFlag(Qt::WindowTransparentForInput, false);
            w->setFlag(Qt::WindowTransparentForInput, true);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void HostWindow::setWindowFlagLive(Qt::WindowType flag, bool on) {
    if (QWindow* w = windowHandle()) {
        // Applied to the native window without re-creating it. The widget's own copy of the
        // flags is not updated, so nothing may call setWindowFlags() on a host window later:
        // re-creating the window from that copy would drop on-top and click-through.
        w->setFlag(flag, on);
    } else {
        setWindowFlag(flag, on);
    }
}

void HostWindow::showWindow() {
    if (!isVisible()) m_sinceShow.start();
    // Showing never activates the program: another active application keeps the keyboard.
    bool wasShowWithout = testAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_ShowWithoutActivating, true);
    desktop::beforeShow(windowHandle(), m_traits);
    show();
    raise();
    setAttribute(Qt::WA_ShowWithoutActivating, wasShowWithout);
}

void HostWindow::hideWindow() {
    if (m_keyboardLent) {
        m_keyboardLent = false;
        // Handed back before the window goes, so that the keyboard never falls to the desktop
        // in between; a keyboard the user took elsewhere meanwhile stays there.
        if (m_keyboardReturn && desktop::holdsKeyboard(windowHandle()))
            desktop::returnKeyboard(m_keyboardReturn);
        m_keyboardReturn = 0;
        setWindowFlagLive(Qt::WindowDoesNotAcceptFocus, true);
    }
    hide();
}

void HostWindow::unminimize() {
    if (isMinimized()) setWindowState(windowState() & ~Qt::WindowMinimized);
}

void HostWindow::focusWindow() {
    if (!isVisible() || isMinimized()) return;
    raise();
    activateWindow();
}

void HostWindow::takeKeyboard() {
    if (!isVisible() || isMinimized()) return;
    if (m_traits.takesFocus) {
        focusWindow();
        return;
    }
    QWindow* w = windowHandle();
    if (!w) return;
    if (!m_keyboardLent) {
        m_keyboardLent = true;
        m_keyboardReturn = desktop::keyboardHolder();
        // Only until it hides: shown by hover, the window takes no keyboard again.
        setWindowFlagLive(Qt::WindowDoesNotAcceptFocus, false);
    }
    raise();
    // A window that bypasses the window manager gets the input focus set directly; the
    // manager never gives it one.
    w->requestActivate();
}

void HostWindow::setAlwaysOnTop(bool on) {
    if (desktop::bypassesManager(windowHandle())) {
        // No manager reads the level of a window that bypasses it: it stays on top by being raised
        // over whatever came above it. Qt rewrites a window's hints, reading them back from the X
        // server, at every change of its flags, so the level turned off and on again (as the
        // keeper does every 10 s) changes only what is kept here; the flag is set once, for Qt.
        m_onTop = on;
        if (on && !windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint))
            setWindowFlagLive(Qt::WindowStaysOnTopHint, true);
        if (!on || !isVisible()) return;
        // Shown before the window manager came up, under one that never shows such a window:
        // shown again, managed.
        if (!desktop::managerKeepingNothingOnTop().empty()) {
            hide();
            showWindow();
            return;
        }
        raiseWithOthers();
        return;
    }
    m_onTop.reset();
    setWindowFlagLive(Qt::WindowStaysOnTopHint, on);
}

void HostWindow::raiseWithOthers() {
    // Raised one by one, each would come above the one before, every time (the keeper raises the
    // overlays every 10 s): all that ask in one turn are stacked at its end, in the order asked.
    auto& asked = raisesThisTurn();
    if (asked.empty()) QTimer::singleShot(0, QCoreApplication::instance(), [] { raiseAsked(); });
    std::erase_if(asked, [this](const QPointer<HostWindow>& w) { return !w || w == this; });
    asked.emplace_back(this);
}

bool HostWindow::isAlwaysOnTop() const {
    if (m_onTop && desktop::bypassesManager(windowHandle())) return *m_onTop;
    if (QWindow* w = windowHandle()) return w->flags().testFlag(Qt::WindowStaysOnTopHint);
    return windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

void HostWindow::setIgnoreCursorEvents(bool ignore) {
    setWindowFlagLive(Qt::WindowTransparentForInput, ignore);
}

double HostWindow::scaleFactor() const {
    if (QWindow* w = windowHandle()) return w->devicePixelRatio();
    return devicePixelRatioF();
}

void HostWindow::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    emit moved();
}

void HostWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    emit resized();
}

void HostWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    emit shownOrHidden();
}

void HostWindow::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    emit shownOrHidden();
}

void HostWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange) emit shownOrHidden();
}

void HostWindow::closeEvent(QCloseEvent* event) {
    if (closeRequestHandler && !closeRequestHandler()) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

}  // namespace stintbar::host
