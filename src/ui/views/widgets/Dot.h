// A small round dot in one colour: a request's colour in the strip, the panel, the main window
// and the dialogs, the review banners' marker.
#pragma once

#include <QColor>
#include <QWidget>

namespace stintbar::views {

class Dot : public QWidget {
public:
    // `px` square; transparent until it is given a colour.
    Dot(int px, QWidget* parent);
    Dot(int px, const QColor& color, QWidget* parent);

    // `opacity` scales the colour's own alpha (a paused request's dot is fainter). Repaints only
    // on a change.
    void setColor(const QColor& color, double opacity = 1);
    QColor color() const { return m_color; }
    double opacity() const { return m_opacity; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color;
    double m_opacity = 1;
};

}  // namespace stintbar::views
