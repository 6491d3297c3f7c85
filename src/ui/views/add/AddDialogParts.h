// The add dialog's small pieces: plain labels, the search box's magnifier, the day heads' line
// and dot, and the columns' border.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

namespace stintbar::views::add {

// `font` with its letters spaced by `em` of its size.
QFont spaced(QFont font, double em);

// A magnifier: a ring and its handle.
class Magnifier : public QWidget {
public:
    explicit Magnifier(QWidget* parent);
    QColor color;

protected:
    void paintEvent(QPaintEvent*) override;
};

// A 1 px line that takes the rest of a row.
class Hairline : public QWidget {
public:
    explicit Hairline(QWidget* parent);
    QColor color;

protected:
    void paintEvent(QPaintEvent*) override;
};

// The dot before today's date.
class AccentDot : public QWidget {
public:
    AccentDot(QColor color, QWidget* parent);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QColor m_color;
};

// A column's background: a right border for the plan column.
class Column : public QWidget {
public:
    Column(bool rightBorder, QWidget* parent);
    QColor border;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    bool m_rightBorder;
};

}  // namespace stintbar::views::add
