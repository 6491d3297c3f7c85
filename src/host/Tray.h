// The tray icon and its menu: the host-level actions when the overlays are in the way.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include <QImage>
#include <QObject>
#include <QTimer>

class QMenu;
class QSystemTrayIcon;

namespace stintbar::host {

class Shell;

class Tray : public QObject {
    Q_OBJECT
public:
    // Without a tray, the desktop is asked for one after 2 s, then after twice as long each time,
    // at most every 30 s: a tray that comes with the desktop's panel shows the icon soon, and a
    // desktop without one does not wake the program every 2 s for ever.
    static constexpr int kTrayRetryMs = 2000;
    static constexpr int kTrayRetryLongestMs = 30000;

    explicit Tray(Shell& shell, QObject* parent = nullptr);
    ~Tray() override;

    // Builds the menu, the image and the icon and shows the icon; the error text when a part
    // cannot be built. Without a system tray the program runs on and the icon appears as soon
    // as a tray does.
    std::optional<std::string> create();

    // Runs the action of the menu item with this identifier; other identifiers are ignored.
    void onTrayMenu(const QString& identifier);

    QMenu* menu() const { return m_menu.get(); }
    // Whether the icon is in a tray the desktop shows.
    bool shown() const;
    QSystemTrayIcon* icon() const { return m_icon.get(); }

    // The 64 × 64 yellow stopwatch on a transparent background, drawn once at start.
    static QImage stopwatchImage();

signals:
    void shownChanged();

private:
    void showWhenTrayAppears();

    Shell& m_shell;
    std::unique_ptr<QMenu> m_menu;
    std::unique_ptr<QSystemTrayIcon> m_icon;
    QTimer m_retry;
};

}  // namespace stintbar::host
