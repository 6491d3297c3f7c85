// The keyboard focus ring: a 2 px ring in the theme's focus colour around the control that has
// focus, drawn above everything in its view, shown once the keyboard is used and hidden again
// by a mouse press, so that pointer users see no rings.
#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>

#include "ui/views/Theme.h"

namespace stintbar::views {

class FocusRing : public QWidget {
public:
    static constexpr int kWidth = 2;
    static constexpr int kGap = 1;  // between the control and the ring

    // Gives `view` its ring (one per view), or the new theme to the one it has.
    static FocusRing* attach(QWidget* view, const Theme& theme);
    // The ring of `view`, if it has one.
    static FocusRing* of(const QWidget* view);

    // Whether the ring is drawn now, and around which control.
    bool shown() const { return isVisible(); }
    QWidget* target() const { return m_target; }
    QColor color() const { return m_color; }
    // Places or hides the ring for the control focused now and the input in use.
    void refresh() { place(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    explicit FocusRing(QWidget* view);
    void follow(QWidget* focus);
    void place();
    void watch(QWidget* target);

    QWidget* m_view;
    QPointer<QWidget> m_target;
    QList<QPointer<QWidget>> m_watched;
    QColor m_color;
    QRect m_ringRect;  // the ring in the widget's coordinates, cut where the view ends
};

}  // namespace stintbar::views
