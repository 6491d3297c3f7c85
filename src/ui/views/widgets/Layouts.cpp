// Making the rows and columns of a constructor's layout into Qt's box layouts.
#include "ui/views/widgets/Layouts.h"

#include <QBoxLayout>

namespace stintbar::views::layout {

namespace {
template <class... F>
struct Visit : F... {
    using F::operator()...;
};
template <class... F>
Visit(F...) -> Visit<F...>;
}  // namespace

// Qt's own row and column classes, so that code reading a layout back finds the kind it expects.
QBoxLayout* Box::on(QWidget* widget) const {
    QBoxLayout* layout =
        m_horizontal ? static_cast<QBoxLayout*>(new QHBoxLayout(widget)) : new QVBoxLayout(widget);
    fill(layout);
    return layout;
}

QBoxLayout* Box::make() const {
    QBoxLayout* layout =
        m_horizontal ? static_cast<QBoxLayout*>(new QHBoxLayout()) : new QVBoxLayout();
    fill(layout);
    return layout;
}

void Box::fill(QBoxLayout* layout) const {
    if (m_spacing) layout->setSpacing(*m_spacing);
    if (m_margins) layout->setContentsMargins(*m_margins);
    for (const Item& item : m_items) {
        std::visit(Visit{
                       [layout](const Cell& c) { layout->addWidget(c.widget, c.stretch, c.align); },
                       [layout](const Gap& g) { layout->addSpacing(g.px); },
                       [layout](const Stretch& s) { layout->addStretch(s.factor); },
                       [layout](const Nest& n) { layout->addLayout(n.layout, n.stretch); },
                       [layout](const std::shared_ptr<const Box>& box) {
                           layout->addLayout(box->make(), box->m_stretch);
                       },
                   },
                   item.m_entry);
    }
}

}  // namespace stintbar::views::layout
