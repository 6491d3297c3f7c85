// Stintbar: starts the host, the ten windows and the user interface in each of them.
#include <QApplication>
#include <QDir>
#include <QMessageLogger>

#include <QDateTime>
#include <QEvent>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "BuildConfig.h"
#include "app/AutostartAdapter.h"
#include "app/HostBridgeAdapter.h"
#include "app/UpdaterAdapter.h"
#include "host/Folders.h"
#include "host/HostApp.h"
#include "host/log/Log.h"
#include "host/updater/ProcessRestart.h"
#include "host/updater/Updater.h"
#include "host/Shell.h"
#include "ui/UiInstance.h"
#include "ui/core/Clock.h"
#include "ui/store/SqliteStorage.h"

namespace {
// Notes the moment the strip is first painted (read by the start-up measurement script).
class FirstPaintProbe : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            qInfo("strip painted at epoch ms %lld", QDateTime::currentMSecsSinceEpoch());
            watched->removeEventFilter(this);
        }
        return false;
    }
};
}  // namespace

int main(int argc, char* argv[]) {
    using namespace stintbar;
    // The log comes first so that everything after it, Qt included, can log.
    if (auto error = host::log::installLog()) {
        std::fprintf(stderr, "Stintbar: protokol nelze spustit: %s\n", error->c_str());
        return 1;
    }
#ifdef Q_OS_LINUX
    // Placement and always-on-top need X11; under Wayland the program runs on XWayland.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") &&
        !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
#endif
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Stintbar"));
    QApplication::setOrganizationDomain(QStringLiteral("stintbar.cz"));
    QApplication::setQuitOnLastWindowClosed(false);

    host::Shell shell;
    host::HostApp hostApp(shell);

    host::updater::UpdaterConfig updaterConfig;
    if (std::string base = build::kApiBaseUrl; !base.empty()) {
        while (base.ends_with('/')) base.pop_back();
        updaterConfig.endpoint = base + host::updater::kEndpointPath;
    }
    updaterConfig.publicKey = build::kUpdaterPubkey;
    updaterConfig.currentVersion = build::kVersion;
    updaterConfig.tree = host::updater::InstalledTree::ofRunningProgram();
    updaterConfig.restart = host::updater::orderlyRestart(shell);
    host::updater::Updater updater(std::move(updaterConfig));
    app::UpdaterAdapter updaterFacility(updater);
    app::AutostartAdapter autostartFacility(host::platform::Autostart::forThisProgram());

    const QString dataFolder = host::appDataFolder();
    QDir().mkpath(dataFolder);
    std::unique_ptr<store::SqliteStorage> storage;
    try {
        std::string setAside;
        storage = store::SqliteStorage::openOrSetAside(
            QDir(dataFolder).filePath(QStringLiteral("storage.sqlite3")).toStdString(), &setAside);
        if (!setAside.empty()) qWarning("damaged shared storage set aside as %s", setAside.c_str());
    } catch (const std::exception& e) {
        qFatal("cannot open the shared storage: %s", e.what());
    }
    core::SystemClock clock;

    std::vector<std::unique_ptr<app::HostBridgeAdapter>> bridges;
    std::vector<std::unique_ptr<ui::UiInstance>> instances;
    auto loadWindows = [&] {
        for (host::HostWindow* w : shell.windows()) {
            bridges.push_back(std::make_unique<app::HostBridgeAdapter>(
                shell, w->label().toStdString(), *storage, clock));
            bridges.back()->setUpdater(&updaterFacility);
            bridges.back()->setAutostart(&autostartFacility);
            instances.push_back(std::make_unique<ui::UiInstance>(*bridges.back()));
        }
        for (auto& instance : instances) instance->start();
        if (host::HostWindow* strip = shell.window("strip"))
            strip->installEventFilter(new FirstPaintProbe(strip));
    };
    if (auto error = hostApp.start(loadWindows)) qFatal("start-up failed: %s", error->c_str());

    int code = QApplication::exec();
    instances.clear();
    bridges.clear();
    return code;
}
