// Stintbar: starts the host, the ten windows and the user interface in each of them.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageLogger>

#include <QDateTime>
#include <QEvent>

#include <QTimer>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "BuildConfig.h"
#include "app/CommandLine.h"
#include "app/DeepLinkAdapter.h"
#include "app/AutostartAdapter.h"
#include "app/GraphicalSession.h"
#include "app/IdleReportAdapter.h"
#include "app/TrayAdapter.h"
#include "app/HostBridgeAdapter.h"
#include "app/LostDisplay.h"
#include "app/Notices.h"
#include "app/QuitOnSignals.h"
#include "app/StartFailure.h"
#include "app/UpdaterAdapter.h"
#include "host/Folders.h"
#include "host/HostApp.h"
#include "host/log/Log.h"
#ifdef Q_OS_LINUX
#include "host/platform/linux/SingleInstance.h"
#endif
#include "host/updater/ProcessRestart.h"
#include "host/updater/Updater.h"
#include "host/Shell.h"
#include "ui/UiInstance.h"
#include "ui/core/Clock.h"
#include "ui/store/SqliteStorage.h"
#include "ui/views/panel/PreviewHost.h"
#include "wire/WireNames.h"

namespace {
// Notes the moment the strip is first painted (read by the start-up measurement script) and
// then runs `painted` once the paint is done.
class FirstPaintProbe : public QObject {
public:
    FirstPaintProbe(std::function<void()> painted, QObject* parent)
        : QObject(parent), m_painted(std::move(painted)) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            qInfo("strip painted at epoch ms %lld", QDateTime::currentMSecsSinceEpoch());
            watched->removeEventFilter(this);
            QTimer::singleShot(0, this, m_painted);
        }
        return false;
    }

private:
    std::function<void()> m_painted;
};

// Builds the views that wait for the strip's first paint, one per turn of the event loop, so
// that input and the first tick are never held up for long.
void buildOneAfterAnother(std::vector<stintbar::ui::UiInstance*> instances, std::size_t next = 0) {
    if (next >= instances.size()) return;
    instances[next]->buildAfterFirstPaint();
    QTimer::singleShot(0, QCoreApplication::instance(),
                       [instances = std::move(instances), next]() mutable {
                           buildOneAfterAnother(std::move(instances), next + 1);
                       });
}
}  // namespace

int main(int argc, char* argv[]) {
    using namespace stintbar;
    if (auto code = app::answerInfoOptions(argc, argv)) return *code;
    // The preview: one ordinary window on a state of its own in a temporary folder, without the
    // host, the log or the user's data, so it can run beside the real program.
    if (argc > 1 && std::string(argv[1]) == "--preview") {
        if (auto code = app::refuseWithoutDisplay(argc, argv)) return *code;
        QApplication app(argc, argv);
        // Ended by the session or from a terminal, the preview still removes its folder.
        app::quitOnTerminationSignals();
        try {
            views::PreviewHost preview;
            ui::UiInstance instance(preview);
            instance.start();
            preview.window().show();
            return QApplication::exec();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "Stintbar: náhled nelze spustit: %s\n", e.what());
            return 1;
        }
    }
    std::vector<std::string> startLinks;
    // The data folder comes before everything else: the lock of the running program lies in it.
    // A start that cannot use it says why in a window and ends, leaving the stored data alone.
    const QString dataFolder = host::appDataFolder();
    if (auto error = host::ensurePrivateFolder(dataFolder))
        return app::reportStartFailure(
            argc, argv, app::dataFolderFailure(dataFolder, QString::fromStdString(*error)));
#ifdef Q_OS_LINUX
    // One Stintbar per data folder: a second start hands its links (or, without any, the wish to
    // see the main window) to the running one and ends, before it touches anything of the running
    // program's, its log included.
    const QStringList links = host::platform::linkArguments(argc, argv);
    const auto instancePlace = host::platform::instancePaths(dataFolder);
    if (const auto* error = std::get_if<std::string>(&instancePlace))
        return app::reportStartFailure(
            argc, argv, app::dataFolderFailure(dataFolder, QString::fromStdString(*error)));
    const auto& instance = std::get<host::platform::InstancePaths>(instancePlace);
    host::platform::InstanceLock instanceLock(instance.lock);
    switch (host::platform::claimInstance(instance, instanceLock, links, 5000)) {
        case host::platform::Claim::HandedOver:
            return 0;
        case host::platform::Claim::Failed:
            return app::reportStartFailure(argc, argv, app::notAnsweringFailure(dataFolder));
        case host::platform::Claim::Unusable:
            return app::reportStartFailure(
                argc, argv,
                app::lockFailure(dataFolder, instance.lock,
                                 QString::fromStdString(instanceLock.unusable().value_or(""))));
        case host::platform::Claim::Owner:
            break;
    }
    for (const QString& link : links) startLinks.push_back(link.toStdString());
#endif
    // After the hand-over, which needs no display (a link handed from a shell without one still
    // reaches the running program), and before the log or anything of the user's is touched.
    if (auto code = app::refuseWithoutDisplay(argc, argv)) return *code;
    // The log comes first so that everything after it, Qt included, can log.
    if (auto error = host::log::installLog())
        return app::reportStartFailure(
            argc, argv, app::logFailure(host::appLogFolder(), QString::fromStdString(*error)));
    app::QtEnvironment qtEnvironment;
    qtEnvironment.prepare(argc, argv);
    QApplication app(argc, argv);
    qtEnvironment.handBack();
    QApplication::setApplicationName(QStringLiteral("Stintbar"));
    QApplication::setOrganizationDomain(QStringLiteral("stintbar.cz"));
    QApplication::setQuitOnLastWindowClosed(false);

    // The shared storage before anything listens or shows: without it nothing could be kept.
    std::unique_ptr<store::SqliteStorage> storage;
    try {
        std::string setAside;
        storage = store::SqliteStorage::openOrSetAside(
            QDir(dataFolder).filePath(QStringLiteral("storage.sqlite3")).toStdString(), &setAside);
        if (!setAside.empty()) qWarning("damaged shared storage set aside as %s", setAside.c_str());
    } catch (const std::exception& e) {
        return app::reportStartFailure(
            argc, argv, app::storageFailure(dataFolder, QString::fromUtf8(e.what())));
    }

    host::Shell shell;
    host::HostApp hostApp(shell);
    // The notices of show_error_dialog in the program's look, in the theme the user chose.
    hostApp.setNoticePresenter(app::noticePresenter(*storage));
    app::saveWhenDisplayIsLost(shell);

    app::DeepLinkAdapter deepLinks(std::move(startLinks));
#ifdef Q_OS_LINUX
    host::platform::LinkServer linkServer(instance.socket);
    if (auto error = linkServer.listen())
        qWarning("links of later starts cannot arrive: %s", error->c_str());
    else if (!instanceLock.advertise(instance.socket))
        qWarning("later starts cannot find the link socket: %s", std::strerror(errno));
    QObject::connect(&linkServer, &host::platform::LinkServer::linksArrived, &linkServer,
                     [&deepLinks](const QStringList& arrived) {
                         std::vector<std::string> list;
                         for (const QString& link : arrived) list.push_back(link.toStdString());
                         deepLinks.deliver(list);
                     });
    QObject::connect(&linkServer, &host::platform::LinkServer::showRequested, &linkServer,
                     [&shell] {
                         shell.commands().invoke(wire::command::kShowMain, nlohmann::json::object(),
                                                 [](const host::CommandAnswer&) {});
                     });
    // A program started after this one ends (the restart after an update) finds no listener.
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &linkServer,
                     [&linkServer] { linkServer.close(); });
#endif

    host::updater::UpdaterConfig updaterConfig;
    if (std::string base = build::kApiBaseUrl; !base.empty()) {
        while (base.ends_with('/')) base.pop_back();
        updaterConfig.endpoint = base + host::updater::kEndpointPath;
    }
    updaterConfig.publicKey = build::kUpdaterPubkey;
    updaterConfig.currentVersion = build::kVersion;
    updaterConfig.tree = host::updater::InstalledTree::ofRunningProgram();
    updaterConfig.installation =
        host::updater::Installation::detect(QCoreApplication::applicationFilePath());
    updaterConfig.restart = host::updater::orderlyRestart(shell);
    host::updater::Updater updater(std::move(updaterConfig));
    app::UpdaterAdapter updaterFacility(updater);
    app::AutostartAdapter autostartFacility(host::platform::Autostart::forThisProgram());
    app::IdleReportAdapter idleReport(hostApp.idleSource());
    app::TrayAdapter trayFacility(hostApp);

    core::SystemClock clock;

    std::vector<std::unique_ptr<app::HostBridgeAdapter>> bridges;
    std::vector<std::unique_ptr<ui::UiInstance>> instances;
    auto loadWindows = [&] {
        for (host::HostWindow* w : shell.windows()) {
            bridges.push_back(std::make_unique<app::HostBridgeAdapter>(
                shell, w->label().toStdString(), *storage, clock));
            bridges.back()->setUpdater(&updaterFacility);
            bridges.back()->setDeepLinks(&deepLinks);
            bridges.back()->setAutostart(&autostartFacility);
            bridges.back()->setIdleReport(&idleReport);
            bridges.back()->setTray(&trayFacility);
            instances.push_back(std::make_unique<ui::UiInstance>(*bridges.back()));
        }
        for (auto& instance : instances) instance->start(ui::UiInstance::ViewTiming::Later);
        auto buildTheRest = [&instances] {
            std::vector<ui::UiInstance*> rest;
            for (auto& instance : instances) rest.push_back(instance.get());
            buildOneAfterAnother(std::move(rest));
        };
        if (host::HostWindow* strip = shell.window(wire::Window::Strip))
            strip->installEventFilter(new FirstPaintProbe(buildTheRest, strip));
        else
            buildTheRest();
    };
    if (auto error = hostApp.start(loadWindows)) {
        qCritical("start-up failed: %s", error->c_str());
        instances.clear();
        bridges.clear();
        return app::reportStartFailure(
            argc, argv,
            {QStringLiteral("Spuštění se nezdařilo: ") + QString::fromStdString(*error) + '.',
             {},
             QStringLiteral("Uložená data zůstala, jak byla při posledním uložení.")});
    }

    int code = QApplication::exec();
    instances.clear();
    bridges.clear();
    return code;
}
