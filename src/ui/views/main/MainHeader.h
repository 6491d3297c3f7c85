// The main window's header bar (name, version, counts, user, "⋮" and "✕"), the menu that "⋮"
// opens, and the toast under the header.
#pragma once

#include <functional>
#include <optional>

#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include "ui/views/Themed.h"
#include "ui/views/main/MenuLayer.h"

namespace stintbar::views {

class ElidedLabel;

class HeaderBar : public QWidget, public Themed {
public:
    HeaderBar(const Theme& theme, QWidget* parent = nullptr);

    void setVersion(const std::optional<QString>& version);
    void setCounts(int active, int paused);
    // An empty name hides the user.
    void setUser(const QString& name);
    void setMenuOpen(bool open);
    QPushButton* menuButton() const { return m_menu; }
    QPushButton* hideButton() const { return m_hide; }
    // The group at the right; the menu and the toast hang under it.
    QWidget* rightGroup() const { return m_right; }
    void setTheme(const Theme& theme) override;

    // The window is dragged by the header; a double click maximizes or restores it.
    std::function<void()> onDrag;
    std::function<void()> onDoubleClick;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QLabel* m_version;
    QLabel* m_counts;
    QWidget* m_right;
    QLabel* m_userIcon;
    ElidedLabel* m_user;
    QPushButton* m_menu;
    QPushButton* m_hide;
};

// The "⋮" menu: a transparent layer over the window that closes on any click beside the menu.
class HeaderMenu : public MenuLayer {
public:
    enum class Item {
        RefreshNames,
        Settings,
        OpenPanel,
        ResetPositions,
        ReassertTopmost,
        RegisterScheme,
        OpenLog,
        SignOut,
        Quit
    };

    // `anchor` is the widget the menu hangs under, right-aligned, 6 px below it. `trayItems`:
    // the desktop shows no tray, so the menu also offers what only the tray's menu has.
    HeaderMenu(QWidget* anchor, std::function<void(Item)> chosen, std::function<void()> closed,
               const Theme& theme, QWidget* parent, bool trayItems = false);
    void setTheme(const Theme& theme) override;
    // Whether "Zaregistrovat stintbar://" is offered (hidden until the program knows that the
    // desktop does not hand the links to it).
    void setSchemeItem(bool offered);

protected:
    void placeBox() override;
    void dismiss() override;

private:
    QWidget* m_anchor;
    std::function<void(Item)> m_chosen;
    std::function<void()> m_closed;
};

// Where a box hangs under `anchor`: its right edge on the anchor's, 6 px below it, in the
// coordinates of `within`.
QPoint hangUnder(const QWidget* anchor, QSize box, const QWidget* within);

inline const QString kRefreshNamesTooltip = QStringLiteral(
    "Obnoví informace o požadavcích z Kartexu (projekt, požadavek, úkol). Automaticky probíhá "
    "každých 5 minut.");

}  // namespace stintbar::views
