// The menu layer.
#include "ui/views/main/MenuLayer.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "ui/views/widgets/AccessibleRole.h"
#include "ui/views/widgets/KeyboardFocus.h"

namespace stintbar::views {

MenuLayer::MenuLayer(const QString& layerName, const QString& boxName, int boxMinWidth,
                     QWidget* parent)
    : QWidget(parent) {
    setObjectName(layerName);
    setGeometry(parent->rect());
    parent->installEventFilter(this);
    m_box = new QWidget(this);
    m_box->setObjectName(boxName);
    m_box->setAttribute(Qt::WA_StyledBackground);
    m_box->setMinimumWidth(boxMinWidth);
    setAccessibleRole(m_box, QAccessible::Dialog);
    m_column = new QVBoxLayout(m_box);
    m_column->setContentsMargins(5, 5, 5, 5);
    m_column->setSpacing(0);
}

bool MenuLayer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parent() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        placeBox();
    }
    return QWidget::eventFilter(watched, event);
}

void MenuLayer::mousePressEvent(QMouseEvent* event) {
    // The box takes its own clicks; anything that reaches the layer closes the menu.
    event->accept();
    dismiss();
}

bool MenuLayer::focusNextPrevChild(bool next) {
    // While hiding, Qt moves focus out of the layer with this: let it go to the window.
    if (!isVisible()) return QWidget::focusNextPrevChild(next);
    moveFocusWithin(m_box, next);
    return true;
}

void MenuLayer::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Escape:
            event->accept();
            dismiss();
            return;
        case Qt::Key_Down:
        case Qt::Key_Up:
            event->accept();
            moveFocusWithin(m_box, event->key() == Qt::Key_Down);
            return;
        default:
            QWidget::keyPressEvent(event);
    }
}

void MenuLayer::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    QWidget* focus = QApplication::focusWidget();
    if (focus && m_box->isAncestorOf(focus)) return;
    if (QWidget* first = firstTabStop(m_box)) first->setFocus(Qt::OtherFocusReason);
}

void MenuLayer::contextMenuEvent(QContextMenuEvent* event) {
    event->accept();
}

}  // namespace stintbar::views
