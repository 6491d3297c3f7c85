// Focus that stays inside a dialog and returns to its opener.
#include "ui/views/widgets/KeyboardFocus.h"

#include <QApplication>
#include <QScrollArea>

namespace stintbar::views {

bool isTabStop(const QWidget* widget) {
    return widget && widget->isVisible() && widget->isEnabled() && !widget->focusProxy() &&
           (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
}

QWidget* firstTabStop(QWidget* scope) {
    if (!scope) return nullptr;
    // The focus chain is the window's Tab order; walk it once round from the scope itself.
    for (QWidget* w = scope->nextInFocusChain(); w && w != scope; w = w->nextInFocusChain()) {
        if (scope->isAncestorOf(w) && isTabStop(w)) return w;
    }
    return nullptr;
}

bool moveFocusWithin(QWidget* scope, bool next) {
    if (!scope) return false;
    QWidget* current = QApplication::focusWidget();
    QWidget* start = current && scope->isAncestorOf(current) ? current : scope;
    // One round of the window's chain at most: it is a ring, so the walk comes back to start.
    for (QWidget* w = next ? start->nextInFocusChain() : start->previousInFocusChain();
         w && w != start; w = next ? w->nextInFocusChain() : w->previousInFocusChain()) {
        if (scope->isAncestorOf(w) && isTabStop(w)) {
            w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return start != scope && isTabStop(start);
}

void followFocus(QScrollArea* area) {
    area->setFocusPolicy(Qt::NoFocus);
    // The focus also changes while the area itself is being destroyed (its QWidget part clears
    // the focus after the scroll area's part is gone): the area is asked for again by type.
    QObject* object = area;
    QObject::connect(qApp, &QApplication::focusChanged, area, [object](QWidget*, QWidget* now) {
        auto* live = qobject_cast<QScrollArea*>(object);
        QWidget* content = live ? live->widget() : nullptr;
        if (now && content && content->isAncestorOf(now)) live->ensureWidgetVisible(now, 8, 8);
    });
}

bool holdsFocus(const QWidget* widget) {
    QWidget* focus = QApplication::focusWidget();
    return widget && focus && (widget == focus || widget->isAncestorOf(focus));
}

void handOverFocus(const QWidget* from, QWidget* to) {
    if (!to || !holdsFocus(from)) return;
    QWidget* target = isTabStop(to) ? to : firstTabStop(to);
    if (target) target->setFocus(Qt::OtherFocusReason);
}

void FocusReturn::capture(const QWidget* within) {
    QWidget* focus = QApplication::focusWidget();
    if (!focus && within) focus = within->window()->focusWidget();
    m_opener = focus;
}

bool FocusReturn::heldFocus(const QWidget* closing) const {
    QWidget* focus = QApplication::focusWidget();
    return !focus || (closing && (closing == focus || closing->isAncestorOf(focus)));
}

void FocusReturn::restore(bool heldFocus, QWidget* fallback) const {
    if (!heldFocus) return;
    QWidget* target = isTabStop(m_opener) ? m_opener.data() : fallback;
    if (isTabStop(target)) target->setFocus(Qt::OtherFocusReason);
}

}  // namespace stintbar::views
