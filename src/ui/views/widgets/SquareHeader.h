// The painted header of the program's message windows: a small rounded square in a signal
// colour, the title beside it and a hairline below. A press on it may drag the window.
#pragma once

#include <functional>

#include <QColor>
#include <QWidget>

class QLabel;

namespace stintbar::views {

class SquareHeader : public QWidget {
public:
    SquareHeader(const QString& objectName, const QString& titleName, const QString& title,
                 QWidget* parent);

    QLabel* title() const { return m_title; }
    void setColors(const QColor& hairline, const QColor& square);
    // Runs on a left press on the header (the window's drag, where it can be dragged).
    void setOnPress(std::function<void()> onPress) { m_onPress = std::move(onPress); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QLabel* m_title;
    QColor m_hairline;
    QColor m_square;
    std::function<void()> m_onPress;
};

}  // namespace stintbar::views
