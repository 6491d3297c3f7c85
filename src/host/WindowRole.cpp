// The accessibility factory for the program's windows.
#include "host/WindowRole.h"

#include <QAccessibleWidget>

#include "host/HostWindow.h"

namespace stintbar::host {

namespace {

QAccessibleInterface* windowFactory(const QString& className, QObject* object) {
    if (className != QLatin1String(HostWindow::staticMetaObject.className())) return nullptr;
    auto* window = qobject_cast<HostWindow*>(object);
    if (!window) return nullptr;
    // A window's name is its title (QAccessibleWidget reads it for top-level widgets).
    return new QAccessibleWidget(window, windowRole(window->windowTraits()));
}

}  // namespace

QAccessible::Role windowRole(const WindowTraits& traits) {
    if (traits.label == wire::label(wire::Window::Main)) return QAccessible::Window;
    return traits.takesFocus ? QAccessible::Dialog : QAccessible::Window;
}

void installWindowRoles() {
    static const bool installed = [] {
        QAccessible::installFactory(&windowFactory);
        return true;
    }();
    (void)installed;
}

}  // namespace stintbar::host
