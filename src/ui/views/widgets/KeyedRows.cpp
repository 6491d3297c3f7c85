// Placing and dropping keyed row widgets.
#include "ui/views/widgets/KeyedRows.h"

#include <QBoxLayout>

namespace stintbar::views {

// Deletes row widgets, at once or later, and puts kept ones in order.
void dropRows(const std::vector<QWidget*>& rows, RowDrop how) {
    for (QWidget* row : rows) {
        if (how == RowDrop::Now) {
            delete row;
        } else {
            // deleteLater keeps the row alive until the event loop runs, so it is hidden now.
            row->hide();
            row->deleteLater();
        }
    }
}

void placeInOrder(QBoxLayout* layout, const std::vector<QWidget*>& widgets,
                  std::initializer_list<QBoxLayout*> others) {
    for (std::size_t i = 0; i < widgets.size(); ++i) {
        const int at = static_cast<int>(i);
        QLayoutItem* item = layout->itemAt(at);
        // Places before this one are already right: A, B, C wanted as C, A, B moves only C.
        if (item && item->widget() == widgets[i]) continue;
        for (QBoxLayout* other : others) other->removeWidget(widgets[i]);
        layout->removeWidget(widgets[i]);
        layout->insertWidget(at, widgets[i]);
        widgets[i]->show();
    }
}

}  // namespace stintbar::views
