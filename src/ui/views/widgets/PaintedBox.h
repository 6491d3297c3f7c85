// A rounded box painted under a widget's content: a fill and a 1 px border, each optional.
#pragma once

#include <QColor>
#include <QWidget>

namespace stintbar::views {

// Painted rather than styled: a style sheet on a container makes Qt keep style data for every
// widget below it.
class PaintedBox : public QWidget {
public:
    explicit PaintedBox(QWidget* parent = nullptr);
    PaintedBox(const QColor& background, const QColor& border, QWidget* parent);

    // An invalid colour paints no fill or no border. Repaints only on a change.
    void setLook(const QColor& background, const QColor& border, int radius);
    void setRadius(int radius);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_background;
    QColor m_border;
    int m_radius = 10;
};

}  // namespace stintbar::views
