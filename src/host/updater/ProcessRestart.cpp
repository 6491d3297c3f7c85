// Restart: orderly quit first, the new process started as the old one leaves its event loop.
#include "host/updater/ProcessRestart.h"

#include <QCoreApplication>
#include <QPointer>
#include <QProcess>

namespace stintbar::host::updater {

std::function<void(const QString&)> orderlyRestart(Shell& shell) {
    QPointer<Shell> target = &shell;
    return [target](const QString& executable) {
        // aboutToQuit comes after the unload handlers of the quit: the new program finds the
        // state already saved.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, qApp, [executable] {
            if (!QProcess::startDetached(executable, {}))
                qCritical("the updated program could not be started: %s", qPrintable(executable));
        });
        if (target) target->requestQuit();
    };
}

}  // namespace stintbar::host::updater
