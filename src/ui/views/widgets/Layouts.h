// A constructor's layout written as the window it builds: Column{Row{a, b}, gap(14), c}, nested
// rows and columns of widgets, fixed gaps, stretches and layouts made elsewhere (grids), made into
// Qt's box layouts at once.
#pragma once

#include <concepts>
#include <memory>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include <QMargins>
#include <QWidget>

class QBoxLayout;
class QLayout;

namespace stintbar::views::layout {

// A fixed gap of `px` pixels between the neighbours.
struct Gap {
    int px;
};
inline Gap gap(int px) {
    return {px};
}
// A layout made elsewhere (a grid), with its stretch factor.
struct Nest {
    QLayout* layout;
    int stretch = 0;
};
inline Nest nest(QLayout* layout, int stretch = 0) {
    return {layout, stretch};
}
// Takes what room is left, shared by `factor` with the other stretches.
struct Stretch {
    int factor = 1;
};
inline Stretch stretch(int factor = 1) {
    return {factor};
}
// A widget with its stretch factor and alignment in the row or column.
struct Cell {
    QWidget* widget;
    int stretch = 0;
    Qt::Alignment align = {};
};
inline Cell cell(QWidget* widget, int stretch, Qt::Alignment align = {}) {
    return {widget, stretch, align};
}
inline Cell aligned(QWidget* widget, Qt::Alignment align) {
    return {widget, 0, align};
}

class Box;

// One entry of a row or column: a widget, a nested row or column, a gap or a stretch.
class Item {
public:
    template <class W>
    requires std::derived_from<W, QWidget> Item(W* widget) : m_entry(Cell{widget}) {}
    Item(Cell c) : m_entry(c) {}
    Item(Gap g) : m_entry(g) {}
    Item(Stretch s) : m_entry(s) {}
    Item(Nest n) : m_entry(n) {}
    Item(const Box& box);

private:
    friend class Box;
    std::variant<Cell, Gap, Stretch, Nest, std::shared_ptr<const Box>> m_entry;
};

// What Row and Column share. Spacing and margins are Qt's own unless given here.
class Box {
public:
    Box& spacing(int px) {
        m_spacing = px;
        return *this;
    }
    Box& margins(int px) { return margins(px, px, px, px); }
    Box& margins(int left, int top, int right, int bottom) {
        m_margins = QMargins(left, top, right, bottom);
        return *this;
    }
    // This row's or column's stretch factor inside the one that holds it.
    Box& stretch(int factor) {
        m_stretch = factor;
        return *this;
    }
    // Makes the layout and sets it on `widget`; answers it.
    QBoxLayout* on(QWidget* widget) const;
    // Makes the layout without a widget, to be added to another layout.
    QBoxLayout* make() const;

protected:
    Box(bool horizontal, std::initializer_list<Item> items)
        : m_horizontal(horizontal), m_items(items) {}

private:
    void fill(QBoxLayout* layout) const;

    bool m_horizontal;
    std::vector<Item> m_items;
    std::optional<int> m_spacing;
    std::optional<QMargins> m_margins;
    int m_stretch = 0;
};

// Side by side, left to right.
class Row : public Box {
public:
    Row(std::initializer_list<Item> items) : Box(true, items) {}
};

// One below the other, top to bottom.
class Column : public Box {
public:
    Column(std::initializer_list<Item> items) : Box(false, items) {}
};

inline Item::Item(const Box& box) : m_entry(std::make_shared<const Box>(box)) {}

}  // namespace stintbar::views::layout
