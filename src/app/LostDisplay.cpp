// The save before a lost X display ends the program.
#include "app/LostDisplay.h"

#include <atomic>

#include <QGuiApplication>
#include <QThread>

#include "host/Shell.h"

#if defined(Q_OS_LINUX)
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#endif

namespace stintbar::app {

namespace {

host::Shell* g_shell = nullptr;
QtMessageHandler g_previous = nullptr;
std::atomic<bool> g_saved{false};

void watchMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (g_previous) g_previous(type, context, text);
    // Only on the main thread, where the windows and the store live; the save itself may log,
    // which comes back here and finds the flag set.
    if (type == QtDebugMsg || type == QtInfoMsg || !g_shell || g_saved.load()) return;
    if (QThread::currentThread() != qApp->thread() || !displayConnectionLost()) return;
    if (g_saved.exchange(true)) return;
    if (g_previous)
        g_previous(QtWarningMsg, context,
                   QStringLiteral("the display is gone: saving before the program ends"));
    g_shell->unloadNow();
}

}  // namespace

bool displayConnectionLost() {
#if defined(Q_OS_LINUX)
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    return connection && xcb_connection_has_error(connection) != 0;
#else
    return false;
#endif
}

void saveWhenDisplayIsLost(host::Shell& shell) {
#if defined(Q_OS_LINUX)
    if (!qApp || !qApp->nativeInterface<QNativeInterface::QX11Application>()) return;
    g_shell = &shell;
    g_previous = qInstallMessageHandler(watchMessage);
#else
    (void)shell;
#endif
}

}  // namespace stintbar::app
