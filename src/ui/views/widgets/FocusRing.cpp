// The focus ring and the keyboard-or-pointer state it follows.
#include "ui/views/widgets/FocusRing.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

namespace stintbar::views {

namespace {

// Whether the user is working by keyboard: set by a key press, cleared by a mouse press,
// anywhere in the program. One filter for all rings; it only looks at the event's type (and at
// Enter on a push button, below).
class InputMode : public QObject {
public:
    static InputMode& instance() {
        static InputMode* mode = [] {
            auto* m = new InputMode;
            qApp->installEventFilter(m);
            return m;
        }();
        return *mode;
    }
    bool keyboard() const { return m_keyboard; }

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override {
        switch (event->type()) {
            case QEvent::KeyPress:
                if (!m_keyboard) changed(true);
                return pressedByEnter(receiver, static_cast<QKeyEvent*>(event));
            case QEvent::ShortcutOverride:
                if (!m_keyboard) changed(true);
                break;
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick:
                if (m_keyboard) changed(false);
                break;
            default:
                break;
        }
        return false;
    }

private:
    // Enter or Return presses the focused push button, as Space does: outside a QDialog Qt
    // leaves both keys to the button's parents, and nothing there takes them.
    static bool pressedByEnter(QObject* receiver, const QKeyEvent* key) {
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
        if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier || key->isAutoRepeat())
            return false;
        auto* button = qobject_cast<QPushButton*>(receiver);
        if (!button || button != QApplication::focusWidget() || !button->isEnabled() ||
            !button->isVisible())
            return false;
        button->click();
        return true;
    }

    void changed(bool keyboard) {
        m_keyboard = keyboard;
        // Rings re-check on the next turn of the event loop, after the event moved focus.
        for (FocusRing* ring : rings)
            QMetaObject::invokeMethod(
                ring, [ring] { ring->refresh(); }, Qt::QueuedConnection);
    }

public:
    QList<FocusRing*> rings;

private:
    bool m_keyboard = false;
};

}  // namespace

FocusRing* FocusRing::of(const QWidget* view) {
    return view ? view->findChild<FocusRing*>(QStringLiteral("focusRing"),
                                              Qt::FindDirectChildrenOnly)
                : nullptr;
}

FocusRing* FocusRing::attach(QWidget* view, const Theme& theme) {
    FocusRing* ring = of(view);
    if (!ring) ring = new FocusRing(view);
    ring->m_color = theme.focus;
    ring->update();
    return ring;
}

FocusRing::FocusRing(QWidget* view) : QWidget(view), m_view(view) {
    setObjectName(QStringLiteral("focusRing"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    // Assistive technology has the focused control itself: the ring is paint only.
    setAccessibleName(QString());
    hide();
    InputMode& mode = InputMode::instance();
    mode.rings.append(this);
    connect(this, &QObject::destroyed, qApp,
            [this] { InputMode::instance().rings.removeAll(this); });
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget*, QWidget* now) { follow(now); });
}

void FocusRing::follow(QWidget* focus) {
    QWidget* target = focus && m_view->isAncestorOf(focus) ? focus : nullptr;
    if (target != m_target) watch(target);
    place();
}

void FocusRing::watch(QWidget* target) {
    for (const QPointer<QWidget>& w : m_watched)
        if (w) w->removeEventFilter(this);
    m_watched.clear();
    m_target = target;
    // The ring moves with the control and with everything between it and the view (a scroll
    // area's content moves when it scrolls).
    for (QWidget* w = target; w && w != m_view; w = w->parentWidget()) {
        w->installEventFilter(this);
        m_watched.append(w);
    }
}

void FocusRing::place() {
    const bool wanted = m_target && InputMode::instance().keyboard() && m_target->isVisible() &&
                        m_target->window() == m_view->window();
    if (!wanted) {
        if (isVisible()) hide();
        return;
    }
    const int out = kWidth + kGap;
    const QRect around = QRect(m_target->mapTo(m_view, QPoint(0, 0)), m_target->size())
                             .adjusted(-out, -out, out, out);
    setGeometry(around.intersected(m_view->rect()));
    m_ringRect = around.translated(-geometry().topLeft());
    raise();
    if (!isVisible()) show();
    update();
}

bool FocusRing::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
            if (watched != this)
                QMetaObject::invokeMethod(
                    this, [this] { place(); }, Qt::QueuedConnection);
            break;
        default:
            break;
    }
    return QWidget::eventFilter(watched, event);
}

void FocusRing::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(m_color, kWidth));
    p.setBrush(Qt::NoBrush);
    const double inset = kWidth / 2.0;
    const QRectF r = QRectF(m_ringRect).adjusted(inset, inset, -inset, -inset);
    p.drawRoundedRect(r, 6, 6);
}

}  // namespace stintbar::views
