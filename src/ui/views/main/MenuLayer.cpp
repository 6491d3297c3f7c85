// The menu layer.
#include "ui/views/main/MenuLayer.h"

#include <QContextMenuEvent>
#include <QEvent>
#include <QMouseEvent>
#include <QVBoxLayout>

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

void MenuLayer::contextMenuEvent(QContextMenuEvent* event) {
    event->accept();
}

}  // namespace stintbar::views
