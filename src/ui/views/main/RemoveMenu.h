// The menu of a right click on a request or an archive entry: remove it from Stintbar, after a
// confirmation when it still holds unsent time. It stays inside the window.
#pragma once

#include <functional>
#include <string>

#include <QLabel>
#include <QPoint>
#include <QPushButton>
#include <QWidget>

#include "ui/store/Store.h"
#include "ui/views/Themed.h"
#include "ui/views/main/MenuLayer.h"

namespace stintbar::views {

class RemoveMenu : public MenuLayer {
public:
    static constexpr int kMenuWidth = 236;
    static constexpr int kRightRoom = 244;   // the menu and 8 px of margin
    static constexpr int kBottomRoom = 140;  // the confirmation's height
    static constexpr int kLeftMin = 6;

    // What the right click was on. An archive entry's removal takes the archive entries of
    // its number only; a request's takes every request and entry of the number.
    enum class Target { Request, ArchiveEntry };

    // A layer over the whole of `parent`; `pointer` is where the right click was, in `parent`'s
    // coordinates.
    RemoveMenu(store::Store& store, std::string tno, Target target, QPoint pointer,
               std::function<void()> onClose, const Theme& theme, QWidget* parent);

    // Where the menu goes for a pointer in a window of this size.
    static QPoint menuPosition(QPoint pointer, QSize window);

    bool confirming() const { return m_confirm != nullptr; }
    void setTheme(const Theme& theme) override;

protected:
    void placeBox() override;
    void dismiss() override { close(); }

private:
    void chooseRemove();
    void remove();
    void close();

    store::Store& m_store;
    std::string m_tno;
    Target m_target;
    QPoint m_pointer;
    std::function<void()> m_onClose;
    const Theme* m_theme;
    QPushButton* m_item;
    QWidget* m_confirm = nullptr;
    bool m_closing = false;
};

}  // namespace stintbar::views
