// The layer under the main window's menus: transparent over the whole window, it holds one menu
// box and closes the menu on any press beside it, or on Escape.
#pragma once

#include <QString>
#include <QWidget>

#include "ui/views/Themed.h"

class QVBoxLayout;

namespace stintbar::views {

class MenuLayer : public QWidget, public Themed {
public:
    QWidget* box() const { return m_box; }

protected:
    // The layer covers `parent` and follows its size; the box, named `boxName`, is at least
    // `boxMinWidth` wide and lays its items out in column().
    MenuLayer(const QString& layerName, const QString& boxName, int boxMinWidth, QWidget* parent);
    QVBoxLayout* column() const { return m_column; }

    // Where the box goes in the layer, again after every resize of the window.
    virtual void placeBox() = 0;
    // A press beside the box.
    virtual void dismiss() = 0;

    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    // The menu is modal inside its window: Tab and the arrow keys go round its items, Escape
    // closes it, and it takes focus when shown.
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // A right click beside the menu only closes it (with its press); no other menu opens.
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QWidget* m_box;
    QVBoxLayout* m_column;
};

}  // namespace stintbar::views
