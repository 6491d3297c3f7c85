// The accessibility factory behind setAccessibleRole.
#include "ui/views/widgets/AccessibleRole.h"

#include <QAccessibleWidget>
#include <QWidget>

namespace stintbar::views {

namespace {

constexpr const char* kRoleProperty = "stintbarAccessibleRole";

QAccessibleInterface* roleFactory(const QString&, QObject* object) {
    if (!object || !object->isWidgetType()) return nullptr;
    const QVariant role = object->property(kRoleProperty);
    if (!role.isValid()) return nullptr;
    return new QAccessibleWidget(static_cast<QWidget*>(object),
                                 static_cast<QAccessible::Role>(role.toInt()));
}

}  // namespace

void setAccessibleRole(QWidget* widget, QAccessible::Role role) {
    // Factories installed later are asked first, so this one comes before the widgets' own.
    static const bool installed = [] {
        QAccessible::installFactory(&roleFactory);
        return true;
    }();
    (void)installed;
    widget->setProperty(kRoleProperty, static_cast<int>(role));
}

}  // namespace stintbar::views
