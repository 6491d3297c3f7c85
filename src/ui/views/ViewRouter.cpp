// The view of each window. A window whose view is not built yet shows an empty surface.
#include "ui/views/ViewRouter.h"

namespace stintbar::views {

QWidget* ViewRouter::createView(const std::optional<std::string>& label, ViewContext,
                                QWidget* parent) {
    auto* view = new QWidget(parent);
    view->setObjectName(QString::fromStdString(label.value_or("preview")) + "View");
    return view;
}

}  // namespace stintbar::views
