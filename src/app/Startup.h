// The start of the program, step by step: each step sets up one thing, in the order main()
// calls them, and either goes on or answers the exit code the start ends with.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QString>
#include <QtGlobal>

class QApplication;

namespace stintbar {
namespace host {
class HostApp;
class Shell;
namespace updater {
class Updater;
}
namespace platform {
class InstanceLock;
class LinkServer;
}  // namespace platform
}  // namespace host
namespace store {
class SqliteStorage;
}
namespace core {
class SystemClock;
}
}  // namespace stintbar

namespace stintbar::app {

class AutostartAdapter;
class DeepLinkAdapter;
class IdleReportAdapter;
class QtEnvironment;
class TrayAdapter;
class UiWindows;
class UpdaterAdapter;

// The exit code a step ends the start with; none: the start goes on.
using StartEnd = std::optional<int>;

class Startup {
public:
    Startup(int& argc, char** argv);
    ~Startup();
    Startup(const Startup&) = delete;
    Startup& operator=(const Startup&) = delete;

    // The data folder comes before everything else: the lock of the running program lies in it.
    // A start that cannot use it says why in a window and ends, leaving the stored data alone.
    StartEnd openDataFolder();
    // One Stintbar per data folder: a second start hands its links (or, without any, the wish to
    // see the main window) to the running one and ends, before it touches anything of the
    // running program's, its log included. Needs no display: a link handed from a shell without
    // one still reaches the running program.
    StartEnd claimInstance();
    // Ends a start without a graphical session, before the log or anything of the user's is
    // touched.
    StartEnd requireDisplay();
    // The log comes before Qt so that everything after it, Qt included, can log.
    StartEnd openLog();
    void createApplication();
    // The shared storage before anything listens or shows: without it nothing could be kept.
    StartEnd openStorage();
    // The host shell with its windows, the notices in the program's look, the save when the
    // display goes away, and the links the start brought.
    void createHost();
    // The links of later starts, and their wish to see the main window.
    void listenForLaterStarts();
    // The updater, start at login, the idle report and the tray, for the windows' bridges.
    void prepareFacilities();
    // Starts the host, which loads every window's user interface.
    StartEnd startWindows();
    // Runs the event loop until the program ends; answers its exit code.
    int run();

private:
    int& m_argc;
    char** m_argv;
    QString m_dataFolder;
    std::vector<std::string> m_startLinks;
    // Destroyed in the reverse order: the windows' user interface first, the lock last.
#ifdef Q_OS_LINUX
    struct Instance;
    std::unique_ptr<Instance> m_instance;
#endif
    std::unique_ptr<QtEnvironment> m_qtEnvironment;
    std::unique_ptr<QApplication> m_app;
    std::unique_ptr<store::SqliteStorage> m_storage;
    std::unique_ptr<host::Shell> m_shell;
    std::unique_ptr<host::HostApp> m_hostApp;
    std::unique_ptr<DeepLinkAdapter> m_deepLinks;
#ifdef Q_OS_LINUX
    std::unique_ptr<host::platform::LinkServer> m_linkServer;
#endif
    std::unique_ptr<host::updater::Updater> m_updater;
    std::unique_ptr<UpdaterAdapter> m_updaterFacility;
    std::unique_ptr<AutostartAdapter> m_autostartFacility;
    std::unique_ptr<IdleReportAdapter> m_idleReport;
    std::unique_ptr<TrayAdapter> m_trayFacility;
    std::unique_ptr<core::SystemClock> m_clock;
    std::unique_ptr<UiWindows> m_windows;
};

}  // namespace stintbar::app
