// The main window's toast: a short message hung under the header's right group, gone after
// 5 s, hidden while the header menu covers its place.
#pragma once

#include <optional>

#include <QObject>
#include <QString>

class QLabel;
class QTimer;
class QWidget;

namespace stintbar::views {

class Theme;

class Toast : public QObject {
public:
    static constexpr int kShownMs = 5000;

    // The toast hangs under `anchor`, inside `window`, which owns its label and timer.
    Toast(QWidget* anchor, const Theme& theme, QWidget* window);

    // A new toast replaces the one shown and has its own 5 s.
    void show(const QString& text);
    const std::optional<QString>& text() const { return m_text; }
    // While covered the toast is not shown; its time runs on.
    void setCovered(bool covered);
    // The shadow takes the theme's colour when the toast is placed next.
    void setTheme(const Theme& theme) { m_theme = &theme; }
    // Shows the toast at its place, or hides it when there is none or it is covered.
    void place();
    // Over what was raised before it, when it shows.
    void raiseIfShown();

private:
    QWidget* m_anchor;
    QWidget* m_window;
    const Theme* m_theme;
    QLabel* m_label;
    QTimer* m_timer;
    std::optional<QString> m_text;
    bool m_covered = false;
};

}  // namespace stintbar::views
