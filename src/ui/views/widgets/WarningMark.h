// A warning triangle with an exclamation mark, stroked like a line icon.
#pragma once

#include <QColor>
#include <QWidget>

namespace stintbar::views {

class WarningMark : public QWidget {
public:
    explicit WarningMark(int px, QWidget* parent = nullptr);
    void setColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QColor m_color;
};

}  // namespace stintbar::views
