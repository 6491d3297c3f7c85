// The start-up steps of the program and what each of them sets up.
#include "app/Startup.h"

#include <cerrno>
#include <cstring>
#include <exception>
#include <utility>
#include <variant>

#include <QApplication>
#include <QDir>

#include "BuildConfig.h"
#include "app/AutostartAdapter.h"
#include "app/DeepLinkAdapter.h"
#include "app/GraphicalSession.h"
#include "app/IdleReportAdapter.h"
#include "app/LostDisplay.h"
#include "app/Notices.h"
#include "app/StartFailure.h"
#include "app/TrayAdapter.h"
#include "app/UiWindows.h"
#include "app/UpdaterAdapter.h"
#include "host/Folders.h"
#include "host/HostApp.h"
#include "host/Shell.h"
#include "host/log/Log.h"
#ifdef Q_OS_LINUX
#include "host/platform/linux/SingleInstance.h"
#endif
#include "host/updater/ProcessRestart.h"
#include "host/updater/Updater.h"
#include "ui/core/Clock.h"
#include "ui/store/SqliteStorage.h"
#include "wire/WireNames.h"

namespace stintbar::app {

#ifdef Q_OS_LINUX
// Where the running program's lock and socket are, and the lock this start holds.
struct Startup::Instance {
    // `paths` has to stay declared before `lock`: members are initialised in declaration order,
    // and the lock takes its file from `paths`, `where` being already moved from by then.
    explicit Instance(host::platform::InstancePaths where)
        : paths(std::move(where)), lock(paths.lock) {}
    host::platform::InstancePaths paths;
    host::platform::InstanceLock lock;
};
#endif

namespace {

// Where the updater asks for releases, what it checks them with and how it restarts the program.
host::updater::UpdaterConfig updaterConfigFor(host::Shell& shell) {
    host::updater::UpdaterConfig config;
    // All trailing slashes go before kEndpointPath is appended, so a base ending in two slashes
    // gives the same endpoint as one ending in none. With an empty base the endpoint keeps
    // whatever UpdaterConfig starts with.
    if (std::string base = build::kApiBaseUrl; !base.empty()) {
        while (base.ends_with('/')) base.pop_back();
        config.endpoint = base + host::updater::kEndpointPath;
    }
    config.publicKey = build::kUpdaterPubkey;
    config.currentVersion = build::kVersion;
    config.tree = host::updater::InstalledTree::ofRunningProgram();
    // Qt answers the program's path only once the application object exists, so this must not run
    // before createApplication().
    config.installation =
        host::updater::Installation::detect(QCoreApplication::applicationFilePath());
    config.restart = host::updater::orderlyRestart(shell);
    return config;
}

}  // namespace

// Holds a reference to the caller's argc, not a copy: QApplication takes it by reference too and
// may remove the arguments it handles itself. Both argc and argv have to outlive this object.
Startup::Startup(int& argc, char** argv) : m_argc(argc), m_argv(argv) {}

// Defined here because the header only forward-declares the types its unique_ptr members delete.
// m_windows is null when the start ended before startWindows(); after run() its lists are already
// empty and clearing them again changes nothing.
Startup::~Startup() {
    if (m_windows) m_windows->clear();
}

// m_dataFolder is set before the check because the failure message names it; claimInstance() and
// openStorage() build their paths on it later.
StartEnd Startup::openDataFolder() {
    m_dataFolder = host::appDataFolder();
    if (auto error = host::ensurePrivateFolder(m_dataFolder))
        return reportStartFailure(m_argc, m_argv,
                                  dataFolderFailure(m_dataFolder, QString::fromStdString(*error)));
    return {};
}

// Outside Linux this claims nothing and the start goes on. On Linux it looks for the paths, makes
// the lock and then either becomes the owner or ends the start.
StartEnd Startup::claimInstance() {
#ifdef Q_OS_LINUX
    // Read from the raw arguments, since no QApplication exists yet at this step.
    const QStringList links = host::platform::linkArguments(m_argc, m_argv);
    auto place = host::platform::instancePaths(m_dataFolder);
    if (const auto* error = std::get_if<std::string>(&place))
        return reportStartFailure(m_argc, m_argv,
                                  dataFolderFailure(m_dataFolder, QString::fromStdString(*error)));
    // Stored in the member before the claim, so that the lock lives as long as this object and not
    // just as long as this call.
    m_instance =
        std::make_unique<Instance>(std::move(std::get<host::platform::InstancePaths>(place)));
    switch (host::platform::claimInstance(m_instance->paths, m_instance->lock, links, 5000)) {
        case host::platform::Claim::HandedOver:
            // Zero is a set value, so the start ends here, and successfully. Only an empty
            // StartEnd lets it go on.
            return 0;
        case host::platform::Claim::Failed:
            return reportStartFailure(m_argc, m_argv, notAnsweringFailure(m_dataFolder));
        case host::platform::Claim::Unusable:
            return reportStartFailure(
                m_argc, m_argv,
                lockFailure(m_dataFolder, m_instance->paths.lock,
                            QString::fromStdString(m_instance->lock.unusable().value_or(""))));
        case host::platform::Claim::Owner:
            break;
    }
    // Only the owner gets here. Its own links wait in m_startLinks until createHost() passes them
    // to the deep link adapter; in a start that handed them over they are not kept as well.
    for (const QString& link : links) m_startLinks.push_back(link.toStdString());
#endif
    return {};
}

StartEnd Startup::requireDisplay() {
    return refuseWithoutDisplay(m_argc, m_argv);
}

StartEnd Startup::openLog() {
    if (auto error = host::log::installLog())
        return reportStartFailure(m_argc, m_argv,
                                  logFailure(host::appLogFolder(), QString::fromStdString(*error)));
    return {};
}

// The QtEnvironment calls have to enclose the construction of QApplication: prepare() before it,
// handBack() right after it. The object stays a member declared before m_app, so it is destroyed
// after the application.
void Startup::createApplication() {
    m_qtEnvironment = std::make_unique<QtEnvironment>();
    m_qtEnvironment->prepare(m_argc, m_argv);
    m_app = std::make_unique<QApplication>(m_argc, m_argv);
    m_qtEnvironment->handBack();
    QApplication::setApplicationName(QStringLiteral("Stintbar"));
    QApplication::setOrganizationDomain(QStringLiteral("stintbar.cz"));
    // By default Qt ends the event loop when the last visible window closes; this program has to
    // keep running with all its windows closed.
    QApplication::setQuitOnLastWindowClosed(false);
}

// Needs the folder from openDataFolder(). Only an exception ends the start, with its text in the
// message; a storage file that was set aside is merely logged and the start goes on.
StartEnd Startup::openStorage() {
    try {
        std::string setAside;
        m_storage = store::SqliteStorage::openOrSetAside(
            QDir(m_dataFolder).filePath(QStringLiteral("storage.sqlite3")).toStdString(),
            &setAside);
        if (!setAside.empty()) qWarning("damaged shared storage set aside as %s", setAside.c_str());
    } catch (const std::exception& e) {
        return reportStartFailure(m_argc, m_argv,
                                  storageFailure(m_dataFolder, QString::fromUtf8(e.what())));
    }
    return {};
}

// Runs after openStorage(), because the notice presenter dereferences m_storage. The shell comes
// first, as the host app is built on it.
void Startup::createHost() {
    m_shell = std::make_unique<host::Shell>();
    m_hostApp = std::make_unique<host::HostApp>(*m_shell);
    // The notices of show_error_dialog in the program's look, in the theme the user chose.
    m_hostApp->setNoticePresenter(noticePresenter(*m_storage));
    saveWhenDisplayIsLost(*m_shell);
    // Moves the links out, so m_startLinks holds nothing to use afterwards and claimInstance() has
    // to come earlier.
    m_deepLinks = std::make_unique<DeepLinkAdapter>(std::move(m_startLinks));
}

// Uses the paths and lock from claimInstance(), the application, and the shell and deep link
// adapter from createHost(), so it follows all three.
void Startup::listenForLaterStarts() {
#ifdef Q_OS_LINUX
    using host::platform::LinkServer;
    m_linkServer = std::make_unique<LinkServer>(m_instance->paths.socket);
    LinkServer* server = m_linkServer.get();
    // Listening comes before advertising, so that later starts are not pointed to a socket nobody
    // listens on. Neither failure ends the start: the program then runs on without hearing from
    // later starts.
    if (auto error = server->listen())
        qWarning("links of later starts cannot arrive: %s", error->c_str());
    else if (!m_instance->lock.advertise(m_instance->paths.socket))
        qWarning("later starts cannot find the link socket: %s", std::strerror(errno));
    DeepLinkAdapter* deepLinks = m_deepLinks.get();
    // The raw pointers captured here and below stay valid because m_linkServer is declared after
    // m_shell and m_deepLinks and so is destroyed before them, which also ends these connections.
    QObject::connect(server, &LinkServer::linksArrived, server,
                     [deepLinks](const QStringList& arrived) {
                         std::vector<std::string> list;
                         for (const QString& link : arrived) list.push_back(link.toStdString());
                         deepLinks->deliver(list);
                     });
    host::Shell* shell = m_shell.get();
    QObject::connect(server, &LinkServer::showRequested, server, [shell] {
        shell->commands().invoke(wire::command::kShowMain, nlohmann::json::object(),
                                 [](const host::CommandAnswer&) {});
    });
    // A program started after this one ends (the restart after an update) finds no listener.
    QObject::connect(m_app.get(), &QCoreApplication::aboutToQuit, server,
                     [server] { server->close(); });
#endif
}

// Needs the shell and host app of createHost(). Each adapter is declared after the object it
// wraps, so it goes first at the end. The clock made here is the one startWindows() gives to every
// window.
void Startup::prepareFacilities() {
    m_updater = std::make_unique<host::updater::Updater>(updaterConfigFor(*m_shell));
    m_updaterFacility = std::make_unique<UpdaterAdapter>(*m_updater);
    m_autostartFacility =
        std::make_unique<AutostartAdapter>(host::platform::Autostart::forThisProgram());
    m_idleReport = std::make_unique<IdleReportAdapter>(m_hostApp->idleSource());
    m_trayFacility = std::make_unique<TrayAdapter>(*m_hostApp);
    m_clock = std::make_unique<core::SystemClock>();
}

StartEnd Startup::startWindows() {
    m_windows = std::make_unique<UiWindows>();
    const WindowFacilities facilities{m_updaterFacility.get(), m_deepLinks.get(),
                                      m_autostartFacility.get(), m_idleReport.get(),
                                      m_trayFacility.get()};
    // `facilities` is a local captured by reference, so the callback may run only while start()
    // has not yet returned.
    auto error = m_hostApp->start(
        [this, &facilities] { m_windows->load(*m_shell, *m_storage, *m_clock, facilities); });
    if (!error) return {};
    qCritical("start-up failed: %s", error->c_str());
    // The message window below waits until the user closes it. Clearing first keeps interfaces of
    // a failed start from living on behind it.
    m_windows->clear();
    return reportStartFailure(
        m_argc, m_argv,
        {QStringLiteral("Spuštění se nezdařilo: ") + QString::fromStdString(*error) + '.',
         {},
         QStringLiteral("Uložená data zůstala, jak byla při posledním uložení.")});
}

// Needs a successful startWindows(). The interfaces are cleared as soon as the loop ends, while
// the shell, storage and clock they were loaded with still exist.
int Startup::run() {
    const int code = QApplication::exec();
    m_windows->clear();
    return code;
}

}  // namespace stintbar::app
