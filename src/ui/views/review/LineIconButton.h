// A small button that shows only a line icon (calendar or bin), named by its tooltip.
#pragma once

#include <QColor>
#include <QPushButton>

namespace stintbar::views {

class LineIconButton : public QPushButton {
public:
    enum class Icon { Calendar, Bin };

    // `tooltip` is also the button's accessible name: the icon has no text.
    LineIconButton(Icon icon, int iconPx, const QString& tooltip, QWidget* parent = nullptr);
    void setIconColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Icon m_icon;
    int m_iconPx;
    QColor m_color;
};

}  // namespace stintbar::views
